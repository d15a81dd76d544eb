/*
 * Attaches this thread's input to the foreground window's thread for the two foreground calls and
 * detaches afterwards; with no foreground window, or one on this thread, nothing is attached.
 */
#include "wnd/ForegroundWindow.h"

void bringWindowToForeground(HWND window)
{
    const DWORD thisThread = GetCurrentThreadId();
    HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : thisThread;
    const bool attached = foregroundThread != thisThread && AttachThreadInput(thisThread, foregroundThread, TRUE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    if (attached)
        AttachThreadInput(thisThread, foregroundThread, FALSE);
}
