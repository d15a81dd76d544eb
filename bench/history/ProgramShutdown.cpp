#include "history/ProgramShutdown.h"

#include "fixtures/InstanceWireValues.h"
#include "fixtures/QuiboProcess.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "support/Bench.h"

#include <windows.h>

namespace {

constexpr DWORD kStartMs = 120000;
constexpr DWORD kExitMs = 120000;
// Start-up leaves work to timers (the deferred entry work among them); a
// user quits some time after the start, not in the middle of it.
constexpr DWORD kSettleMs = 2000;

}

double programShutdownMilliseconds(const std::string& dataFolder)
{
    // The program's own folder is its data folder when it runs with "-p".
    const std::string program = dataFolder + "\\quibo.exe";
    CopyFileW(toWide(testProgramFolder() + "\\quibo.exe").c_str(), toWide(program).c_str(), TRUE);

    QuiboProcess run(program);
    if (!run.start("-p"))
        return -1;
    const HWND window = run.waitForMainWindow("QUIBO_MAIN [P:" + dataFolder + "]", kStartMs);
    DWORD_PTR answer = 0;
    // Answered once the main loop takes messages, when start-up is done.
    if (window == nullptr || SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kStartMs, &answer) == 0)
        return -1;
    Sleep(kSettleMs);

    DWORD exitCode = 0;
    bool ended = false;
    const double milliseconds = millisecondsOf([&] {
        PostMessageW(window, kQuitMessage, 0, 0);
        ended = run.waitForExit(kExitMs, &exitCode);
    });
    return ended ? milliseconds : -1;
}
