#pragma once

#include <cstdint>

#include <windows.h>

// The colours of a notification popup, for a colour variant (1 light, 2
// dark) or, under high contrast, from the system colours.
struct NotificationPalette
{
    COLORREF background;
    COLORREF border;
    COLORREF caption;
    COLORREF title;
    COLORREF text;
    COLORREF action;
    // The label of a hot or pressed action button.
    COLORREF actionActive;
    COLORREF hotFill;
    COLORREF pressedFill;
    // The close button's X when hot or pressed.
    COLORREF closeActive;
};

NotificationPalette notificationPalette(int variant, bool highContrast);

// A drawn severity badge: its colour and the colour of its mark.
struct BadgeColors
{
    COLORREF fill;
    COLORREF mark;
};

BadgeColors severityBadgeColors(uint32_t severity, bool highContrast);
