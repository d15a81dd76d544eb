#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>

// A process the dialog started, watched from the thread pool so that the
// dialog's thread never blocks on it: when the process ends, a message is
// posted to a window. Stopping it (also by a new watch and by its
// destruction) unregisters the wait, waiting for a callback under way, and
// only then closes the process handle, so that nothing is posted afterwards
// and nothing is left open. UI thread only.
class ProcessEndWatch
{
public:
    ProcessEndWatch() = default;
    ProcessEndWatch(const ProcessEndWatch&) = delete;
    ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;

    // Takes the process handle; when its end cannot be watched, closes it
    // and returns false.
    bool watch(HANDLE process, HWND window, UINT message);
    void stop();
    // The watched process has ended (a posted message may be older than the
    // watch); its exit code in exitCode.
    bool ended(DWORD* exitCode) const;

private:
    struct ThreadPoolWaitTraits
    {
        using Value = HANDLE;
        static Value empty() { return nullptr; }
        static bool isEmpty(Value v) { return v == nullptr; }
        static void close(Value v) { UnregisterWaitEx(v, INVALID_HANDLE_VALUE); }
    };

    static void CALLBACK onEnded(void* watch, BOOLEAN timedOut);

    HWND m_window = nullptr;
    UINT m_message = 0;
    // Declared before its wait, which therefore goes first.
    ScopedHandle m_process;
    ScopedResource<ThreadPoolWaitTraits> m_wait;
};
