/*
 * Drives the framework's timer service through the real message pump, checking four things.
 * Deferred callbacks coalesce and run in batches. Timers of one client run independently and never
 * early. A blocked thread yields one late firing that carries the skipped count.
 * MainTimerMultiplexer is also built directly to check how timers split into short and long ones
 * at 5000 ms and how a destroyed client leaves through its Dependent. CountedTicks drives a bare
 * TimerMultiplexer and numbers its ticks so timers fired together can be matched. Time bounds are
 * loose because pumping is paced by Sleep(2).
 */
#include "api/FrameworkTestSupport.h"
#include "api/timer/MainTimerMultiplexer.h"
#include "api/timer/TimerMultiplexer.h"
#include "api/timer/timer_api.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/TimerTestSupport.h"

#include <map>
#include <memory>
#include <new>

namespace {

using TimerTest = FrameworkTest;

Dispatchable* asClient(TimerClientDI* client)
{
    // Converting through TimerClient gives the Dispatchable address the multiplexer takes, and the
    // same address its warnings print.
    return static_cast<TimerClient*>(client);
}

// Counts what reaches any instance, so that it can be read after the
// instance is gone.
class CountingClient : public TimerClientDI
{
public:
    void onTimer(int) override { ++s_heard; }
    int deferredCallbackFired(int, int) override { return ++s_heard, 1; }
    static int s_heard;
};
int CountingClient::s_heard = 0;

// A client whose Dependent can be swapped for another one behind the
// multiplexer's back.
class ChangingClient : public RecordingClient
{
public:
    // Once another Dependent is set, the client answers with it instead of its own.
    Dependent* dependentObject() override { return m_other != nullptr ? m_other : RecordingClient::dependentObject(); }
    void changeDependent(Dependent* other) { m_other = other; }

private:
    Dependent* m_other = nullptr;
};

}

TEST_F(TimerTest, DeferredCallbacksCoalesceAndRunInQueueOrder)
{
    RecordingClient client;
    client.queueDeferredCallback(5, 7, 100);
    pumpFor(30);
    const DWORD second = GetTickCount();
    // The same pair queued again before the first one ran yields one callback, timed from this
    // second call; at least 75 ms of its 100 must pass, so the wait restarted.
    client.queueDeferredCallback(5, 7, 100);
    ASSERT_TRUE(pumpUntil([&] { return !client.callbacks.empty(); }, 1000));
    pumpFor(250);
    ASSERT_EQ(client.callbacks.size(), 1u);
    EXPECT_EQ(client.callbacks[0].p1, 5);
    EXPECT_EQ(client.callbacks[0].p2, 7);
    EXPECT_GE(client.callbacks[0].at - second, 75u);
    EXPECT_LT(client.callbacks[0].at - second, 400u);

    // The last call sets the wait for the whole queue.
    client.callbacks.clear();
    client.queueDeferredCallback(1, 0, 500);
    const DWORD last = GetTickCount();
    client.queueDeferredCallback(2, 0, 100);
    ASSERT_TRUE(pumpUntil([&] { return client.callbacks.size() >= 2; }, 1000));
    EXPECT_EQ(client.callbacks[0].p1, 1);
    EXPECT_EQ(client.callbacks[1].p1, 2);
    // Equal run counts mean both were delivered in the same deferred run.
    EXPECT_EQ(client.callbacks[0].run, client.callbacks[1].run);
    EXPECT_LT(client.callbacks[1].at - last, 400u);
    // Delivery empties the queue.
    EXPECT_EQ(client.queuedCallbackCount(), 0);
}

TEST_F(TimerTest, CallbackQueuedDuringDeliveryWaitsForTheNextRun)
{
    RecordingClient client;
    // The callback for 1 queues 2 while that batch is being delivered; 2 must not join it, so its
    // run count is higher.
    client.onCallback = [](RecordingClient* self, int p1, int) {
        if (p1 == 1)
            self->queueDeferredCallback(2, 0, 0);
    };
    client.queueDeferredCallback(1, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return client.callbacks.size() >= 2; }, 1000));
    EXPECT_EQ(client.callbacks[0].p1, 1);
    EXPECT_EQ(client.callbacks[1].p1, 2);
    EXPECT_LT(client.callbacks[0].run, client.callbacks[1].run);
}

TEST_F(TimerTest, ClientDeletingItselfInACallbackHearsNoMoreOfTheBatch)
{
    // A fresh client takes the storage of the one that deleted itself, so a
    // delivery that still goes to the old address shows up as a call to it.
    // (A crash would not show: the system swallows exceptions in timer calls.)
    alignas(RecordingClient) static unsigned char storage[sizeof(RecordingClient)];
    // Placement-new in static storage, so the callback can destroy this client and build the next
    // one at the same address.
    auto* client = new (storage) RecordingClient;
    client->onCallback = [](RecordingClient* self, int, int) {
        self->~RecordingClient();
        new (storage) RecordingClient;
    };
    client->queueDeferredCallback(1, 0, 0);
    // After the first callback replaces the client, a delivery of the second would land on the
    // successor and show in its list.
    client->queueDeferredCallback(2, 0, 0);
    pumpFor(300);
    auto* successor = reinterpret_cast<RecordingClient*>(storage);
    EXPECT_TRUE(successor->callbacks.empty());
    // Objects made by placement-new are destroyed by hand.
    successor->~RecordingClient();
}

TEST_F(TimerTest, DestroyedClientIsNeverCalled)
{
    CountingClient::s_heard = 0;
    auto client = std::make_unique<CountingClient>();
    client->setTimer(1, 50);
    client->queueDeferredCallback(3, 4, 20);
    // A timer and a deferred callback are both pending when the client is destroyed; the static
    // count shows that neither reaches it afterwards.
    client.reset();
    pumpFor(300);
    EXPECT_EQ(CountingClient::s_heard, 0);

    // Also when only the multiplexer knows the client: its Dependent tells it.
    MainTimerMultiplexer multiplexer;
    auto watched = std::make_unique<CountingClient>();
    multiplexer.addTimer(asClient(watched.get()), 1, 50);
    EXPECT_EQ(multiplexer.virtualTimerCount(), 1);
    // Destroying the client alone, with no removeTimer, takes its virtual timer out of the
    // multiplexer and leaves no short timer either.
    watched.reset();
    EXPECT_EQ(multiplexer.virtualTimerCount(), 0);
    EXPECT_EQ(multiplexer.shortTimerCount(), 0);
    pumpFor(200);
    EXPECT_EQ(CountingClient::s_heard, 0);
}

TEST_F(TimerTest, FiveSecondsIsTheFirstLongTimer)
{
    MainTimerMultiplexer multiplexer;
    RecordingClient client;
    // 4999 ms stays short; 5000 ms is the first period counted as long.
    multiplexer.addTimer(asClient(&client), 1, 4999);
    EXPECT_EQ(multiplexer.shortTimerCount(), 1);
    EXPECT_EQ(multiplexer.longTimerCount(), 0);
    multiplexer.addTimer(asClient(&client), 2, 5000);
    EXPECT_EQ(multiplexer.shortTimerCount(), 1);
    EXPECT_EQ(multiplexer.longTimerCount(), 1);
    // Setting an id again replaces its timer.
    multiplexer.addTimer(asClient(&client), 2, 6000);
    EXPECT_EQ(multiplexer.longTimerCount(), 1);
    // -1 removes every timer of the client, short and long.
    multiplexer.removeTimer(asClient(&client), -1);
    EXPECT_EQ(multiplexer.shortTimerCount() + multiplexer.longTimerCount(), 0);
}

TEST_F(TimerTest, TwoTimersOfOneClientRunSideBySide)
{
    RecordingClient client;
    // A 150 ms period gives about six firings a second; 4 to 8 leaves room for pump jitter.
    client.setTimer(1, 150);
    client.setTimer(2, 150);
    pumpFor(1000);
    EXPECT_GE(client.timersOf(1), 4);
    EXPECT_LE(client.timersOf(1), 8);
    EXPECT_GE(client.timersOf(2), 4);
    EXPECT_LE(client.timersOf(2), 8);

    // Killing timer 1 freezes its count while timer 2 keeps going: about four periods in 600 ms,
    // of which at least two are required.
    client.killTimer(1);
    const int first = client.timersOf(1);
    const int second = client.timersOf(2);
    pumpFor(600);
    EXPECT_EQ(client.timersOf(1), first);
    EXPECT_GE(client.timersOf(2) - second, 2);
    client.killTimer(2);
}

TEST_F(TimerTest, ShortTimerNeverFiresEarly)
{
    RecordingClient client;
    const DWORD start = GetTickCount();
    // 175 leaves 25 ms of slack on the 200 ms period, both for the first firing after setTimer and
    // between each pair.
    client.setTimer(1, 200);
    ASSERT_TRUE(pumpUntil([&] { return client.timersOf(1) >= 3; }, 2000));
    // Never more than half a tick before its period.
    EXPECT_GE(client.timers[0].at - start, 175u);
    for (size_t i = 1; i < client.timers.size(); ++i)
        EXPECT_GE(client.timers[i].at - client.timers[i - 1].at, 175u);
}

TEST_F(TimerTest, AfterABlockedThreadATimerFiresOnceWithTheSkippedCount)
{
    RecordingClient client;
    client.setTimer(1, 100);
    ASSERT_TRUE(pumpUntil([&] { return client.timersOf(1) >= 2; }, 2000));
    const size_t before = client.timers.size();

    // Sleeping blocks the pump for about six and a half periods of 100 ms; the next firing reports
    // the missed ones through skippedTicks, expected between 3 and 7.
    Sleep(650);
    ASSERT_TRUE(pumpUntil([&] { return client.timers.size() > before; }, 1000));
    const RecordingClient::Event late = client.timers[before];
    EXPECT_GE(late.skipped, 3);
    EXPECT_LE(late.skipped, 7);
    // One firing for the whole gap, not one per missed period.
    pumpFor(40);
    EXPECT_LE(client.timers.size(), before + 1);
    client.killTimer(1);
}

TEST_F(TimerTest, ReservedIdAssertsAndNegativeDelayIsIgnored)
{
    RecordingClient client;
    {
        CapturedAssertions assertions;
        // The reserved id asserts, yet setTimer answers 1 and the timer runs; RecordingClient
        // counts its firings as deferred runs because they carry that id.
        EXPECT_EQ(client.setTimer(DEFERREDCB_TIMERID, 60), 1);
        EXPECT_TRUE(assertions.fired("id != DEFERREDCB_TIMERID", "please choose another timer id (conflict with DEFERREDCB_TIMERID)"));
    }
    // The timer is set all the same.
    EXPECT_TRUE(pumpUntil([&] { return client.deferredRuns > 0; }, 1000));
    client.killTimer(DEFERREDCB_TIMERID);

    CapturedDebugOutput output;
    // A negative delay is dropped with a debug message, so no firing comes in the next 150 ms.
    client.setTimer(1, -5);
    EXPECT_TRUE(output.contains("Timer with negative delay set, ignored coz the time machine service isn't ready yet\n"));
    pumpFor(150);
    EXPECT_EQ(client.timersOf(1), 0);
    client.killTimer(1);
}

TEST_F(TimerTest, ClientThatNoLongerAnswersItsDependentIsDropped)
{
    ChangingClient client;
    Dependent other;
    client.setTimer(4, 50);
    // The timer is set while the client still answers its own Dependent; after the swap the
    // multiplexer stops calling it and warns with its address, clientName and id 4.
    client.changeDependent(&other);
    CapturedDebugOutput output;
    pumpFor(300);
    EXPECT_EQ(client.timersOf(4), 0);
    const String warning = StringPrintf("TIMER MULTIPLEXER WARNING: TimerClient %X (recording client) is no longer valid! (4)\n",
                                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(asClient(&client))));
    EXPECT_TRUE(output.contains(warning.getValue()));
    // Its own Dependent is restored before the client is destroyed.
    client.changeDependent(nullptr);
}

TEST(TimerService, ClientsOutlivingTheFrameworkFindNoTimerService)
{
    // A plain TEST, so that it can start and stop the framework itself.
    ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kTestAppGuid, ""), 1);
    auto client = std::make_unique<RecordingClient>();
    client->setTimer(1, 100);
    client->queueDeferredCallback(1, 2, 100);

    CapturedDebugOutput output;
    // Stopping the framework while the client still has a timer and a callback pending warns that
    // the client was not deregistered, and leaves no timer service.
    stopFrameworkApis();
    EXPECT_EQ(KORRIN_API_TIMER, nullptr);
    const String warning = StringPrintf("TIMER MULTIPLEXER WARNING: TimerClient %X (recording client) was not deregistered\n",
                                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(asClient(client.get()))));
    EXPECT_TRUE(output.contains(warning.getValue()));

    // Destroying the client now reaches for no timer service.
    client.reset();
    // With no timer service, the old client's destructor runs without calling one, and a new
    // client's setTimer still answers 1.
    RecordingClient lateComer;
    EXPECT_EQ(lateComer.setTimer(1, 100), 1);
}

namespace {

// A bare multiplexer that numbers its ticks, so that a test can tell which
// timers fired in the same tick.
class CountedTicks : public TimerMultiplexer, public TimerMultiplexerClient
{
public:
    CountedTicks()
    {
        // setClient comes before startTicking so the ticks have this object to report to.
        setClient(this);
        startTicking();
    }
    // Ticking stops here, before the base parts of this object are torn down.
    ~CountedTicks() override { shutdown(); }

    void onMultiplexerTick() override
    {
        // The tick number is raised before the base dispatches the tick's timers, so every timer
        // fired in one tick records the same number.
        ++tick;
        TimerMultiplexer::onMultiplexerTick();
    }
    void onMultiplexedTimer(void* data, int, int) override
    {
        const char name = *static_cast<const char*>(data);
        // emplace keeps the first tick a name fired in; later firings leave it unchanged.
        firedAt.emplace(name, tick);
        // b's callback removes the timer named in removeOnB while the tick is still dispatching.
        if (name == 'b')
            removeMultiplexedTimer(removeOnB);
    }

    int tick = 0;
    std::map<char, int> firedAt;
    void* removeOnB = nullptr;
};

}

TEST_F(TimerTest, ALongTimerRemovedByAnotherOnesCallbackDelaysNoOtherDueTimer)
{
    static const char a = 'a', b = 'b', c = 'c';
    CountedTicks multiplexer;
    for (const char* name : {&a, &b, &c})
        multiplexer.addMultiplexedTimer(5000, const_cast<char*>(name));
    multiplexer.removeOnB = const_cast<char*>(&a);
    pumpUntil([&] { return multiplexer.firedAt.count('b') != 0 && multiplexer.firedAt.count('c') != 0; }, 8000);
    ASSERT_EQ(multiplexer.firedAt.count('b'), 1u);
    ASSERT_EQ(multiplexer.firedAt.count('c'), 1u);
    // Removing a from inside b's callback must not push c to a later tick: c records the same tick
    // as b.
    EXPECT_EQ(multiplexer.firedAt['c'], multiplexer.firedAt['b']);
}
