#pragma once

#include <windows.h>

// Where everything of a notification popup lies, from the dpi, what it shows
// and the measured heights of its texts. Lengths are given at 96 dpi and
// scaled by the screen's dpi.

namespace PopupMetrics {
inline constexpr int kWidth = 360;
inline constexpr int kMargin = 18;
inline constexpr int kIcon = 32;
// The icon with the badge that reaches past its lower right corner.
inline constexpr int kBadgeArea = 44;
inline constexpr int kIconGap = 16;
inline constexpr int kCloseButton = 16;
// The close button takes clicks a little around it.
inline constexpr int kCloseHitGrowth = 4;
// Hot and pressed fills reach a little beyond the button.
inline constexpr int kCloseFillGrowth = 2;
inline constexpr int kCloseInset = 4;
inline constexpr int kCaptionGap = 5;
inline constexpr int kTitleGap = 6;
inline constexpr int kProgressRow = 20;
inline constexpr int kProgressBar = 10;
inline constexpr int kActionsRow = 32;
inline constexpr int kActionButton = 22;
inline constexpr int kActionPadding = 8;
inline constexpr int kActionGap = 8;
inline constexpr int kSummarySide = kIcon + 12 + 2 * 8;
inline constexpr int kMaxActions = 2;
} // namespace PopupMetrics

struct PopupTextHeights
{
    int caption = 0;
    // At most two lines of the title.
    int title = 0;
    int text = 0;
};

struct PopupContent
{
    bool closable = true;
    bool progress = false;
    int actionCount = 0;
    // Label widths of the actions in pixels.
    int labelWidths[PopupMetrics::kMaxActions] = {};
};

struct PopupGeometry
{
    int width = 0;
    int height = 0;
    // The icon with its badge; the icon is its top left part.
    RECT badgeArea = {};
    int iconSize = 0;
    RECT caption = {};
    RECT title = {};
    RECT text = {};
    RECT progressBar = {};
    RECT closeButton = {};
    RECT closeHit = {};
    RECT actions[PopupMetrics::kMaxActions] = {};
};

// Width of the text column.
int popupTextWidth(int dpi, bool closable);
PopupGeometry layoutPopup(int dpi, const PopupContent& content, const PopupTextHeights& heights);
// The summary badge's side.
int popupSummarySide(int dpi);
