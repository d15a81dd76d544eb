#pragma once

#include "api/service/Dispatchable.h"
#include "api/timer/TimerMultiplexer.h"
#include "base/Dependent.h"
#include "base/string/String.h"

// One timer of one client.
struct VirtualTimer
{
    Dispatchable* client;
    Dispatchable* tickEndTarget;
    Dependent* dependent;
    Dependent* targetDependent;
    String name;
    int id;
};

int compareTickEndTargets(const Dispatchable* a, const Dispatchable* b);

// The multiplexer of the timer service: it turns multiplexed timers into
// calls of TimerClient codes. It watches the Dependent part of every client
// (and of its tick-end target), so that the timers of an object that is
// deleted are dropped before anything could call it.
class MainTimerMultiplexer : public TimerMultiplexer, public TimerMultiplexerClient, public DependentViewerI
{
public:
    MainTimerMultiplexer();
    ~MainTimerMultiplexer() override;

    void onMultiplexerTick() override;
    void onMultiplexedTimer(void* data, int skipped, int elapsed) override;

    virtual void addTimer(Dispatchable* client, int id, int delayMs);
    // id -1 removes every timer of the client.
    virtual void removeTimer(Dispatchable* client, int id);

    int onDependentDeleted(Dependent* dependent) override;

    int virtualTimerCount() const { return m_timers.getNumItems(); }

private:
    bool dependentInUse(const Dependent* dependent) const;

    PtrList<VirtualTimer> m_timers;
    SortedPtrList<Dispatchable, compareTickEndTargets, compareTickEndTargets> m_tickEndTargets;
};
