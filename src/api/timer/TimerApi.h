/*
 * Splits the service in two: timer_apiX decodes dispatched codes into two pure virtual calls, and
 * TimerApi implements them on the multiplexer it creates and deletes.
 */
#pragma once

#include "api/timer/timer_api.h"

class MainTimerMultiplexer;

class timer_apiX : public timer_api
{
public:
    // Returns 1 when it ran a call and 0 for an unknown code or rejected params.
    int dispatch(int code, void* result, void** params, int count) override;

    virtual void addTimer(Dispatchable* client, int id, int delayMs) = 0;
    virtual void removeTimer(Dispatchable* client, int id) = 0;
};

// The timer service object; it owns the one multiplexer.
class TimerApi : public timer_apiX
{
public:
    TimerApi();
    virtual ~TimerApi();
    TimerApi(const TimerApi&) = delete;
    TimerApi& operator=(const TimerApi&) = delete;

    void addTimer(Dispatchable* client, int id, int delayMs) override;
    void removeTimer(Dispatchable* client, int id) override;

    MainTimerMultiplexer* multiplexer() const { return m_multiplexer; }

private:
    // Owned: created in the constructor, deleted in the destructor; copying is deleted so it is
    // never deleted twice.
    MainTimerMultiplexer* m_multiplexer;
};
