/*
 * Starts a replacement instance and lets the current one quit, with a test seam checked first. A
 * new instance can wait here until the old main window is gone. restartApplication posts MSG_QUIT
 * only after the launch succeeded.
 */
#include "clipui/RestartApplication.h"

#include "base/ConsoleLog.h"
#include "base/ShellFunctions.h"
#include "base/SystemFolders.h"
#include "base/string/EncodedStr.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MainWindowTitle.h"
#include "datafolder/ProgramFolder.h"

#include <windows.h>

namespace {

constexpr unsigned kPollMs = 50;

RestartApplicationFn g_restartSeam = nullptr;

bool previousInstanceRunning()
{
    EncodedStr title(getMainWindowTitle());
    // Matches by class and by this instance's title, so a window with another title does not
    // count.
    return FindWindowW(L"" QUIBO_CLASS, title.wideOrDefault(L"")) != nullptr;
}

}

RestartApplicationFn setRestartApplicationSeam(RestartApplicationFn restart)
{
    const RestartApplicationFn previous = g_restartSeam;
    g_restartSeam = restart;
    return previous;
}

bool restartApplication()
{
    if (g_restartSeam != nullptr)
        return g_restartSeam();
    String programFile;
    if (!getModulePath(nullptr, programFile) || programFile.isEmpty()) {
        consoleLog("Quibo restart failed because its module path was unavailable", CONSOLE_ERROR, "quibo");
        return false;
    }

    const char* parameters = g_portable ? "-p -restart" : "-restart";
    const INT_PTR result = shellExecute(nullptr, nullptr, programFile.getValue(), parameters, g_baseFolder.getValue(), SW_SHOWNORMAL);
    // As with ShellExecute, results above 32 mean success; 32 or less is an error, which is logged
    // with its value.
    if (result > 32) {
        PostMessageW(g_hwnd, MSG_QUIT, 0, 0);
        return true;
    }
    consoleLog(StringPrintf("Quibo restart failed (ShellExecute=%d); plugin removal will apply on the next manual start",
                            static_cast<int>(result))
                   .getValue(),
               CONSOLE_ERROR, "quibo");
    return false;
}

int restartApplicationNoResult()
{
    restartApplication();
    return 0;
}

bool waitForPreviousInstance(unsigned timeoutMs)
{
    const DWORD start = GetTickCount();
    while (previousInstanceRunning()) {
        // The unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
        if (GetTickCount() - start >= timeoutMs)
            return false;
        // With a timeout of 0, the first pass returns false while the window exists.
        Sleep(kPollMs);
    }
    return true;
}
