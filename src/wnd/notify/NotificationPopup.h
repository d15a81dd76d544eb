#pragma once

#include "base/ScopedHandles.h"
#include "base/string/String.h"
#include "wnd/notify/PopupGeometry.h"

#include <cstdint>

#include <windows.h>

struct NotificationPalette;

// One notification on screen: a borderless topmost window with the
// program's icon and a severity badge, the product name, a bold title, the
// text, an optional progress bar, up to two action buttons and an optional
// close button; or, in summary mode, a small square badge. It never takes
// the focus, except in screen-reader mode, where it is an application window
// whose focused read-only field carries the whole notification as text.
// The owner creates, places, updates and deletes it; the popup reports
// clicks, dismissal and pointer hover through the callbacks. UI thread only.
//
// Members by file:
//   NotificationPopup.cpp       construction, showing, content, dismissal
//   NotificationPopupInput.cpp  window procedure, mouse and screen-reader keys
//   NotificationPopupPaint.cpp  measuring and painting
class NotificationPopup
{
public:
    // Non-zero closes the popup.
    using ClickCallback = int (*)(void* context);
    using CloseCallback = void (*)(void* context);
    using HoverHook = void (*)(void* context, bool entered);
    // Gets the action's own context and its index; non-zero closes.
    using ActionCallback = int (*)(void* context, int index);

    struct Action
    {
        const char* label = nullptr;
        ActionCallback callback = nullptr;
        void* context = nullptr;
    };

    // Changes made while one lives (content, actions, progress) reach the
    // window text and the screen-reader field together when the last one
    // ends: a screen reader never reads a notification half changed, new
    // text beside old actions or an old percent.
    class TextUpdate
    {
    public:
        explicit TextUpdate(NotificationPopup& popup);
        ~TextUpdate();
        TextUpdate(const TextUpdate&) = delete;
        TextUpdate& operator=(const TextUpdate&) = delete;

    private:
        NotificationPopup& m_popup;
    };

    // The callbacks share one context. Reads the text scale and the dpi and
    // creates the window, hidden; window() is null when that failed.
    NotificationPopup(const char* title, const char* text, uint32_t severity, ClickCallback click, CloseCallback close,
                      HoverHook hover, void* context);
    // A popup hidden or destroyed under the pointer never sees the pointer
    // leave, so it tells the hover hook first.
    ~NotificationPopup();
    NotificationPopup(const NotificationPopup&) = delete;
    NotificationPopup& operator=(const NotificationPopup&) = delete;

    // Shows (or moves) the popup at a screen position without activating
    // it; in screen-reader mode the first show brings it to the foreground
    // and focuses its field.
    void showAt(int x, int y);
    // Shows it as the summary badge, a square of summarySize().
    void showSummaryAt(int x, int y);
    void setContent(const char* title, const char* text, uint32_t severity);
    // At most two actions; the labels are copied.
    void setActions(const Action* actions, int count);
    // Percent 0 to 100, or a marquee that says only that work goes on.
    void setProgress(int percent, bool marquee);
    void setClosable(bool closable);
    void hide();
    // Ends a hover, calls the close callback and destroys the window.
    void dismiss();

    HWND window() const { return m_window; }
    int width() const { return m_geometry.width; }
    int height() const { return m_geometry.height; }
    int summarySize() const;
    bool isSummary() const { return m_summary; }
    uint32_t severity() const { return m_severity; }
    // Where its parts lie in the client area.
    const PopupGeometry& geometry() const { return m_geometry; }
    // The screen-reader field; null outside screen-reader mode.
    HWND field() const { return m_field; }

private:
    enum CloseState
    {
        kCloseNormal = 0,
        kCloseHot = 1,
        kClosePressed = 2,
    };

    struct ActionSlot
    {
        String label;
        ActionCallback callback = nullptr;
        void* context = nullptr;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK fieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool createWindow();
    void createFonts();
    void loadOverlay();
    void measure();
    // Measures again and resizes (the summary badge keeps its size).
    void remeasure();
    void resizeInPlace();
    void placeProgressBar();
    void renewAccessibleText();
    void endHover();

    void paint(HDC dc);
    void paintActions(HDC dc, const NotificationPalette& palette);
    void paintCloseButton(HDC dc, const NotificationPalette& palette);

    void onMouseMove(POINT point);
    void onMouseLeave();
    void onButtonDown(POINT point);
    void onButtonUp(POINT point);
    void activateFromField();
    void escapeFromField();
    int actionAt(POINT point) const;
    bool overClose(POINT point) const;
    void runClick();
    void runAction(int index);

    HWND m_window = nullptr;
    ScopedIcon m_icon;
    ScopedIcon m_overlay;
    String m_title;
    String m_text;
    uint32_t m_severity = 0;
    bool m_summary = false;
    bool m_shownOnce = false;
    int m_closeState = kCloseNormal;
    bool m_tracking = false;
    bool m_closePressed = false;
    ActionSlot m_actions[PopupMetrics::kMaxActions];
    int m_actionCount = 0;
    int m_hotAction = -1;
    int m_pressedAction = -1;
    bool m_progress = false;
    int m_percent = 0;
    bool m_marquee = false;
    bool m_closable = true;
    HWND m_progressBar = nullptr;
    ClickCallback m_click = nullptr;
    CloseCallback m_close = nullptr;
    HoverHook m_hover = nullptr;
    void* m_context = nullptr;
    PopupGeometry m_geometry;
    int m_textScale = 100;
    HWND m_field = nullptr;
    WNDPROC m_fieldDefault = nullptr;
    int m_textUpdates = 0;
    bool m_textStale = false;
    bool m_screenReader = false;
    int m_dpi = 96;

    ScopedGdiObject<HFONT> m_captionFont;
    ScopedGdiObject<HFONT> m_titleFont;
    ScopedGdiObject<HFONT> m_textFont;
    ScopedGdiObject<HFONT> m_actionFont;
};

// Private messages of the popup, posted by its screen-reader field.
inline constexpr UINT kPopupActivateMessage = 0x8001;
inline constexpr UINT kPopupDismissMessage = 0x8002;
