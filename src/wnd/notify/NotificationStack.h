#pragma once

#include <windows.h>

// Where the popups of the notification stack go in a work area: the summary
// badge (when there is one) nearest the corner, then the popups from the
// newest to the oldest, each spacing apart, all margin from the edges.
// Corners: 0 bottom-right, 1 bottom-left, 2 top-right, 3 top-left; any other
// value counts as 0.

enum NotificationCorner
{
    kCornerBottomRight = 0,
    kCornerBottomLeft = 1,
    kCornerTopRight = 2,
    kCornerTopLeft = 3,
};

struct StackPlan
{
    RECT work = {};
    int corner = kCornerBottomRight;
    int margin = 0;
    int spacing = 0;
    // 0 without a summary badge.
    int summarySide = 0;
};

// sizes and positions run from the newest popup to the oldest.
void stackNotifications(const StackPlan& plan, POINT* summaryAt, const SIZE* sizes, POINT* positions, int count);
