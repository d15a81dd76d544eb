/*
 * Connects the timer service's dispatch codes to the one MainTimerMultiplexer that a TimerApi
 * owns. timer_apiX::dispatch unpacks ADD_TIMER and REMOVE_TIMER into the virtual addTimer and
 * removeTimer, and TimerApi passes both straight on to its multiplexer. On destruction the
 * process-wide pointer is cleared first, then the multiplexer is shut down and deleted.
 */
#include "api/timer/TimerApi.h"

#include "api/timer/MainTimerMultiplexer.h"

// Stays null until something assigns a service; ~TimerApi resets it only while it still points at
// that instance.
timer_api* KORRIN_API_TIMER = nullptr;

// Answers 1 after a call and 0 when dispatchHasParams rejects the params of a known code or when
// the code is unknown, so a caller can tell an unhandled call apart.
int timer_apiX::dispatch(int code, void*, void** params, int count)
{
    switch (code) {
    case ADD_TIMER:
        if (!dispatchHasParams(params, count, 3))
            return 0;
        addTimer(dispatchParam<Dispatchable*>(params, 0), dispatchParam<int>(params, 1), dispatchParam<int>(params, 2));
        return 1;
    case REMOVE_TIMER:
        if (!dispatchHasParams(params, count, 2))
            return 0;
        removeTimer(dispatchParam<Dispatchable*>(params, 0), dispatchParam<int>(params, 1));
        return 1;
    default:
        return 0;
    }
}

TimerApi::TimerApi() : m_multiplexer(new MainTimerMultiplexer)
{
}

TimerApi::~TimerApi()
{
    // Clients reach the service through the process-wide pointer; once this
    // object is gone, that pointer must not lead here any more.
    if (KORRIN_API_TIMER == this)
        KORRIN_API_TIMER = nullptr;
    // Deletes every multiplexed timer and kills the thread timer, so no tick reaches the
    // multiplexer while it is being deleted.
    m_multiplexer->shutdown();
    delete m_multiplexer;
}

void TimerApi::addTimer(Dispatchable* client, int id, int delayMs)
{
    m_multiplexer->addTimer(client, id, delayMs);
}

void TimerApi::removeTimer(Dispatchable* client, int id)
{
    m_multiplexer->removeTimer(client, id);
}
