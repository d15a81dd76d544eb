#pragma once

#include "base/PtrList.h"
#include "base/SortedPtrList.h"

#include <windows.h>

// Told of every multiplexed timer that fires.
class TimerMultiplexerClient
{
public:
    // skipped: whole periods the timer was late by; elapsed: ms since it
    // last fired.
    virtual void onMultiplexedTimer(void* data, int skipped, int elapsed) = 0;

protected:
    ~TimerMultiplexerClient() = default;
};

struct MultiplexedTimer
{
    int delay;
    void* payload;
    DWORD nextDue = 0;
    int firedThisPass = 0;
    float fraction = 0.0f;
    DWORD lastFire = 0;
    DWORD lastElapsed = 0;
};

int compareMultiplexedTimers(const MultiplexedTimer* a, const MultiplexedTimer* b);
int compareMultiplexedTimerAddress(const MultiplexedTimer* key, const MultiplexedTimer* item);

// Serves any number of timers from one thread timer of 50 ms. Short timers
// (under 5000 ms) sit in 100 slices, one visited per tick, and are placed as
// far ahead as the measured tick rate says their period reaches; long timers
// sit in a list checked every fourth tick. A timer that comes due late fires
// once and carries the periods it missed as its skipped count.
class TimerMultiplexer
{
public:
    static constexpr int kResolution = 50;
    static constexpr int kLongTimerMs = 5000;

    TimerMultiplexer();
    virtual ~TimerMultiplexer();
    TimerMultiplexer(const TimerMultiplexer&) = delete;
    TimerMultiplexer& operator=(const TimerMultiplexer&) = delete;

    virtual void setClient(TimerMultiplexerClient* receiver);
    // One WM_TIMER of the thread timer.
    virtual void onMultiplexerTick();
    virtual void addMultiplexedTimer(int delayMs, void* payload);
    virtual void removeMultiplexedTimer(void* payload);
    virtual void setResolutionField(int ms);
    // Deletes every timer and stops the thread timer.
    virtual void shutdown();
    virtual int shortTimerCount();
    virtual int longTimerCount();

    float rate() const { return m_rate; }

protected:
    // Arms the thread timer, builds the slices: the multiplexer is live
    // from here on.
    void startTicking();

private:
    void resolutionCheck(DWORD now, bool force = false);
    void armThreadTimer(int ms);
    void disarmThreadTimer();
    void rebuildSlices();
    void placeShortTimer(MultiplexedTimer* timer);
    PtrList<MultiplexedTimer>* slice(int n);
    void runCurrentSlice(DWORD now);
    void fireShortTimer(MultiplexedTimer* timer, DWORD previousFire, DWORD now);
    void runLongTimers(DWORD now);
    void deleteTimers();

    TimerMultiplexerClient* m_receiver = nullptr;
    int m_resolution = -1;
    DWORD m_lastResolutionCheck = 0;
    int m_armed = 0;
    UINT_PTR m_timerId = 0;
    int m_currentSlice = 0;
    int m_sliceCount = 0;
    int m_tickDone = 0;
    int m_firstTick = 1;
    float m_rate = 0.5f;
    DWORD m_lastTick = 0;
    int m_accumulated = 0;
    DWORD m_tickCount = 0;
    PtrList<PtrList<MultiplexedTimer>> m_slices;
    SortedPtrList<MultiplexedTimer, compareMultiplexedTimers, compareMultiplexedTimerAddress> m_shortTimers;
    PtrList<MultiplexedTimer> m_longTimers;
    MultiplexedTimer* m_currentTimer = nullptr;
};
