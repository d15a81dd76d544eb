/*
 * Tests static service modules and the framework's start and stop. A StaticServices object joins
 * the User or System list at its position when constructed and leaves it when destroyed.
 * runStaticServicePass starts the modules whose prerequisitesMet returns 1, repeats while it makes
 * progress, and returns and reports how many modules stayed unstarted. The FrameworkStart tests
 * call startFrameworkApis and stopFrameworkApis directly and check the globals, modules and
 * factories these set up. They also check that stopping lists the locks still held without calling
 * factories already removed. The remaining tests use the running framework for zero-GUID lookup,
 * the app exit broadcast and a single-instance factory's reference count.
 */
#include "api/application/api_application.h"
#include "api/service/ServiceLookup.h"
#include "api/service/ServiceRegistry.h"
#include "api/service/StaticServices.h"
#include "api/service/koServiceFactoryTSingle.h"
#include "api/timer/KernelServices.h"
#include "api/timer/timer_api.h"
#include "api/utf8/Win32UTF8_Svc.h"
#include "fixtures/CapturedAssertions.h"
#include "api/FrameworkTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The own GUID of the application API's factory, used to look it up with lookupServiceByGuid.
const GUID kApplicationApiGuid = {0x23B96771, 0x09D7, 0x46D3, {0x9A, 0xE2, 0x20, 0xDC, 0xEA, 0x6C, 0x86, 0xEA}};

class TestModule : public StaticServices
{
public:
    // ready defaults to always true. Tests pass a lambda to tie one module's start to another's.
    TestModule(StaticServiceList list, int position, const char* name, std::vector<std::string>* log,
               std::function<bool()> ready = [] { return true; })
        : StaticServices(list, position, name), m_name(name), m_log(log), m_ready(std::move(ready))
    {
    }

    void startModule() override
    {
        started = true;
        // The shared log records the order in which modules start.
        m_log->push_back(m_name);
    }
    int prerequisitesMet() override { return m_ready() ? 1 : 0; }

    bool started = false;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    std::function<bool()> m_ready;
};

int indexIn(const PtrList<StaticServices>& list, const StaticServices* module)
{
    return list.indexOf(module);
}

}

TEST(StaticServices, PassStartsAModuleOnceItsPrerequisitesAreMet)
{
    std::vector<std::string> log;
    CapturedDebugOutput output;
    TestModule* secondPtr = nullptr;
    // first waits for second. secondPtr is filled in after second exists, which is early enough
    // because the lambda only runs during the pass.
    TestModule first(StaticServiceList::User, 900, "first", &log, [&] { return secondPtr->started; });
    TestModule second(StaticServiceList::User, 900, "second", &log);
    secondPtr = &second;

    PtrList<StaticServices> modules;
    modules.addItem(&first);
    modules.addItem(&second);
    // The first pass skips first and starts second, and the repeat starts first. Nothing is left
    // over, so the pass returns 0.
    EXPECT_EQ(runStaticServicePass(modules, StaticServiceList::User), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

TEST(StaticServices, PassesRepeatWhileTheyMakeProgress)
{
    std::vector<std::string> log;
    TestModule* b = nullptr;
    TestModule* c = nullptr;
    // a needs b and b needs c, so at first only c is ready. Each repeat starts one more module,
    // giving c, b, a.
    TestModule a(StaticServiceList::User, 900, "a", &log, [&] { return b->started; });
    TestModule bModule(StaticServiceList::User, 900, "b", &log, [&] { return c->started; });
    TestModule cModule(StaticServiceList::User, 900, "c", &log);
    b = &bModule;
    c = &cModule;

    PtrList<StaticServices> modules;
    modules.addItem(&a);
    modules.addItem(&bModule);
    modules.addItem(&cModule);
    // These are User modules passed with the System list, and they all still start. Here the list
    // argument does not filter them out.
    EXPECT_EQ(runStaticServicePass(modules, StaticServiceList::System), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(StaticServices, LeftoverModulesAreReportedByCount)
{
    std::vector<std::string> log;
    TestModule never1(StaticServiceList::User, 900, "never 1", &log, [] { return false; });
    TestModule ready(StaticServiceList::User, 900, "ready", &log);
    TestModule never2(StaticServiceList::User, 900, "never 2", &log, [] { return false; });

    PtrList<StaticServices> modules;
    modules.addItem(&never1);
    modules.addItem(&ready);
    {
        CapturedDebugOutput output;
        // never1 can never start and ready does start, leaving one module. The warning gives that
        // count and is followed by a separate newline line.
        EXPECT_EQ(runStaticServicePass(modules, StaticServiceList::User), 1);
        EXPECT_EQ(output.lines(), (std::vector<std::string>{
                                      "Warning: 1 service modules not started due to missing prerequisites", "\n"}));
    }
    modules.addItem(&never2);
    {
        CapturedDebugOutput output;
        EXPECT_EQ(runStaticServicePass(modules, StaticServiceList::System), 2);
        EXPECT_EQ(output.lines(), (std::vector<std::string>{
                                      "Warning: 2 system service modules not started due to missing prerequisites", "\n"}));
    }
    EXPECT_FALSE(never1.started);
    EXPECT_FALSE(never2.started);

    PtrList<StaticServices> empty;
    CapturedDebugOutput output;
    // An empty list starts nothing and prints nothing.
    EXPECT_EQ(runStaticServicePass(empty, StaticServiceList::User), 0);
    EXPECT_TRUE(output.lines().empty());
}

TEST(StaticServices, ListsAreOrderedByPositionNotByConstruction)
{
    std::vector<std::string> log;
    CapturedDebugOutput output;
    // Constructing modules prints output: the two User modules each print '>>>', and the System
    // module prints a registration line with its name.
    auto late = std::make_unique<TestModule>(StaticServiceList::User, 300, "late", &log);
    auto early = std::make_unique<TestModule>(StaticServiceList::User, 250, "early", &log);
    auto system = std::make_unique<TestModule>(StaticServiceList::System, 50, "Test Kernel", &log);
    EXPECT_EQ(output.lines(), (std::vector<std::string>{">>>\n", ">>>\n", "Registering (System) Test Kernel\n"}));

    const PtrList<StaticServices>& user = staticServiceList(StaticServiceList::User);
    // The program's own user module, the string converter, stands first.
    ASSERT_GE(user.getNumItems(), 3);
    EXPECT_NE(dynamic_cast<Win32UTF8_Svc*>(user.enumItem(0)), nullptr);
    // Positions 250 and 300 decide the order, even though late was built first.
    EXPECT_LT(indexIn(user, early.get()), indexIn(user, late.get()));
    // Position 50 puts the test module ahead of the kernel services module in the System list.
    EXPECT_EQ(indexIn(staticServiceList(StaticServiceList::System), system.get()), 0);
    EXPECT_NE(dynamic_cast<KernelServices*>(staticServiceList(StaticServiceList::System).enumItem(1)), nullptr);

    // A destroyed module leaves its list.
    const int before = user.getNumItems();
    late.reset();
    EXPECT_EQ(user.getNumItems(), before - 1);
    EXPECT_GE(indexIn(user, early.get()), 0);
}

TEST(FrameworkStart, StartsAndStopsTwiceInOneProcess)
{
    // Two rounds check that stopping resets everything, so a second start in the same process
    // succeeds.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int startsBefore = round;
        CapturedDebugOutput output;
        ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kTestAppGuid, "quibo -p"), 1);
        ASSERT_NE(KORRIN_API_SVC, nullptr);
        ASSERT_NE(KORRIN_API_APP, nullptr);
        // Each start runs a system pass and a user pass with one module each and brings up the
        // timer API.
        EXPECT_TRUE(output.contains("Auto-initializing 1 service modules (system pass)\n"));
        EXPECT_TRUE(output.contains("Starting Timer API\n"));
        EXPECT_NE(KORRIN_API_TIMER, nullptr);
        EXPECT_TRUE(output.contains("Auto-initializing 1 service modules (user pass)\n"));

        EXPECT_EQ(guidOrder(KORRIN_API_APP->appGuid(), kTestAppGuid), 0);
        EXPECT_STREQ(KORRIN_API_APP->commandLine(), "quibo -p");
        // The check is at least round + 1, since earlier tests in the process may also have
        // started the framework.
        EXPECT_GE(KORRIN_API_APP->initCount(), startsBefore + 1);
        EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfTypeCode(SERVICE_TYPE_STRING_CONVERTER), 1);
        // The timer API and only this run's application API: the last run's was taken out.
        EXPECT_EQ(KORRIN_API_SVC->countFactoriesOfTypeCode(SERVICE_TYPE_UNIQUE), 2);
        // Lookup by GUID locks the service, so the lock is released here before stopping, and the
        // release returns 1.
        void* app = lookupServiceByGuid(kApplicationApiGuid);
        EXPECT_EQ(app, static_cast<void*>(KORRIN_API_APP));
        EXPECT_EQ(KORRIN_API_SVC->releaseLocked(app), 1);

        // After the stop, all three global pointers are null again.
        EXPECT_EQ(stopFrameworkApis(), 1);
        EXPECT_EQ(KORRIN_API_SVC, nullptr);
        EXPECT_EQ(KORRIN_API_APP, nullptr);
        EXPECT_EQ(KORRIN_API_TIMER, nullptr);
    }
}

namespace {

// A user module whose factory stays locked to the end. Its stop takes the
// factory out and then treats it as deleted.
class LockedToTheEnd : public StaticServices
{
public:
    LockedToTheEnd() : StaticServices(StaticServiceList::User, 950, "Locked") {}
    // revive undoes the markGone of an earlier stop, so the same factory can be registered again
    // on each start.
    void startModule() override
    {
        factory.revive();
        KORRIN_API_SVC->addFactory(&factory);
    }
    void stopModule() override
    {
        KORRIN_API_SVC->removeFactory(&factory);
        factory.markGone();
    }

    // Has an own GUID, so lookupServiceByGuid can find it.
    RecordingFactory factory{serviceTypeFromFourCC(makeFourCC("tst9")), "Kept Locked", GUID{0xC0FFEE, 1, 2, {3}}};
};

}

TEST(FrameworkStart, StopListsRemainingLocksWithoutCallingRemovedFactories)
{
    LockedToTheEnd module;
    ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kTestAppGuid, ""), 1);
    // This lock is never released, so it is still recorded when the framework stops.
    void* iface = lookupServiceByGuid(GUID{0xC0FFEE, 1, 2, {3}});
    ASSERT_EQ(iface, &module.factory.service);

    CapturedDebugOutput output;
    // The stop prints the remaining lock with its type, factory name and owning application, and
    // never calls the removed factory.
    stopFrameworkApis();
    EXPECT_EQ(module.factory.callsWhileGone, 0);
    EXPECT_TRUE(output.contains("-----------------\n"));
    // The expected line prints the interface pointer through %d as an int, so the test builds it
    // the same way.
    const String line = StringPrintf("lock: %d type:'{74737439-E2A5-7845-9D03-35B8D0C1BAC7}' from service:'Kept Locked' "
                                     "registered lock to '{0BADF00D-1234-4321-8001-020304050607}'\n",
                                     static_cast<int>(reinterpret_cast<intptr_t>(iface)));
    EXPECT_TRUE(output.contains(line.getValue()));

    // The record of a factory that is gone does not outlive the framework.
    const int locks = ServiceRegistry::lockRecordCount();
    ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kTestAppGuid, ""), 1);
    stopFrameworkApis();
    // locks was taken after the first stop, so equal counts show that a further start and stop
    // neither adds records nor brings back the old one.
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locks);
    EXPECT_EQ(module.factory.callsWhileGone, 0);
}

TEST_F(FrameworkTest, LookupOfTheZeroGuidAsksNoFactory)
{
    RecordingFactory anonymous(serviceTypeFromFourCC(makeFourCC("tst1")), "Anonymous");
    KORRIN_API_SVC->addFactory(&anonymous);
    // The zero GUID returns null without acquiring from anonymous, even though anonymous's own
    // GUID is also zero.
    EXPECT_EQ(lookupServiceByGuid(INVALID_GUID), nullptr);
    EXPECT_EQ(anonymous.acquired, 0);
    KORRIN_API_SVC->removeFactory(&anonymous);
}

TEST_F(FrameworkTest, AppExitReachesEveryComponentOnceInOrder)
{
    const GUID componentType = serviceTypeFromFourCC(makeFourCC("qb03"));
    RecordingFactory first(componentType, "First component");
    RecordingFactory second(componentType, "Second component");
    std::vector<RecordingService*> order;
    first.service.log = &order;
    second.service.log = &order;
    // A component that does not handle the code is passed like any other.
    first.service.answer = 0;
    KORRIN_API_SVC->addFactory(&first);
    KORRIN_API_SVC->addFactory(&second);
    const int locks = ServiceRegistry::lockRecordCount();

    // broadcastAppExit sends code 30 to each qb03 component in registration order and returns each
    // interface. It leaves no lock behind.
    broadcastAppExit();
    EXPECT_EQ(order, (std::vector<RecordingService*>{&first.service, &second.service}));
    EXPECT_EQ(first.service.codes, std::vector<int>{30});
    EXPECT_EQ(second.service.codes, std::vector<int>{30});
    EXPECT_EQ(first.returned.size(), 1u);
    EXPECT_EQ(ServiceRegistry::lockRecordCount(), locks);
    KORRIN_API_SVC->removeFactory(&first);
    KORRIN_API_SVC->removeFactory(&second);
}

TEST_F(FrameworkTest, SingleInstanceFactoryCountsReferences)
{
    // Takes the RecordingService created here as its single instance.
    koServiceFactoryTSingle<RecordingService, RecordingService> factory(serviceTypeFromFourCC(makeFourCC("tst1")), "Counted",
                                                                         INVALID_GUID, new RecordingService);
    koServiceFactory* asInterface = &factory;
    void* handedOut[3];
    for (void*& s : handedOut)
        s = asInterface->acquireInterface(0);
    // Each acquire raises referenceCount and each return lowers it, so three of each take the
    // count from 0 to 3 and back to 0.
    EXPECT_EQ(factory.referenceCount(), 3);
    for (void* s : handedOut)
        EXPECT_EQ(asInterface->returnInterface(s), 1);
    EXPECT_EQ(factory.referenceCount(), 0);

    CapturedAssertions assertions;
    // A fourth return pushes the count below zero. The call still reports 1, and an assertion
    // naming the factory fires.
    EXPECT_EQ(asInterface->returnInterface(handedOut[0]), 1);
    EXPECT_TRUE(assertions.fired("rc >= 0", "Counted"));
    RecordingService stranger;
    // Returning an object this factory did not hand out fires a different assertion.
    asInterface->returnInterface(&stranger);
    EXPECT_TRUE(assertions.fired("static_cast<SERVICE*>(service) == singleService"));
}
