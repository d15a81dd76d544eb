/*
 * Keeps the registry's name table and its two object lists. Names are only ever appended and are
 * found by byte-equal search. Every operation starts with the owner-thread check and the index
 * check in checkIndex. A request is resolved to a name index plus a filled ContentRequestInfo, and
 * addContentAccess or addSnapshot turns that into an object. Objects are allocated with nothrow
 * new and pushed only after reserveOneMore answers true. A release deletes only objects that are
 * still valid. Shutdown revokes names, tells each published object once and invalidates the rest,
 * and the destructor frees them.
 */
#include "cliphost/HostObjectRegistry.h"

#include "cliphost/RegistryObjects.h"
#include "cliphost/ReserveOneMore.h"
#include "cliphost/render/PluginCall.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// What a published object is told when the host closes.
constexpr int kPublishedObjectHostClosing = 10;

// strnlen reads at most 256 bytes, so an overlong name is measured without scanning further. For
// example, 255 bytes passes, 256 or more measures 256 and fails, and "" measures 0 and fails.
bool isUsableName(const char* name)
{
    if (name == nullptr)
        return false;
    const size_t length = strnlen(name, kMaxRequesterNameBytes + 1);
    return length > 0 && length <= static_cast<size_t>(kMaxRequesterNameBytes);
}

// Plug-in kinds run from 1 to 9 inclusive, so 0 and 10 both fail.
bool isPluginKind(int kind)
{
    return kind >= kFirstPluginKind && kind <= kLastPluginKind;
}

// The requester kind is shifted down by one (kind 1 asks as 0, kind 9 as 8). The name is copied
// into the label, cut at 255 bytes, and byte 255 is always set to the terminator, even when
// strncpy filled the whole length.
ContentRequestInfo pluginRequest(int kind, const char* name)
{
    ContentRequestInfo info = makeContentRequest(static_cast<uint32_t>(kind - 1), kRequestPluginContent);
    std::strncpy(info.label, name, kMaxRequesterNameBytes);
    info.label[kMaxRequesterNameBytes] = '\0';
    return info;
}

// Matches by the address of each candidate's Dispatchable base, which is the pointer the plug-in
// holds. That address can differ from the T* itself. The search is linear and answers null when
// nothing matches.
template <class T>
T* findObject(const std::vector<T*>& list, const void* object)
{
    for (T* candidate : list) {
        if (static_cast<const void*>(static_cast<const Dispatchable*>(candidate)) == object)
            return candidate;
    }
    return nullptr;
}

// A released object goes only while the registry is open for it: one that
// shutdown invalidated stays in its list until the registry is destroyed.
template <class T>
void releaseObject(std::vector<T*>& list, const void* object)
{
    T* found = findObject(list, object);
    if (found == nullptr || !found->validFlag())
        return;
    // The object leaves the list before it is invalidated and deleted, so the list never holds a
    // freed pointer.
    list.erase(std::find(list.begin(), list.end(), found));
    found->invalidate();
    delete found;
}

// The destructor's sweep. Objects shutdown already invalidated are only deleted, while still-valid
// ones are invalidated first. The list ends empty.
template <class T>
void deleteAll(std::vector<T*>& list)
{
    for (T* object : list) {
        if (object->validFlag())
            object->invalidate();
        delete object;
    }
    list.clear();
}

}

// The creating thread becomes the owner for the registry's whole life, and every later thread
// check compares against this id.
HostObjectRegistry::HostObjectRegistry() : m_ownerThread(GetCurrentThreadId()) {}

HostObjectRegistry::~HostObjectRegistry()
{
    deleteAll(m_accessors);
    deleteAll(m_snapshots);
}

// Thread and range are checked before m_names is indexed, so a bad index never reads the table.
// For example, index 3 with two names gives HostRefused, and index 0 after shutdown gives
// HostClosing.
int HostObjectRegistry::checkIndex(int nameIndex) const
{
    if (!onOwnerThread() || nameIndex < 0 || nameIndex >= nameCount())
        return HostRefused;
    if (m_closing || m_names[static_cast<size_t>(nameIndex)].revoked)
        return HostClosing;
    return HostOk;
}

// Compares each std::string against the C string by content, so case matters. Because addName and
// publishName reuse an existing index, no name appears twice.
int HostObjectRegistry::findName(const char* name) const
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Adding a name that already exists returns its index, so repeated requests under one name share
// one record. A new record's value stays 0 (no object) until publishName fills it.
int HostObjectRegistry::addName(const char* name)
{
    if (!onOwnerThread() || !isUsableName(name) || m_closing)
        return -1;
    const int existing = findName(name);
    if (existing >= 0)
        return existing;
    // A bad_alloc from push_back becomes -1, so callers see a failed index rather than an
    // exception.
    try {
        m_names.push_back(HostNameRecord{name, 0, false});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return nameCount() - 1;
}

// Zero is refused because a value of 0 marks a record with no published object.
int HostObjectRegistry::publishName(const char* name, uint64_t value)
{
    if (!onOwnerThread() || !isUsableName(name) || value == 0)
        return HostRefused;
    const int existing = findName(name);
    if (existing >= 0) {
        HostNameRecord& record = m_names[static_cast<size_t>(existing)];
        if (m_closing || record.revoked)
            return HostClosing;
        // A name recorded by addName still holds 0, so the first publish claims it. For example,
        // publishing 0x10, then 0x10 again, gives HostOk twice, and then 0x20 gives HostRefused.
        if (record.value == 0)
            record.value = value;
        return record.value == value ? HostOk : HostRefused;
    }
    // A new name is never recorded once closing has begun.
    if (m_closing)
        return HostClosing;
    try {
        m_names.push_back(HostNameRecord{name, value, false});
    } catch (const std::bad_alloc&) {
        // Here running out of memory answers HostUnavailable, whereas addName answers -1.
        return HostUnavailable;
    }
    return HostOk;
}

// An unknown name is refused rather than added, and nameIndex and info are written only on HostOk.
int HostObjectRegistry::resolveSnapshotRequest(const char* name, int kind, int* nameIndex, ContentRequestInfo* info)
{
    if (!onOwnerThread() || name == nullptr || nameIndex == nullptr || info == nullptr || !isPluginKind(kind))
        return HostRefused;
    const int index = findName(name);
    if (index < 0)
        return HostRefused;
    const int check = checkIndex(index);
    if (check != HostOk)
        return check;
    // A name that was only added for hosted content has no object yet, so it cannot back a
    // snapshot.
    if (m_names[static_cast<size_t>(index)].value == 0)
        return HostRefused;
    *info = pluginRequest(kind, name);
    *nameIndex = index;
    return HostOk;
}

// The status is written on every path; on another thread it is HostRefused. The kind is checked
// after addName, so a request refused for its kind still leaves a new name recorded.
HostObjectRegistry::ContentRequestResolution HostObjectRegistry::resolveContentRequest(const char* name, int kind,
                                                                                       int* status)
{
    ContentRequestResolution resolution;
    int code = HostRefused;
    if (onOwnerThread()) {
        const int index = addName(name);
        // addName fails for a bad name, for a memory failure or while closing. m_closing tells the
        // last case apart, so it reports HostClosing.
        if (index < 0)
            code = m_closing ? HostClosing : HostRefused;
        else if ((code = checkIndex(index)) == HostOk && !isPluginKind(kind))
            code = HostRefused;
        if (code == HostOk) {
            resolution.nameIndex = index;
            resolution.info = pluginRequest(kind, name);
        }
    }
    if (status != nullptr)
        *status = code;
    return resolution;
}

// The status is written on every path. The list changes only when both reserveOneMore and the
// nothrow new succeed, so any failure leaves it as it was.
QuiboContentAccessHost* HostObjectRegistry::addContentAccess(int nameIndex, ContentRef&& content, int* status)
{
    int code = checkIndex(nameIndex);
    if (code == HostOk && content.isEmpty())
        code = HostRefused;
    QuiboContentAccessHost* accessor = nullptr;
    if (code == HostOk) {
        if (reserveOneMore(m_accessors))
            accessor = new (std::nothrow) QuiboContentAccessHost(this, nameIndex, std::move(content));
        if (accessor != nullptr)
            m_accessors.push_back(accessor);
        else
            code = HostUnavailable;
    }
    if (status != nullptr)
        *status = code;
    return accessor;
}

// The caller's index is cleared before any check, so the same variable cannot hand one index to a
// second accessor, whether or not this one is made.
QuiboContentAccessHost* HostObjectRegistry::addContentAccessAt(int& nameIndex, ContentRef&& content, int* status)
{
    const int index = nameIndex;
    nameIndex = -1;
    return addContentAccess(index, std::move(content), status);
}

QuiboHistorySnapshotHost* HostObjectRegistry::addSnapshot(int nameIndex, const ContentRequestInfo& info,
                                                          HistorySnapshotHandle data, int* status)
{
    int code = checkIndex(nameIndex);
    // A handle without its snapshot pointer is answered HostUnavailable, not HostRefused.
    if (code == HostOk && data.second == nullptr)
        code = HostUnavailable;
    QuiboHistorySnapshotHost* snapshot = nullptr;
    if (code == HostOk) {
        if (reserveOneMore(m_snapshots))
            snapshot = new (std::nothrow) QuiboHistorySnapshotHost(this, nameIndex, info, data);
        if (snapshot != nullptr)
            m_snapshots.push_back(snapshot);
        else
            code = HostUnavailable;
    }
    // Every path that makes no object gives the data back here, but only when both the releaser
    // and the snapshot pointer are set.
    if (snapshot == nullptr && data.first != nullptr && data.second != nullptr)
        data.first->releaseSnapshot(data.second);
    if (status != nullptr)
        *status = code;
    return snapshot;
}

void HostObjectRegistry::releaseContentAccess(const void* accessor)
{
    if (onOwnerThread() && accessor != nullptr)
        releaseObject(m_accessors, accessor);
}

void HostObjectRegistry::releaseSnapshot(const void* snapshot)
{
    if (onOwnerThread() && snapshot != nullptr)
        releaseObject(m_snapshots, snapshot);
}

void HostObjectRegistry::shutdown()
{
    if (!onOwnerThread())
        return;
    // m_closing is set first, so addName and publishName refuse new names while published objects
    // are being told.
    m_closing = true;
    for (HostNameRecord& record : m_names)
        record.revoked = true;
    // By index: a published object may call the host while it is told, and
    // nothing can add a name once the registry is closing. An exception a
    // plug-in lets out here must not cut the host's shutdown short.
    for (size_t i = 0; i < m_names.size(); ++i) {
        // The value is cleared before the object is told. A call back into the host from
        // tellRendererPlugin, or a second shutdown, then finds 0 and tells nobody twice.
        const uint64_t value = m_names[i].value;
        m_names[i].value = 0;
        if (value != 0)
            tellRendererPlugin(reinterpret_cast<Dispatchable*>(value), kPublishedObjectHostClosing);
    }
    // Objects are invalidated but neither removed nor deleted. Pointers that plug-ins hold stay
    // allocated, and later releases find them invalid and do nothing.
    for (QuiboContentAccessHost* accessor : m_accessors) {
        if (accessor->validFlag())
            accessor->invalidate();
    }
    for (QuiboHistorySnapshotHost* snapshot : m_snapshots) {
        if (snapshot->validFlag())
            snapshot->invalidate();
    }
}
