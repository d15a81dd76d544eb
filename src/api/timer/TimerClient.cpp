/*
 * Implements the client side of the timer service, which reaches the service only through
 * KORRIN_API_TIMER and quietly skips every service call while that is null. setTimer and killTimer
 * register and unregister ids and keep m_timerIds, so the destructor can remove them all. Deferred
 * callbacks are queued records served by the reserved timer DEFERREDCB_TIMERID: timerFired takes
 * the whole queue and delivers each pair through dispatch. The list of DeliveryGuard records lets
 * the destructor stop a delivery loop that is still running on the stack.
 */
#include "api/timer/TimerClient.h"

#include "api/timer/timer_api.h"
#include "base/Assert.h"

TimerClientDI::~TimerClientDI()
{
    // Makes setTimer and queueDeferredCallback refuse from here on, so nothing that runs during
    // destruction can register new work.
    m_dying = 1;
    // Each running delivery, nested ones included, sees alive false and then neither calls this
    // object nor writes m_delivery back.
    for (DeliveryGuard* guard = m_delivery; guard != nullptr; guard = guard->outer)
        guard->alive = false;
    // The queued pairs are dropped undelivered; the reserved timer goes first so it cannot fire
    // into a client with an empty queue.
    if (m_deferred.getNumItems() > 0) {
        if (KORRIN_API_TIMER != nullptr)
            KORRIN_API_TIMER->removeTimer(asDispatchable(), DEFERREDCB_TIMERID);
        for (DeferredCallback* record : m_deferred)
            delete record;
        m_deferred.removeAll();
    }
    // Every id ever set and not killed is removed; ids whose timers are already gone are removed
    // again harmlessly as far as the service is concerned.
    if (KORRIN_API_TIMER != nullptr) {
        for (int i = 0; i < m_timerIds.getNumItems(); ++i)
            KORRIN_API_TIMER->removeTimer(asDispatchable(), m_timerIds[i]);
    }
}

int TimerClientDI::dispatch(int code, void* result, void** params, int count)
{
    switch (code) {
    case TIMER_FIRED:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        timerFired(dispatchParam<int>(params, 0));
        return 1;
    case TICK_END_TARGET:
        dispatchResult(result, tickEndTarget());
        return 1;
    case ON_TICK_END:
        onTickEnd();
        return 1;
    case DEPENDENT_OBJECT:
        dispatchResult(result, dependentObject());
        return 1;
    case SET_SKIPPED_TICKS:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        setSkippedTicks(dispatchParam<int>(params, 0));
        return 1;
    case SKIPPED_TICKS:
        dispatchResult(result, skippedTicks());
        return 1;
    case QUEUE_DEFERRED_CALLBACK:
        if (!dispatchHasParams(params, count, 3))
            return 0;
        queueDeferredCallback(dispatchParam<int>(params, 0), dispatchParam<int>(params, 1), dispatchParam<int>(params, 2));
        return 1;
    case DEFERRED_CALLBACK_FIRED:
        if (!dispatchHasParams(params, count, 2))
            return 0;
        dispatchResult(result, deferredCallbackFired(dispatchParam<int>(params, 0), dispatchParam<int>(params, 1)));
        return 1;
    case CLIENT_NAME:
        dispatchResult(result, clientName());
        return 1;
    default:
        return 0;
    }
}

// Registers with the service first, then notes the id; the list keeps each id once, so setting the
// same id twice still leaves one entry for the destructor.
int TimerClientDI::setTimer(int id, int delayMs, int fireNow)
{
    if (m_dying)
        return 0;
    // The reserved id would mix a user timer with the deferred-callback timer, which timerFired
    // removes after each run.
    KO_ASSERTX(id != DEFERREDCB_TIMERID, "please choose another timer id (conflict with DEFERREDCB_TIMERID)");
    if (KORRIN_API_TIMER != nullptr)
        KORRIN_API_TIMER->addTimer(asDispatchable(), id, delayMs);
    bool known = false;
    for (int i = 0; i < m_timerIds.getNumItems() && !known; ++i)
        known = m_timerIds[i] == id;
    if (!known)
        m_timerIds.addItem(id);
    // onTimer runs synchronously here, before the first multiplexed tick.
    if (fireNow)
        onTimer(id);
    return 1;
}

// Always answers 1, whether or not the id was set.
int TimerClientDI::killTimer(int id)
{
    if (KORRIN_API_TIMER != nullptr)
        KORRIN_API_TIMER->removeTimer(asDispatchable(), id);
    m_timerIds.removeItem(id);
    return 1;
}

void TimerClientDI::onTimer(int)
{
}

Dispatchable* TimerClientDI::tickEndTarget()
{
    return nullptr;
}

void TimerClientDI::onTickEnd()
{
}

Dependent* TimerClientDI::dependentObject()
{
    // The DependentI part is what the multiplexer watches, so the timers of this client are
    // dropped when it is deleted.
    return static_cast<DependentI*>(this);
}

void TimerClientDI::setSkippedTicks(int n)
{
    m_skippedTicks = n;
}

int TimerClientDI::skippedTicks()
{
    return m_skippedTicks;
}

void TimerClientDI::setLastElapsed(int ms)
{
    m_lastElapsed = ms;
}

int TimerClientDI::lastElapsed()
{
    return m_lastElapsed;
}

// Example: queuing (1, 2), (3, 4) and then (1, 2) again leaves the order (3, 4), (1, 2); only the
// first equal record is looked for, since the queue never holds two.
void TimerClientDI::queueDeferredCallback(int p1, int p2, int delayMs)
{
    if (m_dying)
        return;
    for (int i = 0; i < m_deferred.getNumItems(); ++i) {
        DeferredCallback* record = m_deferred.enumItem(i);
        if (record->p1 == p1 && record->p2 == p2) {
            m_deferred.removeAt(i);
            delete record;
            break;
        }
    }
    // The record names this object, and delivery goes through dispatch with
    // DEFERRED_CALLBACK_FIRED, so an override of dispatch sees it.
    m_deferred.addItem(new DeferredCallback{this, p1, p2});
    // A negative delay becomes 0, since the multiplexer ignores timers with a negative delay;
    // setting the reserved id again restarts its wait.
    if (KORRIN_API_TIMER != nullptr)
        KORRIN_API_TIMER->addTimer(asDispatchable(), DEFERREDCB_TIMERID, delayMs < 0 ? 0 : delayMs);
}

int TimerClientDI::deferredCallbackFired(int p1, int p2)
{
    return onDeferredCallback(p1, p2);
}

int TimerClientDI::onDeferredCallback(int, int)
{
    return 1;
}

const char* TimerClientDI::clientName()
{
    return nullptr;
}

// onTimer sees the reserved id too, before the queue is delivered.
void TimerClientDI::timerFired(int id)
{
    onTimer(id);
    if (id != DEFERREDCB_TIMERID)
        return;
    // The reserved timer is one-shot: it is removed before delivery, and only a new
    // queueDeferredCallback sets it again.
    if (KORRIN_API_TIMER != nullptr)
        KORRIN_API_TIMER->removeTimer(asDispatchable(), DEFERREDCB_TIMERID);

    // The whole queue is taken now: what is queued during delivery waits for
    // the next run of the deferred timer.
    PtrList<DeferredCallback> taken;
    taken.copyFrom(&m_deferred);
    m_deferred.removeAll();
    // Pushes a guard on the stack of deliveries; a nested delivery started from a callback links
    // to this one through outer.
    DeliveryGuard guard{true, m_delivery};
    m_delivery = &guard;
    for (DeferredCallback* record : taken) {
        // Once the client is gone the remaining records are still deleted, since the local list
        // owns them, but none is delivered.
        if (guard.alive)
            dispatchCall(static_cast<TimerClient*>(record->client), DEFERRED_CALLBACK_FIRED, 0, record->p1, record->p2);
        delete record;
    }
    // Only a live client has an m_delivery to restore; after destruction this member must not be
    // touched.
    if (guard.alive)
        m_delivery = guard.outer;
}
