#include "cliphost/services/NoticeCodes.h"

#include "clipui/notices/Notices.h"
#include "wnd/notify/NotificationManager.h"

#include <map>
#include <memory>
#include <new>

namespace {

// One action button of a plug-in's progress notification, the shell's
// context for it.
struct PluginNoticeAction
{
    // The "Cancel" of code 850, whose callback is told the id alone.
    bool isCancel = false;
    PluginNoticeCallback cancel = nullptr;
    PluginNoticeActionCallback callback = nullptr;
    void* context = nullptr;
};

// What the shell's record-based callbacks need to reach the plug-in. The
// id is the record's: the shell hands it out, and a queued notice only gets
// its record when it shows.
struct PluginNotice
{
    PluginNoticeCallback click = nullptr;
    void* context = nullptr;
    PluginNoticeAction actions[kMaxNotificationActions];
};

bool isQueued(uint32_t id)
{
    for (int i = 0; i < queuedNoticeCount(); ++i) {
        if (queuedNoticeAt(i, nullptr, nullptr) == id)
            return true;
    }
    return false;
}

// The plug-ins' notifications by id. A notice lives while its notification
// is on screen, collapsed or waiting in the shell's queue: the shell holds a
// pointer to it until then.
class PluginNotices
{
public:
    // Forgets the notices whose notifications are gone. The one whose
    // callback may be running now is not among them, since a callback runs
    // while its notification is live.
    void forgetEnded()
    {
        for (auto it = m_notices.begin(); it != m_notices.end();) {
            const bool live = g_notificationManager != nullptr && g_notificationManager->exists(it->first);
            if (!live && !isQueued(it->first))
                it = m_notices.erase(it);
            else
                ++it;
        }
    }

    // Keeps a notice under the id the shell gave its notification; 0 (the
    // shell's failure) leaves nothing behind.
    int keep(uint32_t id, std::unique_ptr<PluginNotice> notice)
    {
        if (id == 0)
            return 0;
        m_notices[id] = std::move(notice);
        return static_cast<int>(id);
    }

    // Only the plug-ins' own notifications: a plug-in cannot reach the
    // program's notices by guessing their ids.
    PluginNotice* find(int id)
    {
        auto it = m_notices.find(static_cast<uint32_t>(id));
        return it != m_notices.end() ? it->second.get() : nullptr;
    }

private:
    std::map<uint32_t, std::unique_ptr<PluginNotice>> m_notices;
};

PluginNotices& pluginNotices()
{
    static PluginNotices notices;
    return notices;
}

// The callbacks read what they need before calling the plug-in, which may
// close its notification and open another meanwhile.
int noticeClicked(void* context, NotificationRecord* record)
{
    const auto* notice = static_cast<const PluginNotice*>(context);
    const PluginNoticeCallback click = notice->click;
    void* const clickContext = notice->context;
    return click != nullptr ? click(clickContext, static_cast<int>(record->id)) : 0;
}

int noticeActionPressed(void* context, NotificationRecord* record, int index)
{
    const PluginNoticeAction action = *static_cast<const PluginNoticeAction*>(context);
    const int id = static_cast<int>(record->id);
    if (action.isCancel)
        return action.cancel != nullptr ? action.cancel(action.context, id) : 1;
    return action.callback != nullptr ? action.callback(action.context, id, index) : 0;
}

}

void showNoticeForPlugin(const char* title, const char* text)
{
    showNoticeExForPlugin(title, text, 0, nullptr, nullptr, nullptr);
}

int showNoticeExForPlugin(const char* title, const char* text, int severity, PluginNoticeCallback click,
                          void* context, HWND)
{
    PluginNotices& notices = pluginNotices();
    notices.forgetEnded();
    std::unique_ptr<PluginNotice> notice(new (std::nothrow) PluginNotice);
    if (notice == nullptr)
        return 0;
    notice->click = click;
    notice->context = context;
    // Shown now, or queued while the screen is full; a negative severity
    // shows as information like any other outside 0 to 3.
    const uint32_t id = showNotification(title, text, static_cast<uint32_t>(severity),
                                         click != nullptr ? noticeClicked : nullptr, nullptr, notice.get());
    return notices.keep(id, std::move(notice));
}

void closeNoticeForPlugin(int id)
{
    if (pluginNotices().find(id) != nullptr)
        closeNotice(static_cast<uint32_t>(id));
}

int showProgressForPlugin(const char* title, const char* text, int percent, PluginNoticeCallback cancel,
                          void* context)
{
    PluginNotices& notices = pluginNotices();
    notices.forgetEnded();
    std::unique_ptr<PluginNotice> notice(new (std::nothrow) PluginNotice);
    if (notice == nullptr)
        return 0;
    PluginNoticeAction& action = notice->actions[0];
    action.isCancel = true;
    action.cancel = cancel;
    action.context = context;
    // Without a cancel callback the "Cancel" still closes the notification.
    const uint32_t id = showProgressNotification(title, text, percent, noticeActionPressed, &action);
    return notices.keep(id, std::move(notice));
}

void updateProgressForPlugin(int id, const char* text, int percent)
{
    if (pluginNotices().find(id) != nullptr)
        updateProgressNotification(static_cast<uint32_t>(id), text, percent);
}

int addNoticeActionForPlugin(int id, const char* label, PluginNoticeActionCallback callback, void* context)
{
    PluginNotice* notice = pluginNotices().find(id);
    if (notice == nullptr || g_notificationManager == nullptr)
        return 0;
    // The action takes the slot of its button, so that the shell's record
    // and the plug-in's notice count the same actions.
    const NotificationRecord* record = g_notificationManager->find(static_cast<uint32_t>(id));
    if (record == nullptr || record->kind != kNotificationProgress || record->actionCount >= kMaxNotificationActions)
        return 0;
    PluginNoticeAction& slot = notice->actions[record->actionCount];
    slot = PluginNoticeAction{false, nullptr, callback, context};
    return addProgressNotificationAction(static_cast<uint32_t>(id), label, noticeActionPressed, &slot) ? 1 : 0;
}

void clearNoticeActionsForPlugin(int id)
{
    if (pluginNotices().find(id) != nullptr)
        clearProgressNotificationActions(static_cast<uint32_t>(id));
}
