/*
 * Computes the manage window's frame as pure arithmetic on client sizes: the clamped split between
 * list and right column, each control's rectangle, how a saved placement is restored, and the
 * selection a click produces. computeManageLayout clamps the split with clampSplitPercent before
 * placing anything. The functions keep no state.
 */
#include "dialogs/manage/ManageLayout.h"

#include "base/WindowGeometry.h"

#include <algorithm>

namespace {

// The frame's margin and the room the list and the column keep.
constexpr int kMargin = 7;
constexpr int kSplitGap = 6;
constexpr int kSplitSlack = 20;

// A right or bottom edge before its left or top collapses to an empty rectangle, so a very small
// client never yields inverted rectangles.
RECT rect(int left, int top, int right, int bottom)
{
    return RECT{left, top, std::max(right, left), std::max(bottom, top)};
}

}

int clampSplitPercent(int clientWidth, int percent)
{
    const int available = clientWidth - kSplitSlack;
    if (available > 0) {
        // 120 pixels of list, rounded up; 90 of column plus the gap.
        const int lower = (clientWidth + 11979) / available;
        const int upper = ((clientWidth - 110) * 100) / available;
        // Below about 200 pixels the bounds cross; at 200, lower is 67 and upper 50, so the split
        // is only held to 0..100.
        if (lower <= upper)
            return std::clamp(percent, lower, upper);
    }
    return std::clamp(percent, 0, 100);
}

ManageLayout computeManageLayout(int w, int h, int percent)
{
    const int p = clampSplitPercent(w, percent);
    // At width 520 and split 50, listRight is 7 + 250 = 257, columnLeft is 263 and right is 513.
    const int listRight = kMargin + (std::max(w - kSplitSlack, 0) * p) / 100;
    const int columnLeft = listRight + kSplitGap;
    const int right = w - kMargin;
    // The floors keep the list and view from starting below their own bottoms on a short client.
    const int bottom = std::max(h - 50, 73);
    const int viewBottom = std::max(bottom - 219, 101);
    const int searchRight = std::max(w - kMargin, 47);

    ManageLayout l{};
    l.search = rect(47, 7, searchRight, 31);
    l.matchCase = rect(searchRight - 73, 10, searchRight - 51, 28);
    l.wholeWord = rect(searchRight - 49, 10, searchRight - 27, 28);
    l.regex = rect(searchRight - 25, 10, searchRight - 3, 28);
    l.searchLabel = rect(kMargin, 7, 47, 31);
    l.showLabel = rect(kMargin, 35, 47, 53);
    l.filterRule = rect(kMargin, 59, right, 61);
    l.historyLabel = rect(kMargin, 73, listRight, 95);
    l.list = rect(kMargin, 101, listRight, bottom);
    l.splitter = rect(listRight, 101, columnLeft, bottom);
    l.viewTabs = rect(columnLeft, 73, right, viewBottom);
    l.view = rect(columnLeft, 101, right, viewBottom);
    l.facetsLabel = rect(columnLeft, bottom - 207, right, bottom - 193);
    l.facets = rect(columnLeft, bottom - 193, right, bottom - 129);
    l.facetButtons = rect(columnLeft, bottom - 123, right, bottom - 100);
    l.detailsLabel = rect(columnLeft, bottom - 88, right, bottom - 74);
    l.detailsFrame = rect(columnLeft, bottom - 74, right, bottom);
    l.buttonRule = rect(kMargin, h - 38, right, h - 36);
    l.buttons = rect(kMargin, h - 30, right, h - 7);
    return l;
}

RestoredPlacement restoredManagePlacement(const ManagePlacement& saved, const RECT& work)
{
    RestoredPlacement result;
    // A saved size below the restore minimum restores nothing. Otherwise the size always applies,
    // and the position applies only when known, fitted by fitRectIntoArea into the work area.
    if (saved.width < kManageRestoreMinWidth || saved.height < kManageRestoreMinHeight)
        return result;
    result.apply = true;
    result.move = saved.positionKnown;
    result.rect = RECT{saved.x, saved.y, saved.x + saved.width, saved.y + saved.height};
    if (saved.positionKnown)
        result.rect = fitRectIntoArea(result.rect, work);
    return result;
}

ClickSelection computeClickSelection(int count, const std::vector<bool>& current, int anchor, int caret, int clicked,
                                     bool ctrl, bool shift)
{
    ClickSelection result;
    const size_t rows = count > 0 ? static_cast<size_t>(count) : 0;
    // The current selection is used only when its length matches count; otherwise every row starts
    // unselected.
    result.selected = current.size() == rows && count >= 1 ? current : std::vector<bool>(rows, false);
    result.anchor = anchor;
    const auto inRange = [count](int row) { return row >= 0 && row < count; };
    if (!inRange(clicked))
        return result;
    // Shift selects from the anchor, else the caret, else the clicked row, to the clicked row.
    // Without Ctrl the rest is cleared first. For example, anchor 2 and click 5 select rows 2..5
    // and keep anchor 2.
    if (shift) {
        const int rangeAnchor = inRange(anchor) ? anchor : inRange(caret) ? caret : clicked;
        if (!ctrl)
            std::fill(result.selected.begin(), result.selected.end(), false);
        for (int row = std::min(rangeAnchor, clicked); row <= std::max(rangeAnchor, clicked); ++row)
            result.selected[static_cast<size_t>(row)] = true;
        result.anchor = rangeAnchor;
    } else if (ctrl) {
        result.selected[static_cast<size_t>(clicked)] = !result.selected[static_cast<size_t>(clicked)];
        result.anchor = clicked;
    } else {
        std::fill(result.selected.begin(), result.selected.end(), false);
        result.selected[static_cast<size_t>(clicked)] = true;
        result.anchor = clicked;
    }
    return result;
}
