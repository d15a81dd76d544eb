/*
 * Adds, updates, closes and looks up notification records, and connects their popups' clicks,
 * closes, actions and hovers back to the caller's callbacks. m_records owns each record, and each
 * record owns its popup. Lookups by id skip closed records. Popup callbacks carry the record as
 * context and run between beginCallback and endCallback, so a purge or re-expansion requested
 * during them is posted after the last one ends. Most public entry points purge first and finish
 * with scheduleExpiry and layout.
 */
#include "wnd/notify/NotificationManager.h"

#include <algorithm>

namespace {

constexpr char kDefaultProgressAction[] = "Cancel";

}

int NotificationManager::addOrUpdate(uint32_t id, const char* title, const char* text, uint32_t severity,
                                     uint32_t kind, NotificationClickCallback click, NotificationCloseCallback close,
                                     void* context, const NotificationAction* actions, int actionCount)
{
    // Purging first frees the list slots held by closed records before add checks its limits.
    purgeClosed();
    NotificationRecord* record = find(id);
    if (record == nullptr) {
        record = add(id, title, text, severity, kind, click, close, context);
        // A result of 0 means the notification could not be shown: the screen is full, the record
        // limit is reached, or its popup window failed.
        if (record == nullptr)
            return 0;
        storeActions(record, actions, actionCount);
        showActions(record);
    } else {
        setContent(record, title, text, severity, click, close, context);
        storeActions(record, actions, actionCount);
        // An update to a collapsed notification brings back every collapsed one and returns early;
        // reexpand sets the deadlines, lays out and schedules by itself.
        if (record->collapsed) {
            reexpand();
            return 1;
        }
        if (record->popup != nullptr) {
            const NotificationPopup::TextUpdate update(*record->popup);
            record->popup->setContent(record->title.getValue(), record->text.getValue(), record->severity);
            showActions(record);
        }
        // An update restarts the display time.
        record->deadline = displayDeadline();
    }
    scheduleExpiry();
    layout();
    return 1;
}

NotificationRecord* NotificationManager::add(uint32_t id, const char* title, const char* text, uint32_t severity,
                                             uint32_t kind, NotificationClickCallback click,
                                             NotificationCloseCallback close, void* context)
{
    // A new collapsible notification first brings back the collapsed ones, which removes the
    // badge.
    if (kind == kNotificationCollapsible && m_summary != nullptr)
        reexpand();
    // Only plain notifications are refused when kMaxPlainNotifications plain popups are already on
    // screen; every kind is refused at kMaxNotificationRecords.
    if (kind == kNotificationPlain && isFull())
        return nullptr;
    if (static_cast<int>(m_records.size()) >= kMaxNotificationRecords)
        return nullptr;
    auto record = std::make_unique<NotificationRecord>();
    record->id = id;
    record->kind = kind;
    record->manager = this;
    setContent(record.get(), title, text, severity, click, close, context);
    record->popup = createPopup(record.get());
    // A record whose popup or popup window could not be created is dropped with its popup and
    // never enters the list.
    if (record->popup == nullptr || record->popup->window() == nullptr)
        return nullptr;
    record->deadline = displayDeadline();
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void NotificationManager::setContent(NotificationRecord* record, const char* title, const char* text,
                                     uint32_t severity, NotificationClickCallback click,
                                     NotificationCloseCallback close, void* context)
{
    record->title = title;
    record->text = text;
    record->severity = severity;
    record->click = click;
    record->close = close;
    record->context = context;
}

std::unique_ptr<NotificationPopup> NotificationManager::createPopup(NotificationRecord* record)
{
    return std::make_unique<NotificationPopup>(record->title.getValue(), record->text.getValue(), record->severity,
                                               clickForwarder, closeForwarder, hoverForwarder, record);
}

void NotificationManager::storeActions(NotificationRecord* record, const NotificationAction* actions, int count)
{
    // Null actions mean none, and the count is clamped to 0..kMaxNotificationActions. Unused slots
    // are reset to empty actions.
    record->actionCount = actions != nullptr ? std::clamp(count, 0, kMaxNotificationActions) : 0;
    for (int i = 0; i < kMaxNotificationActions; ++i)
        record->actions[i] = i < record->actionCount ? actions[i] : NotificationAction{};
}

void NotificationManager::showActions(NotificationRecord* record)
{
    if (record->popup == nullptr)
        return;
    // Every shown action routes through actionForwarder with the record as context, so the popup's
    // index selects the record's stored callback.
    NotificationPopup::Action shown[kMaxNotificationActions];
    for (int i = 0; i < record->actionCount; ++i) {
        shown[i].label = record->actions[i].label.getValue();
        shown[i].callback = actionForwarder;
        shown[i].context = record;
    }
    record->popup->setActions(shown, record->actionCount);
}

int NotificationManager::showProgress(uint32_t id, const char* title, const char* text, int percent, bool marquee,
                                      const char* actionLabel, NotificationActionCallback callback, void* context)
{
    purgeClosed();
    // An existing id, of any kind, is left unchanged and reported as success.
    if (find(id) != nullptr)
        return 1;
    NotificationRecord* record = add(id, title, text, kSeverityInformation, kNotificationProgress, nullptr, nullptr,
                                     nullptr);
    if (record == nullptr)
        return 0;
    // A progress popup has no close button and shows a progress bar. An action appears only when a
    // callback is given, and it is labelled Cancel when the label is null or empty.
    record->popup->setClosable(false);
    record->popup->setProgress(percent, marquee);
    if (callback != nullptr) {
        NotificationAction action;
        action.label = actionLabel != nullptr && *actionLabel != '\0' ? actionLabel : kDefaultProgressAction;
        action.callback = callback;
        action.context = context;
        storeActions(record, &action, 1);
        showActions(record);
    }
    scheduleExpiry();
    layout();
    return 1;
}

NotificationRecord* NotificationManager::findProgress(uint32_t id)
{
    NotificationRecord* record = find(id);
    // Closed ids, other kinds and records without a popup all yield null, so the progress calls
    // below do nothing for them.
    return record != nullptr && record->kind == kNotificationProgress && record->popup != nullptr ? record : nullptr;
}

void NotificationManager::updateProgress(uint32_t id, const char* text, int percent, bool marquee)
{
    NotificationRecord* record = findProgress(id);
    if (record == nullptr)
        return;
    const bool newText = text != nullptr && !record->text.equals(text);
    {
        const NotificationPopup::TextUpdate update(*record->popup);
        if (newText) {
            record->text = text;
            record->popup->setContent(record->title.getValue(), record->text.getValue(), record->severity);
        }
        record->popup->setProgress(percent, marquee);
    }
    // The stack is laid out again only when the text changed; a change of progress alone leaves
    // positions as they are.
    if (newText)
        layout();
}

bool NotificationManager::appendAction(uint32_t id, const NotificationAction& action)
{
    NotificationRecord* record = findProgress(id);
    // Appending past kMaxNotificationActions fails and leaves the actions as they were.
    if (record == nullptr || record->actionCount >= kMaxNotificationActions)
        return false;
    record->actions[record->actionCount++] = action;
    showActions(record);
    layout();
    return true;
}

bool NotificationManager::setActions(uint32_t id, const NotificationAction* actions, int count)
{
    NotificationRecord* record = findProgress(id);
    if (record == nullptr)
        return false;
    storeActions(record, actions, count);
    showActions(record);
    layout();
    return true;
}

void NotificationManager::close(uint32_t id)
{
    purgeClosed();
    NotificationRecord* record = find(id);
    if (record == nullptr)
        return;
    if (record->popup != nullptr)
        record->popup->hide();
    // The record is marked closed now and removed later by the posted purge. Its close callback is
    // not called here, and closeForwarder then skips it.
    record->closed = true;
    post(kNotifyPurgeMessage);
    updateSummary();
    layout();
    scheduleExpiry();
}

bool NotificationManager::exists(uint32_t id)
{
    return find(id) != nullptr;
}

NotificationRecord* NotificationManager::find(uint32_t id)
{
    for (const auto& record : m_records) {
        // Closed records still in the list are invisible to lookups, so a new notification may
        // reuse their id.
        if (record->id == id && !record->closed)
            return record.get();
    }
    return nullptr;
}

bool NotificationManager::isFull()
{
    purgeClosed();
    // This counts only plain popups still on screen; collapsed, closed and progress records do not
    // fill the screen.
    const auto onScreen = std::count_if(m_records.begin(), m_records.end(), [](const auto& record) {
        return record->kind == kNotificationPlain && !record->closed && !record->collapsed && record->popup != nullptr;
    });
    return onScreen >= kMaxPlainNotifications;
}

int NotificationManager::clickForwarder(void* context)
{
    auto* record = static_cast<NotificationRecord*>(context);
    NotificationManager* manager = record->manager;
    manager->beginCallback();
    // Without a click callback the result is 0.
    const int result = record->click != nullptr ? record->click(record->context, record) : 0;
    manager->endCallback();
    return result;
}

void NotificationManager::closeForwarder(void* context)
{
    auto* record = static_cast<NotificationRecord*>(context);
    // A notification closed by id (perhaps from its own callback, before
    // the popup dismissed itself) has had its end.
    if (record->closed)
        return;
    NotificationManager* manager = record->manager;
    manager->beginCallback();
    if (record->close != nullptr)
        record->close(record->context, record);
    manager->endCallback();
    // The record stays in the list until the posted purge runs, so the popup that called here
    // still has a live context.
    record->closed = true;
    manager->post(kNotifyPurgeMessage);
    manager->layout();
    manager->scheduleExpiry();
}

int NotificationManager::actionForwarder(void* context, int index)
{
    auto* record = static_cast<NotificationRecord*>(context);
    NotificationManager* manager = record->manager;
    // An index out of range, or a slot without a callback, returns 0 without calling anything.
    if (index < 0 || index >= record->actionCount || record->actions[index].callback == nullptr)
        return 0;
    manager->beginCallback();
    const NotificationAction& action = record->actions[index];
    const int result = action.callback(action.context, record, index);
    manager->endCallback();
    return result;
}

void NotificationManager::hoverForwarder(void* context, bool entered)
{
    static_cast<NotificationRecord*>(context)->manager->onHover(entered);
}

void NotificationManager::beginCallback()
{
    ++m_busy;
}

void NotificationManager::endCallback()
{
    // Deferred work waits for the outermost callback to end. It is posted rather than run, so it
    // never happens on the stack of the popup that called.
    if (--m_busy > 0)
        return;
    if (m_deferredPurge) {
        m_deferredPurge = false;
        post(kNotifyPurgeMessage);
    }
    if (m_deferredReexpand) {
        m_deferredReexpand = false;
        post(kNotifyReexpandMessage);
    }
}
