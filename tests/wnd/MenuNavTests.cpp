#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuNav.h"

#include <gtest/gtest.h>

namespace {

// Items 0..n-1 with ids 10, 20, ...; the flags given per item.
void fill(MenuModel& model, std::initializer_list<uint32_t> flags)
{
    uint32_t id = 10;
    for (uint32_t f : flags) {
        model.appendItem(id, "item", f);
        id += 10;
    }
}

constexpr uint32_t kSep = kMenuItemSeparator;
constexpr uint32_t kOff = kMenuItemDisabled;
constexpr uint32_t kGrey = kMenuItemGrayed;

TEST(MenuNav, StepsWrapAndSkipWhatCannotBeSelected)
{
    MenuModel model;
    fill(model, {kSep, 0, kOff, 0, kGrey, 0, kSep});
    MenuNav nav;
    nav.attach(&model);
    EXPECT_EQ(nav.selectedIndex(), -1);

    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 1);
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 3);
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 5);
    // Down on the last selectable item wraps to the first.
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 1);
    EXPECT_TRUE(nav.prev(true));
    EXPECT_EQ(nav.selectedIndex(), 5);
    EXPECT_FALSE(nav.next(false));
    EXPECT_EQ(nav.selectedIndex(), 5);

    nav.clearSelection();
    EXPECT_TRUE(nav.prev(true));
    EXPECT_EQ(nav.selectedIndex(), 5);
    EXPECT_FALSE(nav.step(+1, true, 0));
}

TEST(MenuNav, PageStepsStopOnTheLastSelectableItem)
{
    MenuModel model;
    fill(model, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSep});
    MenuNav nav;
    nav.attach(&model);
    ASSERT_TRUE(nav.select(2));
    EXPECT_TRUE(nav.pageDown());
    EXPECT_EQ(nav.selectedIndex(), 12);
    EXPECT_TRUE(nav.pageDown());
    EXPECT_EQ(nav.selectedIndex(), 13);
    EXPECT_TRUE(nav.pageUp());
    EXPECT_EQ(nav.selectedIndex(), 3);
    EXPECT_TRUE(nav.pageUp());
    EXPECT_EQ(nav.selectedIndex(), 0);
    EXPECT_TRUE(nav.selectLast());
    EXPECT_EQ(nav.selectedIndex(), 13);
    EXPECT_TRUE(nav.selectFirst());
    EXPECT_EQ(nav.selectedIndex(), 0);
}

TEST(MenuNav, NothingSelectableMakesEveryStepFail)
{
    MenuModel model;
    fill(model, {kSep, kOff, kGrey, kSep});
    MenuNav nav;
    nav.attach(&model);
    EXPECT_FALSE(nav.next(true));
    EXPECT_FALSE(nav.prev(true));
    EXPECT_FALSE(nav.pageDown());
    EXPECT_FALSE(nav.selectFirst());
    EXPECT_FALSE(nav.selectLast());
    EXPECT_FALSE(nav.select(1));
    EXPECT_EQ(nav.selectedIndex(), -1);
    EXPECT_EQ(nav.selectedItem(), nullptr);

    MenuModel empty;
    nav.attach(&empty);
    EXPECT_FALSE(nav.next(true));
    nav.detach();
    EXPECT_FALSE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), -1);
}

TEST(MenuNav, SelectionFollowsTheItemThroughChanges)
{
    MenuModel model;
    fill(model, {0, 0, kOff, 0});
    MenuNav nav;
    nav.attach(&model);
    ASSERT_TRUE(nav.select(1));
    MenuItem* selected = nav.selectedItem();

    model.insertItem(0, 99, "new");
    nav.revalidate();
    EXPECT_EQ(nav.selectedIndex(), 2);
    EXPECT_EQ(nav.selectedItem(), selected);

    // Gone: the search starts at the old place and prefers the later item.
    model.removeItem(selected);
    nav.revalidate();
    EXPECT_EQ(nav.selectedIndex(), 3);
    EXPECT_EQ(nav.selectedItem()->id, 40u);

    // The last item gone: the nearest one before it.
    model.removeById(40);
    nav.revalidate();
    EXPECT_EQ(nav.selectedItem()->id, 10u);

    while (model.count() > 0)
        model.removeItem(model.itemAt(0));
    nav.revalidate();
    EXPECT_EQ(nav.selectedIndex(), -1);
}

TEST(MenuNav, NthSelectableIndexWrapsOverTheSelectableItems)
{
    MenuModel model;
    fill(model, {kSep, 0, kOff, 0, 0});
    struct Case
    {
        int n;
        int index;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 4}, Case{4, 1}, Case{8, 3}, Case{0, -1}, Case{-3, -1}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(MenuNav::nthSelectableIndex(&model, c.n), c.index);
    }
    EXPECT_EQ(MenuNav::nthSelectableIndex(nullptr, 1), -1);
    MenuModel none;
    fill(none, {kSep, kOff});
    EXPECT_EQ(MenuNav::nthSelectableIndex(&none, 1), -1);
}

}
