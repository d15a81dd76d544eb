/*
 * Integer geometry helpers for views: fitting a picture into a box without enlarging it, choosing
 * which part of scrolled content shows and where, clamping scroll offsets, and deciding which
 * scroll bars a grid needs. scrollViewport handles each axis through sliceAxis. fitGrid asks
 * visibleGridLines how many lines fit beside a possible bar. fitRectKeepAspect scales through
 * mulDivRound in 64 bits. The functions share no state and can be called in any order.
 */
#include "wnd/view/ViewGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// One axis of a ViewportSlice: where reading starts in the content, how many pixels are taken, and
// how far into the view they land.
struct AxisSlice
{
    int source;
    int length;
    int offset;
};

// Larger content gives a view-length window that starts at the scroll, clamped to 0..content -
// view, and is drawn at 0. Otherwise the whole content shows and the scroll is ignored. It is
// centred by halving the spare space, rounding toward zero: content 30 in a view of 45 gives
// offset 7.
AxisSlice sliceAxis(int content, int view, int scroll)
{
    if (content > view)
        return {std::clamp(scroll, 0, content - view), view, 0};
    return {0, content, (view - content) / 2};
}

// Whole lines that fit once a bar takes its length, never fewer than 1, even for an empty view or
// one smaller than the bar. A line length below 1 counts as 1, so the division is never by zero.
// Example: view 100, bar 17, lines of 20 give 83 / 20 = 4.
int visibleGridLines(int viewLength, int barLength, int lineLength)
{
    return std::max((viewLength - barLength) / std::max(lineLength, 1), 1);
}

} // namespace

// The product is formed in 64 bits so a * b cannot overflow before the division. Adding c / 2
// rounds halves up for non-negative inputs: (7, 3, 2) gives (21 + 1) / 2 = 11.
int mulDivRound(int a, int b, int c)
{
    if (c < 1)
        return 0;
    return static_cast<int>((static_cast<int64_t>(a) * b + c / 2) / c);
}

ViewRect fitRectKeepAspect(int w, int h, int x, int y, int boxWidth, int boxHeight)
{
    if (w < 1 || h < 1 || boxWidth < 1 || boxHeight < 1)
        return {x, y, 0, 0};
    int width = w;
    int height = h;
    // Only a picture that overflows the box is scaled; one already inside keeps its size.
    // Comparing h * boxWidth with w * boxHeight in 64 bits picks the tighter axis without
    // dividing, and a tie scales by height. Example: 400x200 into 100x100 gives 20000 < 40000, so
    // width 100 and height 200 * 100 / 400 = 50, placed at y + 25.
    if (w > boxWidth || h > boxHeight) {
        if (static_cast<int64_t>(h) * boxWidth >= static_cast<int64_t>(w) * boxHeight) {
            height = boxHeight;
            width = mulDivRound(w, boxHeight, h);
        } else {
            width = boxWidth;
            height = mulDivRound(h, boxWidth, w);
        }
    }
    // Rounding can reach 0 for a thin picture: 1000x1 into 10x10 gives height (10 + 500) / 1000 =
    // 0. The clamp keeps at least one pixel and never more than the box.
    width = std::clamp(width, 1, boxWidth);
    height = std::clamp(height, 1, boxHeight);
    return {x + (boxWidth - width) / 2, y + (boxHeight - height) / 2, width, height};
}

ViewportSlice scrollViewport(int contentWidth, int contentHeight, int viewWidth, int viewHeight, int scrollX, int scrollY)
{
    if (contentWidth < 1 || contentHeight < 1 || viewWidth < 1 || viewHeight < 1)
        return {0, 0, 0, 0, 0, 0};
    const AxisSlice across = sliceAxis(contentWidth, viewWidth, scrollX);
    const AxisSlice down = sliceAxis(contentHeight, viewHeight, scrollY);
    return {across.source, down.source, across.length, down.length, across.offset, down.offset};
}

// The upper bound is kept at 0 or above, so content shorter than the page pins the position to 0:
// pos 50, total 80, page 100 gives 0.
int clampScroll(int pos, int total, int page)
{
    return std::clamp(pos, 0, std::max(total - page, 0));
}

void clampScrollOffsets(int contentWidth, int contentHeight, int viewWidth, int viewHeight, int* x, int* y)
{
    // A null pointer skips its axis, so a caller can clamp only one offset.
    if (x != nullptr)
        *x = clampScroll(*x, contentWidth, viewWidth);
    if (y != nullptr)
        *y = clampScroll(*y, contentHeight, viewHeight);
}

void fitGrid(int rows, int rowHeight, int viewHeight, int barHeight, int columns, int columnWidth, int viewWidth,
             int barWidth, bool horizontalAllowed, bool* needVertical, bool* needHorizontal, int* visibleRows,
             int* visibleColumns)
{
    // Negative view sizes count as empty; visibleGridLines still reports one line for them.
    viewHeight = std::max(viewHeight, 0);
    viewWidth = std::max(viewWidth, 0);
    // A horizontal bar takes rows away, which may call for a vertical bar,
    // which takes columns away: two passes settle both.
    bool vertical = false;
    bool horizontal = false;
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass assumes no horizontal bar; the second uses the first pass's choice.
        // Example: 10 rows of 20 in a view 210 high fit without bars. If the first pass adds a
        // horizontal bar of 17, only 193 / 20 = 9 rows remain, and the second pass adds the
        // vertical bar.
        vertical = rows > visibleGridLines(viewHeight, horizontal ? barHeight : 0, rowHeight);
        horizontal = horizontalAllowed && columns > visibleGridLines(viewWidth, vertical ? barWidth : 0, columnWidth);
    }
    if (needVertical != nullptr)
        *needVertical = vertical;
    if (needHorizontal != nullptr)
        *needHorizontal = horizontal;
    // The counts are computed from the final bar choices, so they agree with the bars reported
    // above.
    if (visibleRows != nullptr)
        *visibleRows = visibleGridLines(viewHeight, horizontal ? barHeight : 0, rowHeight);
    if (visibleColumns != nullptr)
        *visibleColumns = visibleGridLines(viewWidth, vertical ? barWidth : 0, columnWidth);
}
