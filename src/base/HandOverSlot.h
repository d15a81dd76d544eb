#pragma once

#include <windows.h>

// Where a worker thread leaves its finished job for the UI thread: the
// worker puts the job in and posts a message; the message's handler takes
// it out. The message carries no pointer, so one that another program posts
// finds the slot empty, and the worker never touches the job once it is in
// (the handler may free it at once).
//
// Meant for a global of the module that owns the job. Its lock is never torn
// down, so a worker that hands over while the program ends finds it intact.
template <class Job>
class HandOverSlot
{
public:
    HandOverSlot() { InitializeCriticalSection(&m_lock); }
    HandOverSlot(const HandOverSlot&) = delete;
    HandOverSlot& operator=(const HandOverSlot&) = delete;

    // From the worker, its last use of the job; false when the message could
    // not be posted (the job then waits for the next take).
    bool handOver(Job* job, HWND window, UINT message, WPARAM wParam)
    {
        EnterCriticalSection(&m_lock);
        m_job = job;
        LeaveCriticalSection(&m_lock);
        return window != nullptr && PostMessageW(window, message, wParam, 0) != FALSE;
    }

    // From the message's handler: the finished job, or null when none waits.
    Job* take()
    {
        EnterCriticalSection(&m_lock);
        Job* job = m_job;
        m_job = nullptr;
        LeaveCriticalSection(&m_lock);
        return job;
    }

private:
    CRITICAL_SECTION m_lock;
    Job* m_job = nullptr;
};
