/*
 * Tests the service registry through KORRIN_API_SVC, with the framework running for each test. It
 * covers adding and removing factories, lookup by type, type code and a factory's own GUID, lock
 * records for acquired interfaces, the SvcEnum enumerator and name redirection. Factories are
 * RecordingFactory objects on the stack, registered directly or through Registered, which removes
 * them at the end of the test so no pointer to them stays in the registry. RecordingFactory logs
 * the registry events it receives and the interfaces handed back to it, and after markGone it
 * counts any call that still reaches it. Lock counts are compared with
 * ServiceRegistry::lockRecordCount taken before each step, since the framework may already hold
 * locks.
 */
#include "api/application/api_applicationI.h"
#include "api/service/RedirectEnum.h"
#include "api/service/ServiceRegistry.h"
#include "api/service/SvcEnum.h"
#include "fixtures/CapturedAssertions.h"
#include "api/FrameworkTestSupport.h"

#include <cstring>
#include <vector>

namespace {

// Built the same way as every FourCC type, so it matches
// countFactoriesOfTypeCode(makeFourCC("tst1")).
const GUID kTestType = serviceTypeFromFourCC(makeFourCC("tst1"));
// Two distinct own GUIDs for the factoryByGuid lookups.
const GUID kOwnA = {0xA0000001, 1, 1, {1}};
const GUID kOwnB = {0xA0000002, 1, 1, {1}};

using ServiceRegistryTest = FrameworkTest;

// Registers factories for one test and removes them again.
class Registered
{
public:
    // Adds the factories in list order, which the ordering tests depend on.
    explicit Registered(std::vector<RecordingFactory*> factories) : m_factories(std::move(factories))
    {
        for (RecordingFactory* f : m_factories)
            KORRIN_API_SVC->addFactory(f);
    }
    // Runs even after a failed ASSERT returns from the test, so a stack factory never outlives the
    // test while still registered.
    ~Registered()
    {
        for (RecordingFactory* f : m_factories)
            KORRIN_API_SVC->removeFactory(f);
    }

private:
    std::vector<RecordingFactory*> m_factories;
};

// Accepts the services whose factories are not in the rejected list.
class PickyEnum : public SvcEnum
{
public:
    PickyEnum(const GUID& type, std::vector<void*> rejected) : SvcEnum(type), m_rejected(std::move(rejected)) {}
    // Records every interface it is offered, in order, and rejects by pointer identity.
    int testService(void* iface) override
    {
        tested.push_back(iface);
        for (void* r : m_rejected) {
            if (r == iface)
                return 0;
        }
        return 1;
    }
    std::vector<void*> tested;

private:
    std::vector<void*> m_rejected;
};

}

TEST_F(ServiceRegistryTest, DoubleRegistrationAddsOnceAndSendsTheEventTwice)
{
    RecordingFactory factory(kTestType, "Twice");
    // A second add of the same factory still reports 1 and sends another add event, but the type
    // list keeps one entry.
    EXPECT_EQ(KORRIN_API_SVC->addFactory(&factory), 1);
    EXPECT_EQ(KORRIN_API_SVC->addFactory(&factory), 1);
    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfType(kTestType), 1);
    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfTypeCode(makeFourCC("tst1")), 1);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 0), &factory);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeCodeAt(makeFourCC("tst1"), 0), &factory);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 1), nullptr);
    EXPECT_EQ(KORRIN_API_SVC->isFactoryOfType(kTestType, &factory), 1);
    EXPECT_EQ(KORRIN_API_SVC->isFactoryOfTypeCode(makeFourCC("tst1"), &factory), 1);
    EXPECT_EQ(KORRIN_API_SVC->isFactoryOfTypeCode(makeFourCC("tst2"), &factory), 0);

    EXPECT_EQ(KORRIN_API_SVC->removeFactory(&factory), 1);
    // One event 100 for each add call and one event 400 for the removal.
    EXPECT_EQ(factory.events, (std::vector<int>{100, 100, 400}));
    // The type's list stays, empty.
    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfType(kTestType), 0);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 0), nullptr);
}

TEST_F(ServiceRegistryTest, RemovingAnUnknownFactoryStillSendsTheRemovedEvent)
{
    // This factory was never added, yet its removal still reports 1 and sends 400. Its own GUID
    // was never mapped.
    RecordingFactory stranger(kTestType, "Stranger", kOwnA);
    EXPECT_EQ(KORRIN_API_SVC->removeFactory(&stranger), 1);
    EXPECT_EQ(stranger.events, std::vector<int>{400});
    EXPECT_EQ(KORRIN_API_SVC->factoryByGuid(kOwnA), nullptr);
}

TEST_F(ServiceRegistryTest, FactoriesKeepRegistrationOrderWithinTheirType)
{
    RecordingFactory first(kTestType, "First");
    RecordingFactory other(serviceTypeFromFourCC(makeFourCC("tst2")), "Other");
    RecordingFactory second(kTestType, "Second");
    RecordingFactory third(kTestType, "Third");
    Registered registered({&first, &other, &second, &third});

    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfType(kTestType), 3);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 0), &first);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 1), &second);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 2), &third);
    // A negative index gives null, just as an index past the end does.
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, -1), nullptr);
    // Removing the middle entry closes the gap.
    KORRIN_API_SVC->removeFactory(&second);
    EXPECT_EQ(KORRIN_API_SVC->factoryOfTypeAt(kTestType, 1), &third);
}

TEST_F(ServiceRegistryTest, RegistrationNeedsAnOwner)
{
    // An application object that was never given its GUID.
    api_applicationI nameless(GetModuleHandleW(nullptr));
    // The registry takes the owner from the current application's GUID, so the test swaps in an
    // application without one. It restores the running application right after the add.
    api_application* running = KORRIN_API_APP;
    KORRIN_API_APP = &nameless;
    // Captures the assertion that the add raises, so it can be checked below.
    CapturedAssertions assertions;
    RecordingFactory factory(kTestType, "Orphan");
    const int answer = KORRIN_API_SVC->addFactory(&factory);
    KORRIN_API_APP = running;

    // The add is refused: it returns 0, creates no entry and sends no event to the factory.
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(assertions.fired("owner != INVALID_GUID"));
    EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfType(kTestType), 0);
    EXPECT_TRUE(factory.events.empty());
}

TEST_F(ServiceRegistryTest, OwnGuidLookup)
{
    RecordingFactory a(kTestType, "A", kOwnA);
    RecordingFactory twin1(kTestType, "Twin 1", kOwnB);
    RecordingFactory twin2(kTestType, "Twin 2", kOwnB);
    RecordingFactory anonymous(kTestType, "Anonymous");
    Registered registered({&a, &twin1, &twin2, &anonymous});

    EXPECT_EQ(KORRIN_API_SVC->factoryByGuid(kOwnA), &a);
    // The zero GUID is never looked up, although a factory without a GUID exists.
    EXPECT_EQ(KORRIN_API_SVC->factoryByGuid(INVALID_GUID), nullptr);
    // Both twins stay in the map: whichever is found, the other remains after its removal.
    koServiceFactory* found = KORRIN_API_SVC->factoryByGuid(kOwnB);
    // Which twin the map returns first is not fixed, so either one is accepted.
    ASSERT_TRUE(found == &twin1 || found == &twin2);
    KORRIN_API_SVC->removeFactory(found);
    koServiceFactory* remaining = KORRIN_API_SVC->factoryByGuid(kOwnB);
    EXPECT_TRUE(remaining == &twin1 || remaining == &twin2);
    EXPECT_NE(remaining, found);
    KORRIN_API_SVC->removeFactory(remaining);
    EXPECT_EQ(KORRIN_API_SVC->factoryByGuid(kOwnB), nullptr);
}

TEST_F(ServiceRegistryTest, LockAndReleaseWithTheirWarnings)
{
    RecordingFactory factory(kTestType, "Lockable");
    Registered registered({&factory});
    // The framework may already hold locks, so counts are compared with this value.
    const int locksBefore = ServiceRegistry::lockRecordCount();
    CapturedDebugOutput output;

    // Both arguments are required. A null on either side records nothing and returns 0.
    EXPECT_EQ(KORRIN_API_SVC->recordLock(&factory, nullptr), 0);
    EXPECT_EQ(KORRIN_API_SVC->recordLock(nullptr, &factory.service), 0);
    // acceptClientLock answers 1 without adding a record.
    EXPECT_EQ(KORRIN_API_SVC->acceptClientLock(&factory.service), 1);
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locksBefore);

    // acquireInterface(1) asks for a locked interface and adds exactly one record.
    void* iface = factory.acquireInterface(1);
    EXPECT_EQ(iface, &factory.service);
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locksBefore + 1);
    // The factory's own answer to the return comes back.
    EXPECT_EQ(KORRIN_API_SVC->releaseLocked(iface), 7);
    EXPECT_EQ(factory.returned, std::vector<void*>{iface});
    // The record is gone after the first release, so the second release returns 0, warns, and does
    // not call releaseInstance again.
    EXPECT_EQ(KORRIN_API_SVC->releaseLocked(iface), 0);
    EXPECT_TRUE(output.contains("WARNING: got release with no lock record!"));
    EXPECT_EQ(factory.returned.size(), 1u);

    // dropLockRecord removes a record without returning the interface. With no record left, it
    // warns and returns 0.
    EXPECT_EQ(KORRIN_API_SVC->dropLockRecord(iface), 0);
    EXPECT_TRUE(output.contains("WARNING: got unlock with no lock record!"));
    EXPECT_EQ(KORRIN_API_SVC->releaseLocked(nullptr), 0);
    EXPECT_EQ(KORRIN_API_SVC->dropLockRecord(nullptr), 0);

    // The same interface locked twice needs two releases.
    factory.acquireInterface(1);
    factory.acquireInterface(1);
    // Two acquires make two records for the same pointer. The release removes one and returns the
    // interface to the factory. The drop removes the other without a return.
    EXPECT_EQ(KORRIN_API_SVC->releaseLocked(iface), 7);
    EXPECT_EQ(KORRIN_API_SVC->dropLockRecord(iface), 1);
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locksBefore);
}

TEST_F(ServiceRegistryTest, ReleaseAfterTheFactoryWasRemovedNeverCallsIt)
{
    RecordingFactory factory(kTestType, "Short-lived");
    KORRIN_API_SVC->addFactory(&factory);
    void* iface = factory.acquireInterface(1);
    // The factory is removed while its interface is still locked. markGone then makes any later
    // call to it countable.
    KORRIN_API_SVC->removeFactory(&factory);
    factory.markGone();

    CapturedAssertions assertions;
    // The release finds no registered factory behind the record, so it asserts, returns 0 and
    // never reaches the factory.
    EXPECT_EQ(KORRIN_API_SVC->releaseLocked(iface), 0);
    EXPECT_TRUE(assertions.fired("wsvc != NULL"));
    EXPECT_EQ(factory.callsWhileGone, 0);
}

TEST_F(ServiceRegistryTest, EnumeratorSkipsRejectedServicesAndHandsThemBack)
{
    RecordingFactory first(kTestType, "First");
    RecordingFactory rejected(kTestType, "Rejected");
    RecordingFactory third(kTestType, "Third");
    Registered registered({&first, &rejected, &third});

    // Rejects the second factory's service by pointer.
    PickyEnum services(kTestType, {&rejected.service});
    EXPECT_EQ(services.getNext(0), &first.service);
    EXPECT_EQ(services.currentFactory(), &first);
    EXPECT_EQ(services.getNext(0), &third.service);
    // Once the factories are used up, getNext gives null and currentFactory is cleared.
    EXPECT_EQ(services.getNext(0), nullptr);
    EXPECT_EQ(services.currentFactory(), nullptr);
    // A rejected service is handed back to its factory at once. An accepted one is left for the
    // caller.
    EXPECT_EQ(rejected.returned, std::vector<void*>{&rejected.service});
    EXPECT_TRUE(first.returned.empty());

    // reset starts over from the first factory.
    services.reset();
    const int locksBefore = ServiceRegistry::lockRecordCount();
    // getNext(1) locks the service it returns, adding one record. release then removes that record
    // after returning the interface.
    void* locked = services.getNext(1);
    EXPECT_EQ(locked, &first.service);
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locksBefore + 1);
    EXPECT_EQ(services.release(locked), 7);
    EXPECT_EQ(first.returned, std::vector<void*>{locked});
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locksBefore);
}

TEST_F(ServiceRegistryTest, EnumeratorRejectingEverythingReturnsEachAndEnds)
{
    RecordingFactory a(kTestType, "A");
    RecordingFactory b(kTestType, "B");
    Registered registered({&a, &b});
    PickyEnum none(kTestType, {&a.service, &b.service});
    // Both services were tested in registration order, rejected and returned once each, so getNext
    // ends with null even when asked to lock.
    EXPECT_EQ(none.getNext(1), nullptr);
    EXPECT_EQ(none.tested, (std::vector<void*>{&a.service, &b.service}));
    EXPECT_EQ(a.returned.size(), 1u);
    EXPECT_EQ(b.returned.size(), 1u);

    // An enumerator of no particular type finds nothing.
    SvcEnum untyped;
    EXPECT_EQ(untyped.getNext(0), nullptr);
}

TEST_F(ServiceRegistryTest, EnumeratorDropsTheLockOfAFactoryThatAlwaysLocks)
{
    RecordingFactory always(kTestType, "Always locks");
    // allowsUnlockedAcquire now returns 0, so the factory counts as one that always locks.
    always.allowUnlocked = 0;
    Registered registered({&always});
    const int locksBefore = ServiceRegistry::lockRecordCount();
    SvcEnum services(kTestType);
    // Acquired unlocked; a factory that locks anyway has its record dropped.
    always.acquireInterface(1);
    EXPECT_EQ(services.getNext(0), &always.service);
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locksBefore);
}

namespace {

// Claims names that start with its prefix and puts its tag in front.
class PrefixRedirector : public svc_redirect
{
public:
    PrefixRedirector(const char* prefix, const char* tag) : m_prefix(prefix), m_tag(tag) {}
    virtual ~PrefixRedirector() = default;
    // IS_MINE takes a name and a context and answers by prefix match. REWRITE takes the name, a
    // slot this class does not read, the output buffer and its size.
    int dispatch(int code, void* result, void** params, int count) override
    {
        if (code == IS_MINE && dispatchHasParams(params, count, 2)) {
            const char* name = dispatchParam<const char*>(params, 0);
            contexts.push_back(dispatchParam<const char*>(params, 1));
            dispatchResult(result, std::strncmp(name, m_prefix, std::strlen(m_prefix)) == 0 ? 1 : 0);
            return 1;
        }
        if (code == REWRITE && dispatchHasParams(params, count, 4)) {
            const char* name = dispatchParam<const char*>(params, 0);
            char* buffer = dispatchParam<char*>(params, 2);
            const int size = dispatchParam<int>(params, 3);
            sizes.push_back(size);
            // snprintf cuts the result at size, so an overlong name is truncated within the
            // caller's buffer.
            std::snprintf(buffer, static_cast<size_t>(size), "%s%s", m_tag, name);
            dispatchResult(result, 1);
            return 1;
        }
        return 0;
    }
    std::vector<std::string> contexts;
    std::vector<int> sizes;

private:
    const char* m_prefix;
    const char* m_tag;
};

}

TEST_F(ServiceRegistryTest, RedirectorsRewriteNamesInTurn)
{
    // With no redirector registered, the name comes back unchanged. A null name gives an empty
    // string.
    EXPECT_STREQ(RedirectEnum::rewriteName("https://example.test/a", "Url").getValue(), "https://example.test/a");
    EXPECT_TRUE(RedirectEnum::rewriteName(nullptr, "Url").isEmpty());

    const GUID redirectType = serviceTypeFromFourCC(SERVICE_TYPE_REDIRECT);
    PrefixRedirector mirror("https://", "mirror+");
    PrefixRedirector never("ftp://", "x");
    PrefixRedirector again("https://", "again+");
    // A factory whose instance is the redirector itself, counting how often it is returned.
    struct Holder : koServiceFactoryI
    {
        Holder(const GUID& type, svc_redirect* r) : koServiceFactoryI(type, "Redirector", INVALID_GUID), redirector(r) {}
        void* instance() override { return redirector; }
        int releaseInstance(void*) override { ++returns; return 1; }
        svc_redirect* redirector;
        int returns = 0;
    };
    Holder h1(redirectType, &mirror);
    Holder h2(redirectType, &never);
    Holder h3(redirectType, &again);
    KORRIN_API_SVC->addFactory(&h1);
    KORRIN_API_SVC->addFactory(&h2);
    KORRIN_API_SVC->addFactory(&h3);

    // Both accepting redirectors were chosen by the name as first given.
    EXPECT_STREQ(RedirectEnum::rewriteName("https://example.test/a", "Url").getValue(), "again+mirror+https://example.test/a");
    // Each accepting redirector is asked IS_MINE with the context once and writes into an
    // 8192-byte buffer. Every factory, including the one whose redirector declined, gets its
    // instance back once.
    EXPECT_EQ(mirror.contexts, std::vector<std::string>{"Url"});
    EXPECT_EQ(mirror.sizes, std::vector<int>{8192});
    EXPECT_EQ(h1.returns, 1);
    EXPECT_EQ(h2.returns, 1);
    EXPECT_EQ(h3.returns, 1);

    // Removed by hand, because Holder is not a RecordingFactory and cannot go through Registered.
    KORRIN_API_SVC->removeFactory(&h1);
    KORRIN_API_SVC->removeFactory(&h2);
    KORRIN_API_SVC->removeFactory(&h3);
}
