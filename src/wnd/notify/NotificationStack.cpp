/*
 * Places the summary badge and the popups one after another, starting at the chosen corner of the
 * work area. The place lambda keeps a running edge y. From a bottom corner each piece goes above y
 * and y moves up; from a top corner each goes below y and y moves down. Example: bottom 1000,
 * margin 16, spacing 8 and summary 60 put the summary at y 924 and the next popup's bottom at 916.
 */
#include "wnd/notify/NotificationStack.h"

void stackNotifications(const StackPlan& plan, POINT* summaryAt, const SIZE* sizes, POINT* positions, int count)
{
    const int corner = plan.corner >= kCornerBottomRight && plan.corner <= kCornerTopLeft ? plan.corner
                                                                                           : kCornerBottomRight;
    const bool bottom = corner == kCornerBottomRight || corner == kCornerBottomLeft;
    const bool right = corner == kCornerBottomRight || corner == kCornerTopRight;
    auto xFor = [&](int width) { return right ? plan.work.right - width - plan.margin : plan.work.left + plan.margin; };
    int y = bottom ? plan.work.bottom - plan.margin : plan.work.top + plan.margin;
    // Each piece goes against y and moves it on, away from the corner.
    auto place = [&](int width, int height) {
        POINT at;
        at.x = xFor(width);
        if (bottom) {
            at.y = y - height;
            y = at.y - plan.spacing;
        } else {
            at.y = y;
            y += height + plan.spacing;
        }
        return at;
    };
    // With no summary side or no out-pointer, the first popup takes the slot at the corner.
    if (plan.summarySide > 0 && summaryAt != nullptr)
        *summaryAt = place(plan.summarySide, plan.summarySide);
    for (int i = 0; i < count; ++i)
        positions[i] = place(sizes[i].cx, sizes[i].cy);
}
