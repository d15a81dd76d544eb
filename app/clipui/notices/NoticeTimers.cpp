#include "clipui/notices/NoticeTimers.h"

#include "api/timer/TimerClient.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/notices/Notices.h"

namespace {

// The reminder repeats for as long as sensitive text stays on the
// clipboard, on the framework's timers like the shell's other object timers.
class SensitiveReminderClient : public TimerClientDI
{
public:
    void onTimer(int id) override
    {
        if (id == static_cast<int>(kSensitiveReminderTimer))
            onSensitiveReminderTimer();
        else
            TimerClientDI::onTimer(id);
    }
};

SensitiveReminderClient& reminderClient()
{
    static SensitiveReminderClient client;
    return client;
}

class RealNoticeTimers : public NoticeTimerSink
{
public:
    void set(UINT_PTR id, UINT delayMs) override
    {
        if (id == kSensitiveReminderTimer)
            reminderClient().setClientTimer(static_cast<int>(id), static_cast<int>(delayMs));
        else if (g_hwnd != nullptr)
            SetTimer(g_hwnd, id, delayMs, nullptr);
    }

    void kill(UINT_PTR id) override
    {
        if (id == kSensitiveReminderTimer)
            reminderClient().killClientTimer(static_cast<int>(id));
        else if (g_hwnd != nullptr)
            KillTimer(g_hwnd, id);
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
