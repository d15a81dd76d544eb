#pragma once

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"

#include <windows.h>

// What the files of MenuWnd share and nobody else needs.

enum MenuWndTimer : UINT_PTR
{
    kAutoScrollTimer = 1,
    kTypedPrefixTimer = 2,
    kForegroundWatchTimer = 3,
    kSubmenuDelayTimer = 4,
};

inline constexpr UINT kAutoScrollMs = 60;
inline constexpr UINT kForegroundWatchMs = 100;
inline constexpr LONG kUnknownPosition = -32768;

inline POINT unknownPosition()
{
    return POINT{kUnknownPosition, kUnknownPosition};
}

// The window-created hook, called from MenuWnd::createWindow.
void callMenuWindowCreatedHook(HWND window);

// Marks its window for a relayout after the message that changed the model
// (the change may come from code run inside any message the loop
// dispatches) and closes a submenu whose opening item went away at once.
class MenuWnd::ModelWatch : public MenuModelListener
{
public:
    explicit ModelWatch(MenuWnd* menu) : m_menu(menu) {}
    void onModelChanged(MenuModel*) override { m_menu->onModelChanged(); }

private:
    MenuWnd* m_menu;
};

// Capture checks are off on the root while submenu windows come and go;
// switching them back on takes the capture back to the root when another
// window got it meanwhile.
class MenuWnd::CaptureSuppression
{
public:
    explicit CaptureSuppression(MenuWnd* menu);
    ~CaptureSuppression();
    CaptureSuppression(const CaptureSuppression&) = delete;
    CaptureSuppression& operator=(const CaptureSuppression&) = delete;

private:
    MenuWnd* m_root;
    bool m_saved;
};
