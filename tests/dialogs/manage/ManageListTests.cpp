/*
 * Tests the Manage window's list: dragging a selection reorders the history, drags are ignored
 * while a filter is active, and painting repairs stale cached views one row at a time. The drag
 * helper sends real mouse messages to the list box, so the tests cover the window's own hit
 * testing. addStaleText and staleCount mark entries that need a cache repair and count them over a
 * range of entries.
 */
#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "entries/classes/ClipboardEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ManageListTest : public ManageWindowTest
{
protected:
    // Presses on a selected row and drags it to the top edge of the target
    // row (below the last row for the row count), with real mouse messages.
    void drag(int fromRow, int toRow)
    {
        const POINT from = rowPoint(list(), fromRow);
        POINT to = rowPoint(list(), toRow);
        const int count = static_cast<int>(SendMessageW(list(), LB_GETCOUNT, 0, 0));
        // When toRow equals the row count there is no item to measure, so the point from rowPoint
        // is kept. Otherwise the drop point is one pixel below the target row's top.
        if (toRow < count) {
            RECT r{};
            SendMessageW(list(), LB_GETITEMRECT, toRow, reinterpret_cast<LPARAM>(&r));
            to.y = r.top + 1;
        }
        mouseDown(list(), from);
        // A first move of 10 pixels from the pressed point begins the drag before the pointer
        // reaches the target.
        mouseMove(list(), POINT{from.x, from.y + 10});
        mouseMove(list(), to);
        mouseUp(list(), to);
        pump(20);
    }

    // A large text whose view waits for its repair.
    void addStaleText(const std::string& head)
    {
        addTexts({head + std::string(70000, 'x')});
        // Marks the newest entry stale by hand, and the assert confirms the flag makes it need a
        // repair.
        m_monitor->entryAt(0)->cacheStale = 1;
        ASSERT_TRUE(m_monitor->entryAt(0)->needsCacheRepair());
    }

    int staleCount(int first, int last) const
    {
        int stale = 0;
        // Both ends of the range are counted.
        for (int i = first; i <= last; ++i)
            stale += m_monitor->entryAt(i)->needsCacheRepair() ? 1 : 0;
        return stale;
    }
};

}

TEST_F(ManageListTest, DraggingSelectedRowsMovesThemAsOneBlock)
{
    struct Case
    {
        int target;
        std::vector<int> expected;
    };
    // Rows 2, 3 and 7 move as one block before target row 5 and keep their order. Target 10 is
    // past the last row, so the block ends up at the bottom.
    const Case cases[] = {
        {5, {0, 1, 4, 2, 3, 7, 5, 6, 8, 9}},
        {10, {0, 1, 4, 5, 6, 8, 9, 2, 3, 7}},
    };
    addTen();
    open();
    for (const Case& c : cases) {
        // Back to the original order, through the window's own list.
        replaceHistory(tenTexts({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        selectRows({2, 3, 7});
        // The press is on row 3, one of the selected rows, so the whole selection is dragged.
        drag(3, c.target);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(historyTexts(), tenTexts(c.expected)) << c.target;
        // The moved rows stay selected where they went.
        std::vector<int> moved;
        // Finds the rows where entries 2, 3 and 7 landed, for example rows 3, 4 and 5 for target
        // 5.
        for (int row = 0; row < 10; ++row) {
            if (c.expected[static_cast<size_t>(row)] == 2 || c.expected[static_cast<size_t>(row)] == 3 ||
                c.expected[static_cast<size_t>(row)] == 7)
                moved.push_back(row);
        }
        EXPECT_EQ(selectedRowList(), moved) << c.target;
    }
}

TEST_F(ManageListTest, NothingIsDraggedWhileAFilterIsActive)
{
    addTen();
    open();
    // One type unchecked, then a search text.
    SendMessageW(item(IDC_MANAGE_SHOW_IMAGES), BM_CLICK, 0, 0);
    ASSERT_TRUE(waitIdle());
    selectRows({2, 3});
    drag(2, 6);
    EXPECT_EQ(historyTexts(), tenTexts({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(selectedRowList(), (std::vector<int>{2})) << "a plain click on the pressed row";

    // Rechecks images, so that the search text alone is the active filter.
    SendMessageW(item(IDC_MANAGE_SHOW_IMAGES), BM_CLICK, 0, 0);
    search(L"t");
    selectRows({2, 3});
    drag(2, 6);
    EXPECT_EQ(historyTexts(), tenTexts({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ManageListTest, OnePaintRepairsOneStaleRowPerView)
{
    addStaleText("older");
    addStaleText("newer");
    // New texts go to the top, so the two stale entries become rows 1 ("newer") and 2 ("older").
    addTexts({"short"});
    open();
    ASSERT_EQ(staleCount(1, 2), 2);
    // Three paints at the same list size count as one view.
    for (int paint = 0; paint < 3; ++paint) {
        InvalidateRect(list(), nullptr, TRUE);
        UpdateWindow(list());
    }
    EXPECT_EQ(staleCount(1, 2), 1) << "repeated paints of one view repair one row";
    EXPECT_FALSE(m_monitor->entryAt(1)->needsCacheRepair()) << "the first stale row from the top";
    EXPECT_EQ(rowIndices(), (std::vector<int>{0, 1, 2}));

    // Another view (the list's height changed) allows the next.
    RECT r;
    GetWindowRect(list(), &r);
    // Shrinking the list by 4 pixels gives a new view, which lets the second stale row be
    // repaired.
    SetWindowPos(list(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top - 4, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(list());
    EXPECT_EQ(staleCount(1, 2), 0);
}
