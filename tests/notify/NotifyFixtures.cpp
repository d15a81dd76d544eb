/*
 * Test helpers that override the notification look and the high-contrast answer for the life of a
 * scope, and that drive popup windows with synthetic pointer and key messages. Both scoped types
 * keep their value in a file-local global and install a function that returns it. Nested
 * ScopedLook objects put back the outer look. The posting helpers pump waiting messages before
 * they return.
 */
#include "NotifyFixtures.h"

#include "fixtures/GreySquare.h"
#include "wnd/theme/ThemeResolution.h"

namespace {

NotificationLook g_scopedLook;
// Counts the live ScopedLook objects, so only the outermost one to end removes the look source.
int g_scopedLookDepth = 0;

NotificationLook scopedLookSource()
{
    return g_scopedLook;
}

bool g_highContrastAnswer = false;

bool scopedHighContrastAnswer()
{
    return g_highContrastAnswer;
}

}

ScopedLook::ScopedLook(NotificationLook look) : m_previous(g_scopedLook)
{
    g_scopedLook = look;
    ++g_scopedLookDepth;
    setNotificationLookSource(scopedLookSource);
}

ScopedLook::~ScopedLook()
{
    g_scopedLook = m_previous;
    if (--g_scopedLookDepth == 0)
        setNotificationLookSource(nullptr);
}

ScopedHighContrast::ScopedHighContrast(bool on)
{
    g_highContrastAnswer = on;
    setHighContrastQuery(scopedHighContrastAnswer);
}

ScopedHighContrast::~ScopedHighContrast()
{
    setHighContrastQuery(nullptr);
}

ScopedTextScaleFactor::ScopedTextScaleFactor()
    : ScopedUserRegistryValue(L"Software\\Microsoft\\Accessibility", L"TextScaleFactor")
{
}

void postPressAndRelease(HWND window, POINT press, POINT release)
{
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    // The release carries no button flag because no button is held once it is up.
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
    pumpWaitingMessages();
}

void postClick(HWND window, POINT point)
{
    postPressAndRelease(window, point, point);
}

void movePointerAway()
{
    SetCursorPos(0, 0);
}

void hoverOver(HWND window, POINT point)
{
    // The real pointer stays away from every popup, so that the system starts
    // no tracking of its own: the pointer leaves when the test says so.
    movePointerAway();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

void postKey(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    pumpWaitingMessages();
}

RECT windowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

POINT rectCentre(const RECT& rect)
{
    // Integer halving rounds down: left 10 and right 21 give 15.
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
