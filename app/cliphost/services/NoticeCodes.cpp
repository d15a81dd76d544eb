#include "cliphost/services/NoticeCodes.h"

#include "clipui/notices/Notices.h"
#include "wnd/notify/NotificationManager.h"

#include <map>
#include <memory>

namespace {

// The first id of the plug-ins' notifications: the program's notices use
// their small kind numbers.
constexpr uint32_t kFirstPluginNoticeId = 0x10000;
constexpr uint32_t kLastPluginNoticeId = 0x7FFFFFFF;

struct PluginNotice;

// One action button of a plug-in's progress notification, the manager's
// context for it.
struct PluginNoticeAction
{
    PluginNotice* notice = nullptr;
    // The "Cancel" of code 850, whose callback is told the id alone.
    bool isCancel = false;
    PluginNoticeCallback cancel = nullptr;
    PluginNoticeActionCallback callback = nullptr;
    void* context = nullptr;
};

// What the manager's record-based callbacks need to reach the plug-in.
struct PluginNotice
{
    int id = 0;
    PluginNoticeCallback click = nullptr;
    void* context = nullptr;
    PluginNoticeAction actions[kMaxNotificationActions];
};

class PluginNotices
{
public:
    NotificationManager* manager()
    {
        // A manager made anew (tests, a restart of the shell) knows none of
        // the notices of the one before.
        if (g_notificationManager != m_manager) {
            m_notices.clear();
            m_manager = g_notificationManager;
        }
        return m_manager;
    }

    // A notice for a new notification: its id is free in the manager. The
    // notices of notifications that are gone go first; the one whose
    // callback may be running now is not among them, since a callback runs
    // while its notification is live.
    PluginNotice* create()
    {
        NotificationManager* notifications = manager();
        for (auto it = m_notices.begin(); it != m_notices.end();) {
            if (!notifications->exists(static_cast<uint32_t>(it->first)))
                it = m_notices.erase(it);
            else
                ++it;
        }
        uint32_t id = m_nextId;
        while (m_notices.count(static_cast<int>(id)) != 0 || notifications->exists(id))
            id = id >= kLastPluginNoticeId ? kFirstPluginNoticeId : id + 1;
        m_nextId = id >= kLastPluginNoticeId ? kFirstPluginNoticeId : id + 1;
        auto notice = std::make_unique<PluginNotice>();
        notice->id = static_cast<int>(id);
        PluginNotice* created = notice.get();
        m_notices[created->id] = std::move(notice);
        return created;
    }

    PluginNotice* find(int id)
    {
        manager();
        auto it = m_notices.find(id);
        return it != m_notices.end() ? it->second.get() : nullptr;
    }

    void drop(int id) { m_notices.erase(id); }

private:
    NotificationManager* m_manager = nullptr;
    std::map<int, std::unique_ptr<PluginNotice>> m_notices;
    uint32_t m_nextId = kFirstPluginNoticeId;
};

PluginNotices& pluginNotices()
{
    static PluginNotices notices;
    return notices;
}

// The callbacks read what they need before calling the plug-in, which may
// close its notification and open another meanwhile.
int noticeClicked(void* context, NotificationRecord*)
{
    const auto* notice = static_cast<const PluginNotice*>(context);
    const PluginNoticeCallback click = notice->click;
    void* const clickContext = notice->context;
    const int id = notice->id;
    return click != nullptr ? click(clickContext, id) : 0;
}

int noticeActionPressed(void* context, NotificationRecord*, int index)
{
    const auto* action = static_cast<const PluginNoticeAction*>(context);
    const PluginNoticeAction copy = *action;
    const int id = action->notice->id;
    if (copy.isCancel)
        return copy.cancel != nullptr ? copy.cancel(copy.context, id) : 1;
    return copy.callback != nullptr ? copy.callback(copy.context, id, index) : 0;
}

uint32_t shownSeverity(int severity)
{
    return severity >= 0 && severity <= 3 ? static_cast<uint32_t>(severity) : kSeverityInformation;
}

// A queued notice of the id goes too. The shell's notice queue, which keeps
// notices the full screen refused, belongs to the tray's notices; until it
// exists no plug-in notice waits in it.
void dropQueuedNotice(int) {}

}

void showNoticeForPlugin(const char* title, const char* text)
{
    showNoticeExForPlugin(title, text, 0, nullptr, nullptr, nullptr);
}

int showNoticeExForPlugin(const char* title, const char* text, int severity, PluginNoticeCallback click,
                          void* context, HWND)
{
    PluginNotices& notices = pluginNotices();
    NotificationManager* manager = notices.manager();
    if (manager == nullptr)
        return 0;
    PluginNotice* notice = notices.create();
    notice->click = click;
    notice->context = context;
    const int shown = manager->addOrUpdate(static_cast<uint32_t>(notice->id), title != nullptr ? title : "",
                                           text != nullptr ? text : "", shownSeverity(severity), kNotificationPlain,
                                           click != nullptr ? noticeClicked : nullptr, nullptr, notice, nullptr, 0);
    if (shown == 0) {
        notices.drop(notice->id);
        return 0;
    }
    return notice->id;
}

void closeNoticeForPlugin(int id)
{
    PluginNotices& notices = pluginNotices();
    dropQueuedNotice(id);
    NotificationManager* manager = notices.manager();
    // Only the plug-ins' own notifications: a plug-in cannot close the
    // program's notices by guessing their ids.
    if (manager == nullptr || notices.find(id) == nullptr)
        return;
    manager->close(static_cast<uint32_t>(id));
}

int showProgressForPlugin(const char* title, const char* text, int percent, PluginNoticeCallback cancel,
                          void* context)
{
    PluginNotices& notices = pluginNotices();
    NotificationManager* manager = notices.manager();
    if (manager == nullptr)
        return 0;
    PluginNotice* notice = notices.create();
    PluginNoticeAction& action = notice->actions[0];
    action.notice = notice;
    action.isCancel = true;
    action.cancel = cancel;
    action.context = context;
    // Without a cancel callback the "Cancel" still closes the notification.
    const int shown = manager->showProgress(static_cast<uint32_t>(notice->id), title != nullptr ? title : "",
                                            text != nullptr ? text : "", percent < 0 ? 0 : percent, percent < 0,
                                            nullptr, noticeActionPressed, &action);
    if (shown == 0) {
        notices.drop(notice->id);
        return 0;
    }
    return notice->id;
}

void updateProgressForPlugin(int id, const char* text, int percent)
{
    PluginNotices& notices = pluginNotices();
    NotificationManager* manager = notices.manager();
    if (manager == nullptr || notices.find(id) == nullptr)
        return;
    manager->updateProgress(static_cast<uint32_t>(id), text, percent < 0 ? 0 : percent, percent < 0);
}

int addNoticeActionForPlugin(int id, const char* label, PluginNoticeActionCallback callback, void* context)
{
    PluginNotices& notices = pluginNotices();
    NotificationManager* manager = notices.manager();
    PluginNotice* notice = notices.find(id);
    if (manager == nullptr || notice == nullptr)
        return 0;
    const NotificationRecord* record = manager->find(static_cast<uint32_t>(id));
    if (record == nullptr || record->kind != kNotificationProgress || record->actionCount >= kMaxNotificationActions)
        return 0;
    PluginNoticeAction& slot = notice->actions[record->actionCount];
    slot = PluginNoticeAction{notice, false, nullptr, callback, context};
    NotificationAction action;
    action.label = label != nullptr ? label : "";
    action.callback = noticeActionPressed;
    action.context = &slot;
    return manager->appendAction(static_cast<uint32_t>(id), action) ? 1 : 0;
}

void clearNoticeActionsForPlugin(int id)
{
    PluginNotices& notices = pluginNotices();
    NotificationManager* manager = notices.manager();
    if (manager == nullptr || notices.find(id) == nullptr)
        return;
    manager->setActions(static_cast<uint32_t>(id), nullptr, 0);
}
