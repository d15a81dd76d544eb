#pragma once

#include "fixtures/RestoredPointer.h"
#include "wnd/menu/MenuWnd.h"

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

// Drives real menus from inside their own loop. The window-created hook hands
// over each menu window as it is made; the steps queued for that menu are
// posted to it at once and run in order as its loop takes them. A watchdog
// closes any menu still open after ten seconds and says so, so that a fault
// fails the test instead of blocking it.
class MenuDriver
{
public:
    MenuDriver();
    ~MenuDriver();
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;

    // The steps that follow go to the n-th menu window created (from 0).
    MenuDriver& forMenu(int n);
    MenuDriver& key(UINT virtualKey);
    // One WM_CHAR per byte, as TranslateMessage would post them.
    MenuDriver& chars(const char* typed);
    MenuDriver& post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    MenuDriver& run(std::function<void(HWND menu)> step);

    // A hidden window of this thread: an owner for menus that records the
    // WM_COMMAND messages it gets.
    HWND owner() const { return m_window; }
    // Handles the waiting messages, then counts the commands with that id.
    int commandsFor(UINT id);
    int commandCount();
    HWND menuWindow(int n) const;
    int menusCreated() const { return static_cast<int>(m_menus.size()); }
    bool watchdogFired() const { return m_watchdogFired; }

    // Standard parameters: the owner, anchor (100, 100), return-only.
    MenuTrackParams params() const;

private:
    struct Step
    {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::function<void(HWND)> action;
    };

    static void onMenuCreated(HWND window);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    int m_target = 0;
    std::map<int, std::vector<Step>> m_steps;
    std::vector<HWND> m_menus;
    std::map<UINT, int> m_commands;
    bool m_watchdogFired = false;
};

// The colour of a pixel of a window's client area as it is on screen.
COLORREF clientPixel(HWND window, int x, int y);

// The screen centre of a menu window's item.
POINT itemCentre(HWND menu, int index);
// A mouse message at a screen point, sent to a window in its client
// coordinates (as the window holding the capture receives it).
void sendMouse(HWND window, UINT message, POINT screen);

// Mouse tests drive the pointer with messages and the submenu show delay with
// their own WM_TIMER: the delay is an hour long for the life of this object,
// and the real pointer rests far away from the menus, so that no real timer
// or pointer motion interferes. Afterwards the pointer is back where it was.
class DrivenMouse
{
public:
    DrivenMouse();
    ~DrivenMouse();
    DrivenMouse(const DrivenMouse&) = delete;
    DrivenMouse& operator=(const DrivenMouse&) = delete;

    // A screen point outside every menu of the tests.
    static POINT outside() { return POINT{1200, 980}; }

private:
    RestoredPointer m_pointer;
};
