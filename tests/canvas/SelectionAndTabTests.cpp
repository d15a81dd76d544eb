/*
 * Tests the index arithmetic behind moving selected rows, restoring a selection once rows exist,
 * and listing view tabs. computeMoveOrder answers a permutation of 0..n−1 with the selected
 * indices gathered into one block and reports whether anything moved. The selection helpers clamp
 * a row into a row count and use up a pending index. The tab rows are Auto, one row per facet,
 * Text and Hex; they are searched by kind and index, and a stored kind is normalized to one that
 * can still show.
 */
#include "wnd/view/SelectionMove.h"
#include "wnd/view/ViewTabs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Flags for n indices with the listed ones set; the listed indices must lie in 0..n−1.
std::vector<bool> selectedOf(int n, std::initializer_list<int> indices)
{
    std::vector<bool> flags(static_cast<size_t>(n), false);
    for (int i : indices)
        flags[static_cast<size_t>(i)] = true;
    return flags;
}

TEST(MoveOrder, MovesTheSelectionAsOneBlock)
{
    struct Case { const char* what; int n; std::vector<bool> selected; int target; std::vector<int> order; bool changed; };
    const Case cases[] = {
        {"block before the first unselected at the target", 10, selectedOf(10, {2, 3, 7}), 5,
         {0, 1, 4, 2, 3, 7, 5, 6, 8, 9}, true},
        {"already at the end", 10, selectedOf(10, {8, 9}), 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
        {"to the front", 5, selectedOf(5, {3}), 0, {3, 0, 1, 2, 4}, true},
        {"negative target counts as 0", 5, selectedOf(5, {4}), -2, {4, 0, 1, 2, 3}, true},
        {"target past the end appends", 5, selectedOf(5, {0, 2}), 9, {1, 3, 4, 0, 2}, true},
        {"target on a selected index skips to the next unselected", 6, selectedOf(6, {1, 2}), 1, {0, 1, 2, 3, 4, 5}, false},
        {"nothing selected", 4, selectedOf(4, {}), 2, {0, 1, 2, 3}, false},
        {"flags of another count", 4, selectedOf(3, {0}), 2, {0, 1, 2, 3}, false},
        {"no indices", 0, {}, 0, {}, false},
        {"negative count", -3, {}, 0, {}, false},
    };
    // In the first case, the unselected 0, 1 and 4 stay ahead. Index 5 is the first unselected
    // index at or after the target, so the block 2, 3, 7 goes before it, followed by 5, 6, 8 and
    // 9. In the case where the target is selected, the next unselected index is 3, so the order
    // stays the same and nothing changes.
    for (const Case& c : cases) {
        // Starts with the opposite of the expected flag, so a call that never writes changed fails
        // the check.
        bool changed = !c.changed;
        EXPECT_EQ(computeMoveOrder(c.n, c.selected, c.target, &changed), c.order) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
    }
}

TEST(PendingSelection, ClampsAndIsUsedUp)
{
    struct Row { int count, row; bool clamp; int result; };
    // Row −1 stays −1. Row 5 of 3 is −1 without clamping and 2, the last row, with it. A count of
    // 0 gives −1 even when clamping.
    const Row rows[] = {{3, -1, true, -1}, {3, 1, false, 1}, {3, 5, false, -1}, {3, 5, true, 2}, {0, 0, true, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(clampSelectionRow(r.count, r.row, r.clamp), r.result) << r.count << " " << r.row << " " << r.clamp;

    EXPECT_TRUE(isSelectionSet(0));
    EXPECT_FALSE(isSelectionSet(-1));

    int pending = 5;
    // Out of range without clamping, nothing is chosen and the pending index survives for a later
    // call. Once an index is used, pending becomes −1.
    EXPECT_EQ(resolveSelectionIndex(&pending, 3, false), -1);
    EXPECT_EQ(pending, 5);  // kept for when the rows arrive
    EXPECT_EQ(resolveSelectionIndex(&pending, 3, true), 2);
    EXPECT_EQ(pending, -1);
    pending = 1;
    EXPECT_EQ(resolveSelectionIndex(&pending, 3, false), 1);
    EXPECT_EQ(pending, -1);
    EXPECT_EQ(resolveSelectionIndex(&pending, 3, true), -1);  // nothing pending
    EXPECT_EQ(resolveSelectionIndex(nullptr, 3, true), -1);
}

TEST(ViewTabRows, AutoFacetsTextHex)
{
    // Two facets give five rows; facet rows carry their facet index and the others carry −1.
    const std::vector<ViewTabRow> rows = buildViewTabRows(2);
    ASSERT_EQ(viewTabRowCount(rows), 5);
    const int expected[5][2] = {{kViewTabAuto, -1}, {kViewTabFacet, 0}, {kViewTabFacet, 1}, {kViewTabText, -1}, {kViewTabHex, -1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[static_cast<size_t>(i)].kind, expected[i][0]) << i;
        EXPECT_EQ(rows[static_cast<size_t>(i)].index, expected[i][1]) << i;
    }
    EXPECT_EQ(viewTabRowCount(buildViewTabRows(0)), 3);

    struct Find { int kind, index, row; };
    const Find finds[] = {{kViewTabAuto, 7, 0}, {kViewTabFacet, 1, 2}, {kViewTabFacet, 2, -1}, {kViewTabText, -1, 3},
                          {kViewTabHex, 0, 4}, {4, -1, -1}, {-1, -1, -1}};
    // Only facet rows match on the index; for other kinds it is ignored, so Auto with index 7
    // finds row 0. A missing facet or an unknown kind answers −1.
    for (const Find& f : finds)
        EXPECT_EQ(findViewTabRow(rows, f.kind, f.index), f.row) << f.kind << " " << f.index;
}

TEST(ViewTabRows, NormalizeKind)
{
    struct Case { int kind; bool autoHasContent, facetFound; int result; };
    const Case cases[] = {
        {kViewTabFacet, true, true, kViewTabFacet},
        {kViewTabFacet, true, false, kViewTabAuto},   // a lost facet view falls back to Auto
        {kViewTabFacet, false, false, kViewTabText},  // ... and Auto without content to Text
        {kViewTabText, false, false, kViewTabText},
        {kViewTabHex, true, true, kViewTabHex},
        {kViewTabAuto, true, false, kViewTabAuto},
        {kViewTabAuto, false, true, kViewTabText},
        {9, true, true, kViewTabAuto},
    };
    // Auto without content becomes Text whatever facetFound says, and a kind outside the known
    // ones is treated as Auto.
    for (const Case& c : cases)
        EXPECT_EQ(normalizeViewKind(c.kind, c.autoHasContent, c.facetFound), c.result)
            << c.kind << " " << c.autoHasContent << " " << c.facetFound;
}

} // namespace
