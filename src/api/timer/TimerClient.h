#pragma once

#include "api/service/Dispatchable.h"
#include "base/Dependent.h"
#include "base/PtrList.h"
#include "base/TList.h"

#include <cstdint>

// The timer id reserved in every client for its deferred callbacks.
inline constexpr int DEFERREDCB_TIMERID = -2;

// The codes by which the timer service talks to a client.
class TimerClient : public Dispatchable
{
public:
    enum : int
    {
        TIMER_FIRED = 100,
        TICK_END_TARGET = 130,
        ON_TICK_END = 140,
        DEPENDENT_OBJECT = 150,
        SET_SKIPPED_TICKS = 160,
        SKIPPED_TICKS = 170,
        // Sent by the multiplexer; no client handles it.
        SET_ELAPSED = 180,
        QUEUE_DEFERRED_CALLBACK = 200,
        DEFERRED_CALLBACK_FIRED = 210,
        CLIENT_NAME = 220,
    };
};

// An object that receives timers and deferred callbacks on the UI thread.
// It owns no Windows timer: the timer service multiplexes all of them.
class TimerClientDI : public TimerClient, public DependentI
{
public:
    TimerClientDI() = default;
    // Drops the queued callbacks undelivered and removes every timer.
    ~TimerClientDI() override;
    TimerClientDI(const TimerClientDI&) = delete;
    TimerClientDI& operator=(const TimerClientDI&) = delete;

    int dispatch(int code, void* result, void** params, int count) override;

    // Sets (or resets) timer id to fire every delayMs; with fireNow onTimer
    // runs at once as well. 0 while the client is being destroyed.
    virtual int setTimer(int id, int delayMs, int fireNow = 0);
    virtual int killTimer(int id);
    virtual void onTimer(int id);
    virtual Dispatchable* tickEndTarget();
    virtual void onTickEnd();
    virtual Dependent* dependentObject();
    virtual void setSkippedTicks(int n);
    virtual int skippedTicks();
    virtual void setLastElapsed(int ms);
    virtual int lastElapsed();
    // Delivers (p1, p2) to deferredCallbackFired after at least delayMs, in
    // queue order with the other queued pairs. Queuing an equal pair again
    // moves it to the end, and every call restarts the wait of the queue.
    virtual void queueDeferredCallback(int p1, int p2, int delayMs);
    virtual int deferredCallbackFired(int p1, int p2);
    virtual const char* clientName();
    virtual void timerFired(int id);

    // The names some callers use for the same operations.
    int setClientTimer(int id, int delayMs, int fireNow = 0) { return setTimer(id, delayMs, fireNow); }
    int killClientTimer(int id) { return killTimer(id); }

    int queuedCallbackCount() const { return m_deferred.getNumItems(); }

protected:
    // Where deferredCallbackFired goes unless a client overrides it; answers 1.
    virtual int onDeferredCallback(int p1, int p2);

private:
    struct DeferredCallback
    {
        TimerClientDI* client;
        int p1;
        int p2;
    };

    // One per delivery of deferred callbacks that is running (deliveries nest
    // through modal loops); the destructor marks them all, so a client that
    // deletes itself in a callback is not called for the rest of the batch.
    struct DeliveryGuard
    {
        bool alive;
        DeliveryGuard* outer;
    };

    Dispatchable* asDispatchable() { return static_cast<TimerClient*>(this); }

    DeliveryGuard* m_delivery = nullptr;
    int m_skippedTicks = 0;
    int m_lastElapsed = 0;
    int m_dying = 0;
    PtrList<DeferredCallback> m_deferred;
    korrin::TList<int> m_timerIds;
};
