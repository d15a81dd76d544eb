/*
 * Sends notice timer requests to a replaceable sink, which defaults to real timers. The
 * sensitive-content reminder goes to the bound ClipboardUI's client timer, and every other id to a
 * Win32 timer on the main window. Tests install their own sink and put the previous one back using
 * the value returned.
 */
#include "clipui/notices/NoticeTimers.h"

#include "clipui/BoundClipboardUI.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"

namespace {

class RealNoticeTimers : public NoticeTimerSink
{
public:
    void set(UINT_PTR id, UINT delayMs) override
    {
        // Without a bound ClipboardUI or a main window, the request is dropped silently.
        if (id == kSensitiveReminderTimer) {
            if (ClipboardUI* ui = boundClipboardUI())
                ui->setClientTimer(kSensitiveReminderTimer, static_cast<int>(delayMs));
        } else if (g_hwnd != nullptr) {
            // SetTimer with an id already set on the same window replaces that timer, so rearming
            // restarts the delay.
            SetTimer(g_hwnd, id, delayMs, nullptr);
        }
    }

    void kill(UINT_PTR id) override
    {
        if (id == kSensitiveReminderTimer) {
            if (ClipboardUI* ui = boundClipboardUI())
                ui->killClientTimer(kSensitiveReminderTimer);
        } else if (g_hwnd != nullptr) {
            KillTimer(g_hwnd, id);
        }
    }
};

RealNoticeTimers g_realNoticeTimers;
NoticeTimerSink* g_noticeTimerSink = nullptr;

NoticeTimerSink& sink()
{
    return g_noticeTimerSink != nullptr ? *g_noticeTimerSink : g_realNoticeTimers;
}

}

NoticeTimerSink* setNoticeTimerSink(NoticeTimerSink* newSink)
{
    NoticeTimerSink* previous = g_noticeTimerSink;
    g_noticeTimerSink = newSink;
    return previous;
}

void setNoticeTimer(UINT_PTR id, UINT delayMs)
{
    sink().set(id, delayMs);
}

void killNoticeTimer(UINT_PTR id)
{
    sink().kill(id);
}
