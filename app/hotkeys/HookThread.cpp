/*
 * Runs the low-level keyboard hook on its own thread and controls that thread from the UI thread.
 * startHookThread hands the hook procedure to the thread in a heap HookThreadStart and waits on an
 * auto-reset event for the install result. The thread then loops on GetMessageA, swapping its hook
 * on kReinstallHookMessage and removing it on WM_QUIT or an error. stopHookThread posts WM_QUIT
 * and waits for the thread to end. The installer in use is read through an atomic pointer and
 * falls back to the system one.
 */
#include "hotkeys/HookThread.h"

#include "base/ScopedHandles.h"

#include <atomic>

namespace {

class SystemKeyboardHookInstaller : public KeyboardHookInstaller
{
public:
    HHOOK install(HOOKPROC procedure, HINSTANCE module) override
    {
        return SetWindowsHookExA(WH_KEYBOARD_LL, procedure, module, 0);
    }
    void uninstall(HHOOK hook) override { UnhookWindowsHookEx(hook); }
};

SystemKeyboardHookInstaller g_systemHookInstaller;
std::atomic<KeyboardHookInstaller*> g_hookInstaller{nullptr};

KeyboardHookInstaller& hookInstaller()
{
    KeyboardHookInstaller* installed = g_hookInstaller.load();
    return installed != nullptr ? *installed : g_systemHookInstaller;
}

struct HookThreadStart
{
    HOOKPROC procedure = nullptr;
    HANDLE ready = nullptr;
    std::atomic<bool> installed{false};
};

// UI thread only.
ScopedHandle g_hookThread;
DWORD g_hookThreadId = 0;

DWORD WINAPI hookThreadMain(void* parameter)
{
    HookThreadStart* start = static_cast<HookThreadStart*>(parameter);
    const HOOKPROC procedure = start->procedure;
    const HINSTANCE module = GetModuleHandleW(nullptr);
    MSG message;
    // The queue must exist before the starter can post WM_QUIT to it.
    PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    HHOOK hook = hookInstaller().install(procedure, module);
    // Written before SetEvent, so the starter sees it once its wait returns; after SetEvent the
    // thread no longer touches start.
    start->installed = hook != nullptr;
    // The starter may free start once this is set.
    SetEvent(start->ready);

    while (hook != nullptr) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            hookInstaller().uninstall(hook);
            break;
        }
        if (message.message == kReinstallHookMessage) {
            hookInstaller().uninstall(hook);
            // A failed re-install leaves hook null, so the loop ends and the thread exits, which
            // hookThreadEnded then reports.
            hook = hookInstaller().install(procedure, module);
        }
    }
    return 0;
}

bool threadHasEnded(HANDLE thread)
{
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

}

KeyboardHookInstaller* setKeyboardHookInstaller(KeyboardHookInstaller* installer)
{
    return g_hookInstaller.exchange(installer);
}

bool startHookThread(HOOKPROC procedure)
{
    // An existing thread counts as success without its hook being checked.
    if (g_hookThread)
        return true;
    // On the heap: a thread that does not answer in time may still write it
    // after this call returned.
    auto* start = new HookThreadStart;
    start->procedure = procedure;
    start->ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (start->ready == nullptr) {
        delete start;
        return false;
    }
    DWORD id = 0;
    g_hookThread.reset(CreateThread(nullptr, 0, hookThreadMain, start, 0, &id));
    if (!g_hookThread) {
        CloseHandle(start->ready);
        delete start;
        return false;
    }
    g_hookThreadId = id;
    SetThreadPriority(g_hookThread.get(), THREAD_PRIORITY_HIGHEST);

    const bool signalled = WaitForSingleObject(start->ready, kHookThreadWaitMs) == WAIT_OBJECT_0;
    if (signalled && start->installed) {
        CloseHandle(start->ready);
        delete start;
        return true;
    }
    // A thread that never answered may still touch start, so it stays
    // unless the thread is known to have ended.
    if (stopHookThread() || signalled) {
        CloseHandle(start->ready);
        delete start;
    }
    return false;
}

bool stopHookThread()
{
    if (!g_hookThread)
        return true;
    const DWORD started = GetTickCount();
    // Posting fails while the thread has no message queue yet, so it retries every 10 ms until the
    // thread ends or the wait limit passes; the unsigned tick subtraction survives wrap-around.
    while (PostThreadMessageA(g_hookThreadId, WM_QUIT, 0, 0) == FALSE) {
        if (WaitForSingleObject(g_hookThread.get(), 10) == WAIT_OBJECT_0 || GetTickCount() - started >= kHookThreadWaitMs)
            break;
    }
    const bool ended = WaitForSingleObject(g_hookThread.get(), kHookThreadWaitMs) == WAIT_OBJECT_0;
    g_hookThread.reset();
    g_hookThreadId = 0;
    return ended;
}

bool hookThreadStarted()
{
    return static_cast<bool>(g_hookThread);
}

bool hookThreadEnded()
{
    return g_hookThread && threadHasEnded(g_hookThread.get());
}

void cleanUpEndedHookThread()
{
    if (!hookThreadEnded())
        return;
    g_hookThread.reset();
    g_hookThreadId = 0;
}

void reinstallHook()
{
    if (g_hookThread)
        PostThreadMessageA(g_hookThreadId, kReinstallHookMessage, 0, 0);
}

DWORD hookThreadId()
{
    return g_hookThreadId;
}
