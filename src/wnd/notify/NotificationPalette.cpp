/*
 * Picks the colours of a notification popup and of its severity badge. Under high contrast every
 * colour comes from the system colours; otherwise fixed light or dark tables are returned.
 */
#include "wnd/notify/NotificationPalette.h"

#include "wnd/notify/NotificationKinds.h"
#include "wnd/theme/ThemeResolution.h"

NotificationPalette notificationPalette(int variant, bool highContrast)
{
    if (highContrast) {
        const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        // Fields in struct order. Under high contrast the action label uses window text, and a hot
        // or pressed action shows highlight text on a highlight fill.
        return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_GRAYTEXT), windowText,
                windowText, windowText, highlightText, highlight, highlight, highlightText};
    }
    // Every variant whose normalized form is not dark gets the light table below.
    if (normalizedVariant(variant) == kVariantDark)
        return {RGB(0x2B, 0x2B, 0x2B), RGB(0x3C, 0x3C, 0x3C), RGB(0x9E, 0x9E, 0x9E), RGB(0xF4, 0xF4, 0xF4),
                RGB(0xCE, 0xCE, 0xCE), RGB(0x4D, 0xA0, 0xFF), RGB(0x4D, 0xA0, 0xFF), RGB(0x3F, 0x3F, 0x3F),
                RGB(0x55, 0x55, 0x55), RGB(0xF4, 0xF4, 0xF4)};
    return {RGB(0xF6, 0xF6, 0xF6), RGB(0xCF, 0xCF, 0xCF), RGB(0x70, 0x70, 0x70), RGB(0x10, 0x10, 0x10),
            RGB(0x40, 0x40, 0x40), RGB(0x00, 0x66, 0xCC), RGB(0x00, 0x66, 0xCC), RGB(0xE6, 0xE6, 0xE6),
            RGB(0xCF, 0xCF, 0xCF), RGB(0x10, 0x10, 0x10)};
}

BadgeColors severityBadgeColors(uint32_t severity, bool highContrast)
{
    // Under high contrast every severity gets the same window-text fill with a window-colour mark.
    if (highContrast)
        return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    switch (severity) {
    case kSeverityWarning:
        return {RGB(0xC6, 0x88, 0x00), white};
    case kSeveritySevereWarning:
    case kSeverityError:
        return {RGB(0xC4, 0x29, 0x2B), white};
    // Information and any unknown severity share the blue badge.
    default:
        return {RGB(0x00, 0x66, 0xCC), white};
    }
}
