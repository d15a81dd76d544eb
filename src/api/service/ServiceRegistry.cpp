/*
 * Keeps four sorted record maps. Factories are listed by type, owner details by factory pointer,
 * factories by own GUID, and lock records by interface pointer. Registration fills the first
 * three, and removal empties them and detaches the factory from its lock records. Lock records
 * copy the owner details so that they can still be listed after the factory is removed.
 */
#include "api/service/ServiceRegistry.h"

#include "api/application/api_application.h"
#include "api/service/api_service.h"
#include "api/service/koServiceFactory.h"
#include "base/Assert.h"
#include "base/CriticalSection.h"
#include "base/DebugOutput.h"
#include "base/SortedPtrList.h"
#include "base/string/String.h"

#include <cstdint>

namespace {

// Pointers are compared as unsigned integers, which gives one total order even for unrelated
// addresses.
int orderPointers(const void* a, const void* b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Records with equal keys are ordered by their own address, so that "the
// first record" of a key is a stable choice.
template <class Record, class Key, Key Record::*key, int (*orderKeys)(const Key&, const Key&)>
struct RecordOrder
{
    // Two records with the same key are both kept. Locking one interface twice, for example, gives
    // two lock records that differ only by address.
    static int items(const Record* a, const Record* b)
    {
        const int order = orderKeys(a->*key, b->*key);
        return order != 0 ? order : orderPointers(a, b);
    }
    // The lookup has only a key, so it may stop on any record with that key, not necessarily the
    // first one.
    static int keyToItem(const Key& k, const Record* item) { return orderKeys(k, item->*key); }
};

// Adapts guidOrder to the comparator signature that RecordOrder expects.
int orderGuids(const GUID& a, const GUID& b)
{
    return guidOrder(a, b);
}

// One comparator serves both factory keys and interface keys.
template <class P>
int orderPointerKeys(P const& a, P const& b)
{
    return orderPointers(a, b);
}

// There is one record per service type that ever registered. Its factories stay in registration
// order, unsorted, and this order sets the positions an enumerator walks.
struct TypeRecord
{
    GUID type;
    PtrList<koServiceFactory> factories;
};

// The names are taken when the factory registers, so that the listing of
// locks at framework stop never has to ask a factory that may be gone.
struct OwnerRecord
{
    koServiceFactory* factory;
    GUID owner;
    GUID type;
    String name;
};

// Made only for factories whose own GUID is not null.
struct OwnGuidRecord
{
    GUID own;
    koServiceFactory* factory;
};

// factory is cleared when that factory is removed: the interface may still
// be listed, but nothing may call the factory any more.
struct LockRecord
{
    void* iface;
    koServiceFactory* factory;
    GUID owner;
    GUID type;
    String name;
};

using TypeOrder = RecordOrder<TypeRecord, GUID, &TypeRecord::type, orderGuids>;
using OwnerOrder = RecordOrder<OwnerRecord, koServiceFactory*, &OwnerRecord::factory, orderPointerKeys<koServiceFactory*>>;
using OwnGuidOrder = RecordOrder<OwnGuidRecord, GUID, &OwnGuidRecord::own, orderGuids>;
using LockOrder = RecordOrder<LockRecord, void*, &LockRecord::iface, orderPointerKeys<void*>>;

// The map owns its records and deletes them when it is destroyed. For the registry, that happens
// at process exit.
template <class Record, class Order>
class RecordMap : public SortedPtrList<Record, Order::items, Order::keyToItem>
{
public:
    ~RecordMap()
    {
        for (Record* record : *this)
            delete record;
    }

    // The index of the first record whose key equals key, or -1.
    template <class Key>
    int firstIndexOf(const Key& key)
    {
        // Example: three equal records sit at 3, 4 and 5, and the lookup lands on 4. The loop
        // below moves to 3 and stops, because record 2 differs.
        int pos = -1;
        if (this->findItem(key, &pos) == nullptr)
            return -1;
        while (pos > 0 && Order::keyToItem(key, this->enumItem(pos - 1)) == 0)
            --pos;
        return pos;
    }

    template <class Key>
    Record* first(const Key& key)
    {
        const int pos = firstIndexOf(key);
        return pos >= 0 ? this->enumItem(pos) : nullptr;
    }

    // The record is taken off the list before it is deleted, so the list never holds a freed
    // pointer.
    void removeAndDelete(int pos)
    {
        Record* record = this->enumItem(pos);
        this->removeAt(pos);
        delete record;
    }
};

struct Registry
{
    RecordMap<TypeRecord, TypeOrder> types;
    RecordMap<OwnerRecord, OwnerOrder> owners;
    RecordMap<OwnGuidRecord, OwnGuidOrder> ownGuids;
    RecordMap<LockRecord, LockOrder> locks;
    CriticalSection lock;
};

// A function static, so the registry exists on first use whichever static object asks first.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// Made before WinMain, like the lock it holds, so that the first
// registration never races the construction.
[[maybe_unused]] Registry& g_registryAtStart = registry();

// Type records are never removed. After its last factory is removed, a type answers an empty list
// instead of null.
PtrList<koServiceFactory>* factoriesOfType(Registry& r, const GUID& type)
{
    TypeRecord* record = r.types.first(type);
    return record != nullptr ? &record->factories : nullptr;
}

}

namespace ServiceRegistry {

// Returns 0 when there is no application or its GUID is invalid. The owner is the application GUID
// at registration time.
int addFactory(koServiceFactory* factory)
{
    GUID owner = KORRIN_API_APP != nullptr ? KORRIN_API_APP->appGuid() : INVALID_GUID;
    if (!KO_ASSERT(owner != INVALID_GUID))
        return 0;
    if (factory == nullptr)
        return 0;

    // Read before the lock is taken.
    const GUID type = factoryServiceType(factory);
    const String name(factory->displayName());

    Registry& r = registry();
    {
        CriticalSectionHold hold(r.lock);
        PtrList<koServiceFactory>* list = factoriesOfType(r, type);
        if (list == nullptr) {
            TypeRecord* record = new TypeRecord{type, {}};
            r.types.addItem(record);
            list = &record->factories;
        }
        // Adding a factory again creates no new records. It still gets EVENT_REGISTERED and the
        // call answers 1.
        if (list->indexOf(factory) < 0) {
            list->addItem(factory);
            r.owners.addItem(new OwnerRecord{factory, owner, type, name});
            const GUID own = factory->ownGuid();
            // A factory with a null own GUID cannot be found by factoryByGuid.
            if (!guidIsNull(own))
                r.ownGuids.addItem(new OwnGuidRecord{own, factory});
        }
    }

    factory->onRegistryEvent(koServiceFactory::EVENT_REGISTERED, 0, 0);
    return 1;
}

// A null factory, or one that is not registered, still answers 1. A non-null one gets
// EVENT_REMOVED in either case.
int removeFactory(koServiceFactory* factory)
{
    if (factory == nullptr)
        return 1;
    const GUID type = factoryServiceType(factory);

    Registry& r = registry();
    {
        CriticalSectionHold hold(r.lock);
        PtrList<koServiceFactory>* list = factoriesOfType(r, type);
        if (list != nullptr && list->indexOf(factory) >= 0) {
            list->removeFirst(factory);
            const int ownerPos = r.owners.firstIndexOf(factory);
            if (ownerPos >= 0)
                r.owners.removeAndDelete(ownerPos);
            // This map is sorted by GUID, not by factory, so it is scanned. addFactory adds at
            // most one record per factory, so the scan stops at the first match.
            for (int i = 0; i < r.ownGuids.getNumItems(); ++i) {
                if (r.ownGuids.enumItem(i)->factory == factory) {
                    r.ownGuids.removeAndDelete(i);
                    break;
                }
            }
            // The lock records stay, with no factory, so releaseLocked cannot call the removed
            // factory. dropOrphanedLocks clears them later.
            for (LockRecord* record : r.locks) {
                if (record->factory == factory)
                    record->factory = nullptr;
            }
        }
    }

    factory->onRegistryEvent(koServiceFactory::EVENT_REMOVED, 0, 0);
    return 1;
}

int countFactoriesOfType(const GUID& type)
{
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    PtrList<koServiceFactory>* list = factoriesOfType(r, type);
    return list != nullptr ? list->getNumItems() : 0;
}

// The list keeps registration order, so index 0 is the oldest factory still registered for the
// type.
koServiceFactory* factoryOfTypeAt(const GUID& type, int index)
{
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    PtrList<koServiceFactory>* list = factoriesOfType(r, type);
    return list != nullptr ? list->enumItem(index) : nullptr;
}

// When several factories share an own GUID, the answer is the one with the lowest record address,
// not the first registered.
koServiceFactory* factoryByGuid(const GUID& own)
{
    if (guidIsNull(own))
        return nullptr;
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    OwnGuidRecord* record = r.ownGuids.first(own);
    return record != nullptr ? record->factory : nullptr;
}

// A factory with no owner record still gets a lock record, with invalid GUIDs and an empty name,
// so the listing still shows the lock.
int recordLock(koServiceFactory* factory, void* iface)
{
    if (factory == nullptr || iface == nullptr)
        return 0;
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    OwnerRecord* owner = r.owners.first(factory);
    if (owner != nullptr)
        r.locks.addItem(new LockRecord{iface, factory, owner->owner, owner->type, owner->name});
    else
        r.locks.addItem(new LockRecord{iface, factory, INVALID_GUID, INVALID_GUID, String()});
    return 1;
}

// The factory is read and the record dropped under the lock. The lock is left before the warning
// is written and before the interface is handed back.
int releaseLocked(void* iface)
{
    if (iface == nullptr)
        return 0;
    Registry& r = registry();
    r.lock.enter();
    LockRecord* record = r.locks.first(iface);
    if (record == nullptr) {
        r.lock.leave();
        writeDebugOutput("WARNING: got release with no lock record!");
        return 0;
    }
    koServiceFactory* wsvc = record->factory;
    dropLockRecord(iface);
    r.lock.leave();

    // A record whose factory was removed is dropped, and the interface is not handed back.
    if (!KO_ASSERT(wsvc != NULL))
        return 0;
    return wsvc->returnInterface(iface);
}

// Removes the first record for the interface, by record address, without calling the factory.
int dropLockRecord(void* iface)
{
    if (iface == nullptr)
        return 0;
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    const int pos = r.locks.firstIndexOf(iface);
    if (pos < 0) {
        writeDebugOutput("WARNING: got unlock with no lock record!");
        return 0;
    }
    r.locks.removeAndDelete(pos);
    return 1;
}

int isFactoryOfType(const GUID& type, koServiceFactory* factory)
{
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    PtrList<koServiceFactory>* list = factoriesOfType(r, type);
    return list != nullptr && factory != nullptr && list->indexOf(factory) >= 0 ? 1 : 0;
}

void listRemainingLocks()
{
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    if (r.locks.getNumItems() == 0)
        return;
    writeDebugOutput("-----------------\n");
    for (LockRecord* record : r.locks) {
        // Uses the well-known name when the type has one, and otherwise the GUID text.
        const char* typeName = ::serviceTypeName(record->type);
        const String type = typeName != nullptr ? String(typeName) : StringFromGuid(record->type);
        // The pointer as a number, cut to an int as the listing has always shown it.
        DebugString("lock: %d type:'%s' from service:'%s' registered lock to '%s'\n",
                    static_cast<int>(reinterpret_cast<intptr_t>(record->iface)), type.getValueSafe(),
                    record->name.getValueSafe(), StringFromGuid(record->owner).getValueSafe());
    }
    writeDebugOutput("-----------------\n");
}

void dropOrphanedLocks()
{
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    // Runs backwards so that removing an item never skips the next one.
    for (int i = r.locks.getNumItems() - 1; i >= 0; --i) {
        if (r.locks.enumItem(i)->factory == nullptr)
            r.locks.removeAndDelete(i);
    }
}

int lockRecordCount()
{
    Registry& r = registry();
    CriticalSectionHold hold(r.lock);
    return r.locks.getNumItems();
}

}
