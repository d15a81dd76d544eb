#pragma once

#include "api/application/api_application.h"
#include "api/timer/TimerClient.h"

#include <windows.h>

#include <string>
#include <vector>

// Runs the main loop's pump step (one message at a time, as the program
// does) for about ms milliseconds.
inline void pumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (KORRIN_API_APP != nullptr)
            KORRIN_API_APP->pumpMessage();
        Sleep(2);
    }
}

// Pumps until done() holds or ms pass; answers done().
template <class Done>
bool pumpUntil(Done done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) {
        if (KORRIN_API_APP != nullptr)
            KORRIN_API_APP->pumpMessage();
        Sleep(2);
    }
    return done();
}

// A timer client that records what it hears, with the tick count of each.
class RecordingClient : public TimerClientDI
{
public:
    struct Event
    {
        int id;
        int p1;
        int p2;
        int skipped;
        int run;
        DWORD at;
    };

    void onTimer(int id) override
    {
        if (id == DEFERREDCB_TIMERID)
            ++deferredRuns;
        else
            timers.push_back({id, 0, 0, skippedTicks(), deferredRuns, GetTickCount()});
    }

    int deferredCallbackFired(int p1, int p2) override
    {
        callbacks.push_back({DEFERREDCB_TIMERID, p1, p2, 0, deferredRuns, GetTickCount()});
        if (onCallback)
            onCallback(this, p1, p2);
        return 1;
    }

    const char* clientName() override { return "recording client"; }

    int timersOf(int id) const
    {
        int n = 0;
        for (const Event& e : timers)
            n += e.id == id ? 1 : 0;
        return n;
    }

    std::vector<Event> timers;
    std::vector<Event> callbacks;
    int deferredRuns = 0;
    void (*onCallback)(RecordingClient*, int, int) = nullptr;
};
