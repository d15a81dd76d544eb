/*
 * Unit tests of the Manage window's pure layout helpers, with no window. They cover clamping the
 * split percent, computing the rectangles of the frame, restoring a saved placement into a work
 * area, computing the selection after a click with Ctrl and Shift, and unescaping the Combine
 * separator. Each test runs a table of inputs against expected outputs and labels failures with
 * the case's values.
 */
#include "dialogs/manage/ManageLayout.h"
#include "dialogs/manage/ManageWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool sameRect(const RECT& a, const RECT& b)
{
    // RECT has no equality operator, so the four edges are compared one by one.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}

TEST(ManageLayoutTest, SplitPercentKeepsRoomForTheListAndTheColumn)
{
    struct Case
    {
        int width;
        int percent;
        int expected;
    };
    const Case cases[] = {
        // 500: 12000 / 480 rounded up and 390 x 100 / 480 rounded down.
        {500, 10, 25}, {500, 24, 25}, {500, 50, 50}, {500, 81, 81}, {500, 95, 81},
        // Too narrow for either minimum: only 0..100.
        {20, 150, 100}, {20, -5, 0}, {10, 40, 40},
        // Wider: the bounds move apart.
        {1020, 5, 12}, {1020, 95, 91},
    };
    // A percent inside the bounds passes unchanged, as 50 does. At width 500, 10 rises to 25 and
    // 95 falls to 81.
    for (const Case& c : cases)
        EXPECT_EQ(clampSplitPercent(c.width, c.percent), c.expected) << c.width << " " << c.percent;
}

TEST(ManageLayoutTest, LayoutPlacesTheFrameInClientPixels)
{
    struct Case
    {
        int width;
        int height;
        int percent;
        RECT list;
        RECT splitter;
        RECT view;
        RECT details;
        RECT buttons;
    };
    const Case cases[] = {
        // 7 + 480 x 75 / 100 = 367.
        {500, 400, 75, {7, 101, 367, 350}, {367, 101, 373, 350}, {373, 101, 493, 131}, {373, 276, 493, 350},
         {7, 370, 493, 393}},
        // A saved 95 lays out at 81: 7 + 480 x 81 / 100 = 395.
        {500, 400, 95, {7, 101, 395, 350}, {395, 101, 401, 350}, {401, 101, 493, 131}, {401, 276, 493, 350},
         {7, 370, 493, 393}},
        // Too small: bottoms never above their tops, the view at its floor.
        {40, 60, 50, {7, 101, 17, 101}, {17, 101, 23, 101}, {23, 101, 33, 101}, {23, -1, 33, 73}, {7, 30, 33, 53}},
    };
    // Adjacent parts share edges: the list's right edge is the splitter's left edge, and the
    // splitter's right edge is where the view and details column begin. For 500 by 400, the
    // splitter is 6 pixels wide and the buttons span the full inner width, 23 pixels high.
    for (const Case& c : cases) {
        const ManageLayout l = computeManageLayout(c.width, c.height, c.percent);
        EXPECT_TRUE(sameRect(l.list, c.list)) << c.width << "x" << c.height;
        EXPECT_TRUE(sameRect(l.splitter, c.splitter)) << c.width << "x" << c.height;
        EXPECT_TRUE(sameRect(l.view, c.view)) << c.width << "x" << c.height;
        EXPECT_TRUE(sameRect(l.detailsFrame, c.details)) << c.width << "x" << c.height;
        EXPECT_TRUE(sameRect(l.buttons, c.buttons)) << c.width << "x" << c.height;
    }
    // Checked for one size only: the regex toggle sits inside the right end of the search box, and
    // the facets sit in the side column below the view.
    const ManageLayout l = computeManageLayout(500, 400, 75);
    EXPECT_TRUE(sameRect(l.search, RECT{47, 7, 493, 31}));
    EXPECT_TRUE(sameRect(l.regex, RECT{468, 10, 490, 28}));
    EXPECT_TRUE(sameRect(l.facets, RECT{373, 157, 493, 221}));
}

TEST(ManageLayoutTest, SavedPlacementIsRestoredOnlyWhenLargeEnoughAndInsideTheWorkArea)
{
    const RECT work{0, 0, 1000, 700};
    struct Case
    {
        const char* name;
        ManagePlacement saved;
        bool apply;
        bool move;
        RECT rect;
    };
    // "too narrow" is dropped for its width of 499, while 500 by 391 is the smallest kept. Off the
    // right and bottom, the window shifts to 1000 - 500 = 500 and 700 - 400 = 300. A window larger
    // than the work area is pinned at 0, 0 with its size kept. Without a saved position, only the
    // size is applied, so move is false.
    const Case cases[] = {
        {"too narrow", {10, 10, 499, 600, true}, false, false, {}},
        {"smallest kept", {10, 20, 500, 391, true}, true, true, {10, 20, 510, 411}},
        {"off the right and bottom", {800, 600, 500, 400, true}, true, true, {500, 300, 1000, 700}},
        {"larger than the work area", {50, 50, 1200, 900, true}, true, true, {0, 0, 1200, 900}},
        {"off the left and top", {-300, -50, 600, 400, true}, true, true, {0, 0, 600, 400}},
        {"no position: only the size", {800, 600, 600, 400, false}, true, false, {800, 600, 1400, 1000}},
    };
    for (const Case& c : cases) {
        const RestoredPlacement r = restoredManagePlacement(c.saved, work);
        EXPECT_EQ(r.apply, c.apply) << c.name;
        // When nothing is applied, move and rect are not checked.
        if (!c.apply)
            continue;
        EXPECT_EQ(r.move, c.move) << c.name;
        EXPECT_TRUE(sameRect(r.rect, c.rect)) << c.name;
    }
}

TEST(ManageLayoutTest, ClickSelectionFollowsCtrlAndShift)
{
    struct Case
    {
        const char* name;
        std::vector<bool> current;
        int anchor;
        int caret;
        int clicked;
        bool ctrl;
        bool shift;
        std::vector<bool> expected;
        int expectedAnchor;
    };
    const std::vector<bool> none(5, false);
    const std::vector<bool> second{false, true, false, false, false};
    // Five rows throughout. In "shift from the caret", anchor 9 lies outside the rows, so the
    // range runs from caret 4 down to the clicked row 2, and 4 becomes the anchor. A click on row
    // 7 changes nothing. A current vector of one flag for five rows is treated as empty.
    const Case cases[] = {
        {"plain click", second, 1, 1, 3, false, false, {false, false, false, true, false}, 3},
        {"ctrl adds", second, 1, 1, 3, true, false, {false, true, false, true, false}, 3},
        {"ctrl removes", second, 1, 1, 1, true, false, none, 1},
        {"shift from the anchor", second, 1, 1, 3, false, true, {false, true, true, true, false}, 1},
        {"shift without anchor or caret", none, -1, -1, 2, false, true, {false, false, true, false, false}, 2},
        {"shift from the caret", none, 9, 4, 2, false, true, {false, false, true, true, true}, 4},
        {"ctrl+shift adds the range", {true, false, false, false, false}, 2, 2, 3, true, true,
         {true, false, true, true, false}, 2},
        {"outside the rows", second, 1, 1, 7, false, false, second, 1},
        {"wrong flags start clear", {true}, 0, 0, 4, true, false, {false, false, false, false, true}, 4},
    };
    for (const Case& c : cases) {
        const ClickSelection r = computeClickSelection(5, c.current, c.anchor, c.caret, c.clicked, c.ctrl, c.shift);
        EXPECT_EQ(r.selected, c.expected) << c.name;
        EXPECT_EQ(r.anchor, c.expectedAnchor) << c.name;
    }
}

TEST(ManageLayoutTest, SeparatorEscapesAreUnescaped)
{
    struct Case
    {
        const char* text;
        size_t size;
        std::string expected;
    };
    const Case cases[] = {
        {"\\t\\n", 256, "\t\n"}, {"a\\\\b", 256, "a\\b"}, {"end\\", 256, "end\\"}, {"", 256, ""},
        {"\\r\\x", 256, "\rx"},  {"abcdef", 4, "abc"},
    };
    for (const Case& c : cases) {
        // The buffer is prefilled with 'z', so the string check sees only what unescapeSeparator
        // wrote up to its terminator.
        std::vector<char> buffer(c.size, 'z');
        // The return value is the unescaped length without the terminator, 3 for the 4-byte case.
        EXPECT_EQ(unescapeSeparator(c.text, buffer.data(), c.size), c.expected.size()) << c.text;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.text;
    }
}
