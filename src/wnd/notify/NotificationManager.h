#pragma once

#include "base/string/String.h"
#include "wnd/notify/NotificationKinds.h"
#include "wnd/notify/NotificationPopup.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <windows.h>

class NotificationManager;
struct NotificationRecord;

// Callbacks of a notification get the caller's context and the record; a
// click or action callback answers whether the popup closes. The close
// callback runs when the notification is dismissed and when it expires
// without collapsing (not when it is closed by id); the record is still
// listed then.
using NotificationClickCallback = int (*)(void* context, NotificationRecord* record);
using NotificationCloseCallback = int (*)(void* context, NotificationRecord* record);
using NotificationActionCallback = int (*)(void* context, NotificationRecord* record, int index);

struct NotificationAction
{
    String label;
    NotificationActionCallback callback = nullptr;
    void* context = nullptr;
};

inline constexpr int kMaxNotificationActions = PopupMetrics::kMaxActions;

// One notification, known to its caller by id.
struct NotificationRecord
{
    // Null while collapsed or closed.
    std::unique_ptr<NotificationPopup> popup;
    uint32_t id = 0;
    uint32_t kind = kNotificationPlain;
    bool collapsed = false;
    bool closed = false;
    String title;
    String text;
    uint32_t severity = kSeverityInformation;
    NotificationClickCallback click = nullptr;
    NotificationCloseCallback close = nullptr;
    void* context = nullptr;
    NotificationManager* manager = nullptr;
    NotificationAction actions[kMaxNotificationActions];
    int actionCount = 0;
    // A tick of the manager's clock.
    DWORD deadline = 0;
};

// The clock the display times run on; the system's tick count unless a test
// installs its own.
class NotificationClock
{
public:
    virtual ~NotificationClock() = default;
    virtual DWORD ticks() = 0;
};

// Whether the collapsed notification with this id (at this index of the
// list) still matters when the collapsed ones are brought back.
using NotificationRelevanceCallback = bool (*)(uint32_t id, int index);
// The work area and the corner (0 bottom-right, 1 bottom-left, 2 top-right,
// 3 top-left) the stack of popups goes to.
using NotificationPlacementCallback = void (*)(RECT* workArea, int* corner);

// The program's notifications as a stack of popups in a corner of the screen:
// they expire, the pointer holds them, expired collapsible ones fold into one
// summary badge that brings them back when clicked, and progress
// notifications run with up to two actions. The manager knows notifications
// only by id. One instance on the UI thread for the whole run.
//
// Members by file:
//   NotificationManager.cpp  records: add, update, progress, actions, close
//   NotificationExpiry.cpp   clock, hover, expiry timer, summary, re-expansion
//   NotificationLayout.cpp   message window and layout
class NotificationManager
{
public:
    // Without a placement callback the stack goes to the bottom right of
    // the primary monitor's work area; without a relevance callback every
    // collapsed notification comes back.
    explicit NotificationManager(NotificationRelevanceCallback relevance = nullptr,
                                 NotificationPlacementCallback placement = nullptr);
    // Deletes every popup; no callback runs.
    ~NotificationManager();
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    void setRelevanceCallback(NotificationRelevanceCallback relevance) { m_relevance = relevance; }
    void setPlacementCallback(NotificationPlacementCallback placement) { m_placement = placement; }
    // Null puts the system clock back.
    void setClock(NotificationClock* clock);

    // Shows a notification, or updates the live one with the id. 0 when a
    // new one is refused: a plain one while three are on screen, or any at
    // 64 records.
    int addOrUpdate(uint32_t id, const char* title, const char* text, uint32_t severity, uint32_t kind,
                    NotificationClickCallback click, NotificationCloseCallback close, void* context,
                    const NotificationAction* actions, int actionCount);
    // A progress notification without a close button; with a callback it
    // has one action, labelled "Cancel" unless a label is given. A live
    // record of the id is left as it is.
    int showProgress(uint32_t id, const char* title, const char* text, int percent, bool marquee,
                     const char* actionLabel, NotificationActionCallback callback, void* context);
    void updateProgress(uint32_t id, const char* text, int percent, bool marquee);
    bool appendAction(uint32_t id, const NotificationAction& action);
    bool setActions(uint32_t id, const NotificationAction* actions, int count);
    // Hides the notification without running its close callback.
    void close(uint32_t id);
    bool exists(uint32_t id);
    // Three plain notifications are on screen.
    bool isFull();
    void layout();

    // The live record of an id; null when none.
    NotificationRecord* find(uint32_t id);
    NotificationPopup* summaryPopup() const { return m_summary.get(); }
    HWND messageWindow() const { return m_window; }
    // The clock minus the time the pointer held the popups.
    DWORD now();
    // The delay the expiry timer was last set to; -1 while it is not set.
    int expiryTimerDelay() const { return m_timerDelay; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    NotificationRecord* add(uint32_t id, const char* title, const char* text, uint32_t severity, uint32_t kind,
                            NotificationClickCallback click, NotificationCloseCallback close, void* context);
    static void setContent(NotificationRecord* record, const char* title, const char* text, uint32_t severity,
                           NotificationClickCallback click, NotificationCloseCallback close, void* context);
    std::unique_ptr<NotificationPopup> createPopup(NotificationRecord* record);
    void storeActions(NotificationRecord* record, const NotificationAction* actions, int count);
    void showActions(NotificationRecord* record);
    NotificationRecord* findProgress(uint32_t id);
    DWORD clockTicks();
    DWORD displayDeadline();

    void onHover(bool entered);
    void scheduleExpiry();
    void setExpiryTimer(int delayMs);
    void killExpiryTimer();
    void onExpiryTimer();
    void updateSummary();
    void reexpand();
    void purgeClosed();
    void beginCallback();
    void endCallback();
    void post(UINT message);
    void getPlacement(RECT* workArea, int* corner);

    static int clickForwarder(void* context);
    static void closeForwarder(void* context);
    static int actionForwarder(void* context, int index);
    static void hoverForwarder(void* context, bool entered);
    static int summaryClick(void* context);
    static void summaryHover(void* context, bool entered);

    std::vector<std::unique_ptr<NotificationRecord>> m_records;
    std::unique_ptr<NotificationPopup> m_summary;
    int m_hoverCount = 0;
    DWORD m_pausedTotal = 0;
    DWORD m_pauseStart = 0;
    bool m_paused = false;
    bool m_shuttingDown = false;
    HWND m_window = nullptr;
    NotificationRelevanceCallback m_relevance = nullptr;
    NotificationPlacementCallback m_placement = nullptr;
    int m_busy = 0;
    bool m_deferredPurge = false;
    bool m_deferredReexpand = false;
    NotificationClock* m_clock = nullptr;
    int m_timerDelay = -1;
};

// Private messages of the manager's message window.
inline constexpr UINT kNotifyPurgeMessage = 0x8001;
inline constexpr UINT kNotifyReexpandMessage = 0x8002;
inline constexpr UINT_PTR kNotifyExpiryTimer = 1;

// At most this many records, closed ones not yet purged included.
inline constexpr int kMaxNotificationRecords = 64;
// Plain notifications on screen at once.
inline constexpr int kMaxPlainNotifications = 3;

// How long a notification shows, from SPI_GETMESSAGEDURATION: its seconds,
// 5 s when it is 0 or cannot be read.
int notificationDisplayMs(bool queried, UINT seconds);
int systemNotificationDisplayMs();
