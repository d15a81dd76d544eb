#pragma once

#include "fixtures/UserRegistryValue.h"
#include "wnd/notify/NotificationLook.h"
#include "wnd/notify/NotificationManager.h"

#include <windows.h>

// A clock the test moves by hand.
class ManualClock : public NotificationClock
{
public:
    explicit ManualClock(DWORD start = 100000) : m_ticks(start) {}
    DWORD ticks() override { return m_ticks; }
    void advance(DWORD ms) { m_ticks += ms; }

private:
    DWORD m_ticks;
};

// The look popups take from the settings, for the life of the scope; an
// inner scope's look gives way to the outer one's again.
class ScopedLook
{
public:
    explicit ScopedLook(NotificationLook look);
    ~ScopedLook();
    ScopedLook(const ScopedLook&) = delete;
    ScopedLook& operator=(const ScopedLook&) = delete;

private:
    NotificationLook m_previous;
};

// High contrast as the theme resolution reports it.
class ScopedHighContrast
{
public:
    explicit ScopedHighContrast(bool on);
    ~ScopedHighContrast();
    ScopedHighContrast(const ScopedHighContrast&) = delete;
    ScopedHighContrast& operator=(const ScopedHighContrast&) = delete;
};

// The text scale the user chose, HKCU ...\Accessibility TextScaleFactor of
// the test prefix, put back as it was afterwards.
class ScopedTextScaleFactor : public ScopedUserRegistryValue
{
public:
    ScopedTextScaleFactor();
};

// The real pointer to the screen's top-left corner, away from every popup of
// these tests: a popup that appears under the real pointer hears it hover and
// pauses every time-out until the pointer leaves.
void movePointerAway();
// Posts a left click at a client point of the window and handles it.
void postClick(HWND window, POINT point);
// Posts a press at one point and the release at another.
void postPressAndRelease(HWND window, POINT press, POINT release);
// The pointer moves over the window's client point: the move is sent, as
// Windows sends it for a pointer there.
void hoverOver(HWND window, POINT point);
void postKey(HWND window, WPARAM key);
RECT windowRect(HWND window);
POINT rectCentre(const RECT& rect);
