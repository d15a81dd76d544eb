/*
 * Runs all registered client timers on one multiplexed timer. addTimer creates a VirtualTimer for
 * a client and id, and watches the client's Dependent and, if there is one, the tick-end target's;
 * deleting either removes the client's timers through onDependentDeleted. When a virtual timer
 * fires, its client gets the skipped and elapsed counts and TIMER_FIRED, and its target is queued
 * for ON_TICK_END after the tick.
 */
#include "api/timer/MainTimerMultiplexer.h"

#include "api/timer/TimerClient.h"
#include "base/Assert.h"
#include "base/DebugOutput.h"

#include <cstdint>

namespace {

Dependent* dependentOf(Dispatchable* object)
{
    return dispatchCall(object, TimerClient::DEPENDENT_OBJECT, static_cast<Dependent*>(nullptr));
}

// Keeps only the bits that fit in an unsigned, for printing with %X.
unsigned addressForDisplay(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

}

// Orders two objects by address, giving -1, 1, or 0 for the same object.
int compareTickEndTargets(const Dispatchable* a, const Dispatchable* b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

MainTimerMultiplexer::MainTimerMultiplexer()
{
    setClient(this);
    startTicking();
}

MainTimerMultiplexer::~MainTimerMultiplexer()
{
    for (VirtualTimer* timer : m_timers) {
        DebugString("TIMER MULTIPLEXER WARNING: TimerClient %X (%s) was not deregistered\n", addressForDisplay(timer->client),
                    timer->name.getValueSafe());
        delete timer;
    }
    m_timers.removeAll();
    shutdown();
}

void MainTimerMultiplexer::addTimer(Dispatchable* client, int id, int delayMs)
{
    // A client keeps at most one timer per id: adding id 5 again replaces the old timer.
    removeTimer(client, id);

    Dependent* d = dependentOf(client);
    // A client without a Dependent gets no timer, since nothing could report its deletion.
    if (!KO_ASSERT(d != NULL))
        return;
    Dispatchable* target = dispatchCall(client, TimerClient::TICK_END_TARGET, static_cast<Dispatchable*>(nullptr));
    const char* name = dispatchCall(client, TimerClient::CLIENT_NAME, static_cast<const char*>(nullptr));
    VirtualTimer* timer = new VirtualTimer{client, target, d, nullptr, String(name), id};
    m_timers.addItem(timer);

    watch(d);
    if (target != nullptr) {
        Dependent* td = dependentOf(target);
        if (KO_ASSERT(td != NULL)) {
            timer->targetDependent = td;
            watch(td);
        }
    }
    addMultiplexedTimer(delayMs, timer);
}

bool MainTimerMultiplexer::dependentInUse(const Dependent* dependent) const
{
    for (const VirtualTimer* timer : m_timers) {
        if (timer->dependent == dependent || timer->targetDependent == dependent)
            return true;
    }
    return false;
}

void MainTimerMultiplexer::removeTimer(Dispatchable* client, int id)
{
    while (m_tickEndTargets.removeFirst(client) > 0) {
    }

    for (int i = 0; i < m_timers.getNumItems();) {
        VirtualTimer* timer = m_timers.enumItem(i);
        // Id -1 matches all of the client's timers; i advances only past kept entries, because
        // removeAt shifts the next entry into place.
        if (timer->client != client || (id != -1 && timer->id != id)) {
            ++i;
            continue;
        }
        // Taken out before dependentInUse runs, so this timer does not count as still needing its
        // own watch.
        m_timers.removeAt(i);
        removeMultiplexedTimer(timer);
        // Another timer of the same client (or target) still needs the watch.
        if (!dependentInUse(timer->dependent))
            unwatch(timer->dependent);
        if (timer->targetDependent != nullptr && !dependentInUse(timer->targetDependent))
            unwatch(timer->targetDependent);
        delete timer;
    }
}

void MainTimerMultiplexer::onMultiplexedTimer(void* data, int skipped, int elapsed)
{
    if (!KO_ASSERT(data != NULL))
        return;
    VirtualTimer* timer = static_cast<VirtualTimer*>(data);
    Dispatchable* client = timer->client;
    const int id = timer->id;

    // The watch on the client's Dependent drops the timers of a client that
    // is deleted, so a client reached here is alive; one that no longer
    // names its Dependent has changed under us and is dropped unfired.
    if (dependentOf(client) != timer->dependent) {
        DebugString("TIMER MULTIPLEXER WARNING: TimerClient %X (%s) is no longer valid! (%d)\n", addressForDisplay(client),
                    timer->name.getValueSafe(), id);
        removeTimer(client, -1);
        return;
    }

    if (Dispatchable* target = dispatchCall(client, TimerClient::TICK_END_TARGET, static_cast<Dispatchable*>(nullptr)))
        m_tickEndTargets.addItem(target);
    // Skipped and elapsed are set before TIMER_FIRED, so they are in place when the client handles
    // the firing.
    dispatchCallNoResult(client, TimerClient::SET_SKIPPED_TICKS, skipped);
    dispatchCallNoResult(client, TimerClient::SET_ELAPSED, elapsed);
    dispatchCallNoResult(client, TimerClient::TIMER_FIRED, id);
}

void MainTimerMultiplexer::onMultiplexerTick()
{
    TimerMultiplexer::onMultiplexerTick();

    // Each target hears once per tick, however many of its timers fired.
    m_tickEndTargets.sort();
    // Sorting puts equal targets side by side, so comparing with the previous one skips repeats: a
    // queue of [B, A, B] sends to A and B once each. The loop walks a copy and the queue is
    // emptied first, so changes during ON_TICK_END do not affect the walk.
    PtrList<Dispatchable> targets;
    targets.copyFrom(&m_tickEndTargets);
    m_tickEndTargets.removeAll();
    Dispatchable* previous = nullptr;
    for (Dispatchable* target : targets) {
        if (target == previous)
            continue;
        previous = target;
        dispatchCallNoResult(target, TimerClient::ON_TICK_END);
    }
}

// Handles only the first timer that uses the dependent: its tick-end entries are cleared when its
// target is what went, and all of its client's timers are removed. The loop returns right after,
// since removeTimer changes m_timers; the result is 1 in every case.
int MainTimerMultiplexer::onDependentDeleted(Dependent* dependent)
{
    for (VirtualTimer* timer : m_timers) {
        if (timer->dependent == dependent || timer->targetDependent == dependent) {
            if (timer->targetDependent == dependent) {
                while (m_tickEndTargets.removeFirst(timer->tickEndTarget) > 0) {
                }
            }
            removeTimer(timer->client, -1);
            return 1;
        }
    }
    return 1;
}
