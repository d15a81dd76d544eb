#pragma once

#include <windows.h>

// The notices' timers: the flush and quiet-wait timers of the main window
// and the sensitive-content reminder of ClipboardUI (MainWindowMessages.h).
// They go through a sink, so that tests see which timer was set to what
// without waiting for it. The sink tells the reminder by its ClipboardUI
// timer id.
// The flush timer's delay after a notice was queued or dismissed.
inline constexpr UINT kNoticeFlushDelayMs = 1000;

class NoticeTimerSink
{
public:
    virtual ~NoticeTimerSink() = default;
    virtual void set(UINT_PTR id, UINT delayMs) = 0;
    virtual void kill(UINT_PTR id) = 0;
};

// Null puts the real timers back; returns the sink installed before.
NoticeTimerSink* setNoticeTimerSink(NoticeTimerSink* sink);
void setNoticeTimer(UINT_PTR id, UINT delayMs);
void killNoticeTimer(UINT_PTR id);
