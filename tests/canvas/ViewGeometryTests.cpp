/*
 * Tests for the view geometry helpers: rounded multiply-divide, fitting a picture into a box
 * without changing its aspect, slicing a scrolled viewport out of larger content, clamping scroll
 * offsets, and settling which scroll bars a grid needs. Most tests run a table of cases and stream
 * the inputs, or the result parts, into the failure message so that a failing row can be found.
 */
#include "wnd/view/ViewGeometry.h"

#include <gtest/gtest.h>

namespace {

// Compares all four fields. The fit test uses this so that it can print the parts of a mismatching
// rectangle itself.
bool sameRect(const ViewRect& a, const ViewRect& b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

TEST(ViewGeometry, MulDivRoundsAndRefusesABadDivisor)
{
    struct Case { int a, b, c, result; };
    // Worked cases: 100*1000/4000 is exactly 25; 7/2 = 3.5 rounds up to 4 and 5/2 = 2.5 to 3; 1/3
    // rounds down to 0; the 2e9*2e9 product overflows 32 bits and must still give 2e9; a zero or
    // negative divisor gives 0 instead of failing.
    const Case cases[] = {
        {100, 1000, 4000, 25}, {7, 1, 2, 4}, {5, 1, 2, 3}, {1, 1, 3, 0},
        {2000000000, 2000000000, 2000000000, 2000000000},  // the product needs 64 bits
        {5, 5, 0, 0}, {5, 5, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mulDivRound(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(ViewGeometry, FitRectKeepsTheAspectAndCentres)
{
    struct Case { const char* what; int w, h, x, y, boxW, boxH; ViewRect expected; };
    // Traces: 4000x100 in 1000x1000 scales to 1000x25, centred at top (1000-25)/2 = 487.5, so the
    // offset is truncated to 487. 100x400 in 200x200 becomes 50x200 at left 10+(200-50)/2 = 85. A
    // picture that already fits is centred but never enlarged. 100000x1 would scale to a height of
    // 0, but it is kept at 1 and centred at 49. An empty picture or box gives a zero size at the
    // box origin.
    const Case cases[] = {
        {"wide picture limited by width", 4000, 100, 0, 0, 1000, 1000, {0, 487, 1000, 25}},
        {"tall picture limited by height", 100, 400, 10, 20, 200, 200, {10 + 75, 20, 50, 200}},
        {"a picture that fits keeps its size", 30, 20, 5, 5, 100, 50, {5 + 35, 5 + 15, 30, 20}},
        {"never below one pixel", 100000, 1, 0, 0, 100, 100, {0, 49, 100, 1}},
        {"an empty picture", 0, 10, 3, 4, 100, 100, {3, 4, 0, 0}},
        {"an empty box", 10, 10, 3, 4, 0, 100, {3, 4, 0, 0}},
    };
    for (const Case& c : cases) {
        const ViewRect got = fitRectKeepAspect(c.w, c.h, c.x, c.y, c.boxW, c.boxH);
        EXPECT_TRUE(sameRect(got, c.expected))
            << c.what << ": " << got.left << "," << got.top << " " << got.width << "x" << got.height;
    }
}

TEST(ViewGeometry, ScrollViewportClampsLargeContentAndCentresSmall)
{
    struct Case { int cw, ch, vw, vh, sx, sy; ViewportSlice expected; };
    // Traces: scroll 900 on 1000-wide content in a 200-wide view clamps to 1000-200 = 800, and -5
    // clamps to 0. Content 50 wide in a 200-wide view is shown whole at offset (200-50)/2 = 75
    // with its scroll ignored, while its 800-high axis still scrolls to 700 (the maximum,
    // 800-100). Empty content or a negative view size gives an all-zero slice.
    const Case cases[] = {
        {1000, 800, 200, 100, 50, 30, {50, 30, 200, 100, 0, 0}},
        {1000, 800, 200, 100, 900, -5, {800, 0, 200, 100, 0, 0}},   // clamped both ways
        {50, 800, 200, 100, 40, 700, {0, 700, 50, 100, 75, 0}},     // narrow: centred, scroll ignored
        {50, 20, 200, 100, 0, 0, {0, 0, 50, 20, 75, 40}},
        {0, 20, 200, 100, 0, 0, {0, 0, 0, 0, 0, 0}},
        {50, 20, 200, -1, 0, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ViewportSlice s = scrollViewport(c.cw, c.ch, c.vw, c.vh, c.sx, c.sy);
        const ViewportSlice& e = c.expected;
        EXPECT_TRUE(s.sourceX == e.sourceX && s.sourceY == e.sourceY && s.width == e.width && s.height == e.height &&
                    s.offsetX == e.offsetX && s.offsetY == e.offsetY)
            << c.cw << "x" << c.ch << " in " << c.vw << "x" << c.vh << " at " << c.sx << "," << c.sy << ": " << s.sourceX
            << "," << s.sourceY << " " << s.width << "x" << s.height << " +" << s.offsetX << "," << s.offsetY;
    }
}

TEST(ViewGeometry, ClampScrollStaysInsideTheContent)
{
    // clampScroll(position, content, page) keeps the position in 0..content-page, here 0..70. When
    // the page is larger than the content, the only position is 0.
    EXPECT_EQ(clampScroll(50, 100, 30), 50);
    EXPECT_EQ(clampScroll(90, 100, 30), 70);
    EXPECT_EQ(clampScroll(-4, 100, 30), 0);
    EXPECT_EQ(clampScroll(10, 20, 30), 0);  // the page is larger than the content

    int x = 500, y = -3;
    // The same clamp is applied to each axis: x up to 300-100 = 200, y up to 200-50 = 150. A null
    // pointer leaves that axis alone, as the nullptr call below shows.
    clampScrollOffsets(300, 200, 100, 50, &x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 0);
    y = 170;
    clampScrollOffsets(300, 200, 100, 50, nullptr, &y);
    EXPECT_EQ(y, 150);
}

TEST(ViewGeometry, FitGridSettlesBothScrollBars)
{
    struct Case
    {
        const char* what;
        int rows, rowHeight, viewHeight, barHeight, columns, columnWidth, viewWidth, barWidth;
        bool horizontalAllowed;
        bool needV, needH;
        int visibleRows, visibleColumns;
    };
    // Traces: 5 rows of 10 fit in 100, so there are no bars, 100/10 = 10 visible rows and 100/20 =
    // 5 columns. 20 rows need 200 > 100, so a vertical bar appears and leaves 85/20 = 4 columns.
    // With 9 rows and 6 columns, 120 > 100 needs the horizontal bar, which leaves 85 for 8 rows <
    // 9, so a vertical bar is needed too and columns drop to 4. Without the horizontal bar,
    // overflowing columns change nothing. Degenerate sizes still give at least one visible row and
    // column.
    const Case cases[] = {
        {"everything fits", 5, 10, 100, 15, 4, 20, 100, 15, true, false, false, 10, 5},
        {"rows overflow", 20, 10, 100, 15, 4, 20, 100, 15, true, true, false, 10, 4},
        // The horizontal bar takes a row, the vertical bar it calls for a column.
        {"each bar calls for the other", 9, 10, 100, 15, 6, 20, 100, 15, true, true, true, 8, 4},
        {"horizontal bar not allowed", 9, 10, 100, 15, 50, 20, 100, 15, false, false, false, 10, 5},
        {"tiny view shows one of each", 3, 10, -20, 15, 3, 0, 5, 15, true, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        bool needV = false, needH = false;
        int rows = 0, columns = 0;
        fitGrid(c.rows, c.rowHeight, c.viewHeight, c.barHeight, c.columns, c.columnWidth, c.viewWidth, c.barWidth,
                c.horizontalAllowed, &needV, &needH, &rows, &columns);
        EXPECT_EQ(needV, c.needV) << c.what;
        EXPECT_EQ(needH, c.needH) << c.what;
        EXPECT_EQ(rows, c.visibleRows) << c.what;
        EXPECT_EQ(columns, c.visibleColumns) << c.what;
    }
    // Each of the four output pointers may be null, and the call must still work.
    fitGrid(1, 1, 1, 1, 1, 1, 1, 1, true, nullptr, nullptr, nullptr, nullptr);  // every output optional
}

} // namespace
