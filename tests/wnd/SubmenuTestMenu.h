#pragma once

#include "fixtures/menu/MenuDriver.h"

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"

// The menu the submenu and mouse tests drive.

inline constexpr UINT_PTR kSubmenuDelayTimerId = 4;

// "&Alpha" 10, "&Recent" with four items 101..104, "&Beta" 20, "&Gamma" 30.
struct SubmenuModel
{
    SubmenuModel()
    {
        model.appendItem(10, "&Alpha");
        recent = model.appendSubmenu("&Recent");
        recent->submenu->appendItem(101, "Sub one");
        recent->submenu->appendItem(102, "Sub two");
        recent->submenu->appendItem(103, "Sub three");
        recent->submenu->appendItem(104, "Sub four");
        model.appendItem(20, "&Beta");
        model.appendItem(30, "&Gamma");
    }
    MenuModel model;
    MenuItem* recent = nullptr;
};

inline constexpr int kRecent = 1;
inline constexpr int kBeta = 2;

inline MenuWnd* menuOf(HWND window)
{
    return MenuWnd::fromWindow(window);
}

// Opens "Recent" by a click with the pointer resting on it.
inline void openRecentByClick(HWND root)
{
    const POINT recent = itemCentre(root, kRecent);
    sendMouse(root, WM_MOUSEMOVE, recent);
    sendMouse(root, WM_LBUTTONDOWN, recent);
    sendMouse(root, WM_LBUTTONUP, recent);
}
