#pragma once

#include "api/service/Dispatchable.h"

// The timer service: every timer of every TimerClient is multiplexed onto
// one thread timer of the UI thread.
class timer_api : public Dispatchable
{
public:
    enum : int
    {
        ADD_TIMER = 0,
        REMOVE_TIMER = 10,
    };

    // Setting a timer first removes the client's timer of the same id.
    void addTimer(Dispatchable* client, int id, int delayMs) { dispatchCallNoResult(this, ADD_TIMER, client, id, delayMs); }
    // id -1 removes every timer of the client.
    void removeTimer(Dispatchable* client, int id) { dispatchCallNoResult(this, REMOVE_TIMER, client, id); }
};

// The timer service of the process, null outside a framework run. It is
// cleared before the service goes, so no client can reach a deleted one.
extern timer_api* KORRIN_API_TIMER;
