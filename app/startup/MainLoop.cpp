/*
 * Drives the UI thread by pumping the application object's messages, with a short sleep between
 * passes.
 */
#include "startup/MainLoop.h"

#include "api/application/api_application.h"

#include <windows.h>

namespace {

constexpr DWORD kPassSleepMs = 20;

}

void runMainLoop()
{
    for (;;) {
        // A missing application object ends the loop at once.
        if (KORRIN_API_APP == nullptr || KORRIN_API_APP->quitRequested() != 0)
            break;
        if (KORRIN_API_APP->pumpMessage() == 0)
            break;
        Sleep(kPassSleepMs);
    }
}
