#pragma once

#include <windows.h>

// The thread that holds the low-level keyboard hook. A low-level hook is
// called on the thread that installed it, through that thread's message
// loop, and Windows drops it when a call takes too long; so it gets a thread
// of its own at the highest priority that does nothing else. At most one per
// process; started, checked and stopped from the UI thread.

// Re-installs the hook (WH_KEYBOARD_LL), posted to the hook thread: Windows
// removes a hook silently after it timed out, and a fresh one is cheap.
inline constexpr UINT kReinstallHookMessage = 0x804C;
// How long starting waits for the hook, and stopping for the thread.
inline constexpr DWORD kHookThreadWaitMs = 5000;

// Installs and removes the hook; called on the hook thread. Tests install
// one that fails or counts.
class KeyboardHookInstaller
{
public:
    virtual ~KeyboardHookInstaller() = default;
    // The hook, or null when it could not be installed.
    virtual HHOOK install(HOOKPROC procedure, HINSTANCE module) = 0;
    virtual void uninstall(HHOOK hook) = 0;
};

// Null puts the system's installer back; returns the one installed before
// (null for the system's).
KeyboardHookInstaller* setKeyboardHookInstaller(KeyboardHookInstaller* installer);

// Starts the thread and waits up to kHookThreadWaitMs for its hook; true
// when it is installed. On failure the thread is stopped.
bool startHookThread(HOOKPROC procedure);
// Posts WM_QUIT to the thread and waits up to kHookThreadWaitMs for it to
// end; true when it ended (or there was none). The handle goes either way.
bool stopHookThread();
// A thread was started and has not been stopped or cleaned up.
bool hookThreadStarted();
// A started thread has ended on its own (its hook could not be re-installed,
// or someone posted it WM_QUIT).
bool hookThreadEnded();
// Forgets a thread that ended on its own.
void cleanUpEndedHookThread();
// Asks a running thread to re-install its hook.
void reinstallHook();
// The running thread's id, 0 when none.
DWORD hookThreadId();
