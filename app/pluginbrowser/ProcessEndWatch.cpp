/*
 * Registers a one-shot thread-pool wait on a process handle it has taken; the wait's callback
 * posts the stored message, with zero parameters, to the stored window.
 */
#include "pluginbrowser/ProcessEndWatch.h"

bool ProcessEndWatch::watch(HANDLE process, HWND window, UINT message)
{
    // Ends any earlier wait before the fields change, so its callback cannot read them while they
    // are being replaced.
    stop();
    m_process.reset(process);
    m_window = window;
    m_message = message;
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, process, onEnded, this, INFINITE, WT_EXECUTEONLYONCE)) {
        m_process.reset();
        return false;
    }
    m_wait.reset(wait);
    return true;
}

void ProcessEndWatch::stop()
{
    m_wait.reset();
    m_process.reset();
}

bool ProcessEndWatch::ended(DWORD* exitCode) const
{
    return m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_OBJECT_0 &&
           GetExitCodeProcess(m_process.get(), exitCode);
}

void CALLBACK ProcessEndWatch::onEnded(void* watch, BOOLEAN)
{
    const ProcessEndWatch* self = static_cast<const ProcessEndWatch*>(watch);
    PostMessageW(self->m_window, self->m_message, 0, 0);
}
