/*
 * Checks MenuNav, the keyboard selection over a MenuModel. It covers stepping by one with or
 * without wrapping, paging and jumping to either end. It also covers following the selected item
 * through model edits, the static nthSelectableIndex, and handleChar's choice among digit rows,
 * mnemonics, a typed prefix and a host accelerator source. A MenuNav is attached to a model before
 * use, and separators, disabled and grayed items are never selected. After the model is edited, a
 * test calls revalidate before reading the selection.
 */
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuNav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Items 0..n-1 with ids 10, 20, ...; the flags given per item.
void fill(MenuModel& model, std::initializer_list<uint32_t> flags)
{
    // Ids run 10, 20, 30 and so on, one per flag: {kSep, 0} gives a separator with id 10 and an
    // item with id 20.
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

    // From no selection, next picks the first selectable item, index 1 past the separator.
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 1);
    // Index 2 is disabled and index 4 grayed, so the steps go 1, 3, 5.
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 3);
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 5);
    // Down on the last selectable item wraps to the first.
    EXPECT_TRUE(nav.next(true));
    EXPECT_EQ(nav.selectedIndex(), 1);
    // Up with wrapping from the first selectable item goes to the last one, 5.
    EXPECT_TRUE(nav.prev(true));
    EXPECT_EQ(nav.selectedIndex(), 5);
    // Without wrapping the last selectable item cannot move on, since index 6 is a separator, so
    // next fails and 5 stays.
    EXPECT_FALSE(nav.next(false));
    EXPECT_EQ(nav.selectedIndex(), 5);

    nav.clearSelection();
    // From no selection, prev picks the last selectable item.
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
    // A page here is ten rows: 2 goes to 12, then stops at 13 because 14 is a separator. Up from
    // 13 goes to 3, then stops at 0.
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
    // select refuses an item that cannot be selected; index 1 is disabled.
    EXPECT_FALSE(nav.select(1));
    EXPECT_EQ(nav.selectedIndex(), -1);
    EXPECT_EQ(nav.selectedItem(), nullptr);

    MenuModel empty;
    // An empty model and a detached MenuNav make steps fail too.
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
    // The selection is kept by item, not by index: after an insert at 0 the same item is found at
    // 2.
    nav.revalidate();
    EXPECT_EQ(nav.selectedIndex(), 2);
    EXPECT_EQ(nav.selectedItem(), selected);

    // Gone: the search starts at the old place and prefers the later item.
    model.removeItem(selected);
    // The model is now 99, 10, 30 (disabled), 40. The old index 2 holds the disabled 30, so the
    // search moves on to 40 at index 3.
    nav.revalidate();
    EXPECT_EQ(nav.selectedIndex(), 3);
    EXPECT_EQ(nav.selectedItem()->id, 40u);

    // The last item gone: the nearest one before it.
    model.removeById(40);
    // The model is now 99, 10, 30 (disabled). Nothing follows and index 2 is disabled, so 10 at
    // index 1 is chosen.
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
    // The selectable items are at 1, 3 and 4, counted from 1 with wrapping. n=4 gives 1 again, n=8
    // gives the second, index 3, and any n below 1 gives -1.
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 4}, Case{4, 1}, Case{8, 3}, Case{0, -1}, Case{-3, -1}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(MenuNav::nthSelectableIndex(&model, c.n), c.index);
    }
    EXPECT_EQ(MenuNav::nthSelectableIndex(nullptr, 1), -1);
    MenuModel none;
    fill(none, {kSep, kOff});
    // A model with no selectable item gives -1 for any n.
    EXPECT_EQ(MenuNav::nthSelectableIndex(&none, 1), -1);
}

// A source that answers one character with one index.
class OneAccelerator : public MenuNav::AcceleratorSource
{
public:
    OneAccelerator(int c, int index) : m_c(c), m_index(index) {}
    // Answers only its one character, and -1 for any other.
    int indexForChar(int c) override { return c == m_c ? m_index : -1; }

private:
    int m_c;
    int m_index;
};

struct CharItem
{
    const char* text;
    uint32_t id;
    uint32_t flags;
    bool submenu;
};

struct TypedChar
{
    char c;
    MenuNav::CharKind kind;
    int index;
    // The typed prefix and the selected index afterwards.
    const char* prefix;
    int selected;
};

struct CharCase
{
    const char* name;
    std::vector<CharItem> items;
    // Inclusive id range of the digit rows; -1, -1 means no range.
    int idLo;
    int idHi;
    // A source answering 'k' with this index; -2 for no source.
    int acceleratorIndex;
    std::vector<TypedChar> typed;
};

constexpr auto kNothing = MenuNav::kCharNothing;
constexpr auto kInvoke = MenuNav::kCharInvoke;
constexpr auto kOpen = MenuNav::kCharOpenSubmenu;
constexpr auto kSelected = MenuNav::kCharSelected;
constexpr int kNoSource = -2;

// Two fixed items and five history rows in the digit range from the third.
const std::vector<CharItem> kHistoryMenu = {
    {"&9 Options", 1, 0, false}, {"&Clear", 2, 0, false}, {"alpha", 2048, 0, false}, {"beta", 2049, 0, false},
    {"gamma", 2050, kMenuItemDisabled, false}, {"delta", 2051, 0, false}, {"epsilon", 2052, 0, false},
};

TEST(MenuNav, TypedCharactersChooseSelectOrDoNothing)
{
    // In kHistoryMenu the rows with ids 2048 to 2052 sit at indexes 2 to 6, so 1 chooses index 2
    // and 5 chooses index 6. 3 hits the disabled gamma, and 9 has no row. While a range is given,
    // 9 is not read as the "&9" mnemonic.
    const CharCase cases[] = {
        {"1 chooses the first row of the digit range", kHistoryMenu, 2048, 3071, kNoSource,
         {{'1', kInvoke, 2, "", 2}}},
        {"5 chooses the fifth row", kHistoryMenu, 2048, 3071, kNoSource, {{'5', kInvoke, 6, "", 6}}},
        {"a digit on a disabled row gives nothing", kHistoryMenu, 2048, 3071, kNoSource,
         {{'3', kNothing, -1, "", -1}}},
        {"9 past the last row gives nothing, not the mnemonic", kHistoryMenu, 2048, 3071, kNoSource,
         {{'9', kNothing, -1, "", -1}}},
        {"without a digit range 9 is the mnemonic", kHistoryMenu, -1, -1, kNoSource, {{'9', kInvoke, 0, "", 0}}},
        {"no item in the range: 1 is a mnemonic",
         {{"Second", 6, 0, false}, {"&1 First", 5, 0, false}},
         2048, 3071, kNoSource,
         {{'1', kInvoke, 1, "", 1}}},
        {"no item in the range: 1 is searched",
         {{"2nd place", 6, 0, false}, {"1st place", 5, 0, false}},
         2048, 3071, kNoSource,
         {{'1', kInvoke, 1, "", 1}}},
        {"mnemonics ignore case and skip disabled items",
         {{"&Save", 1, kMenuItemGrayed, false}, {"Sa&ve as", 2, 0, false}, {"&Send", 3, 0, false}},
         -1, -1, kNoSource,
         {{'S', kInvoke, 2, "", 2}, {'v', kInvoke, 1, "", 1}}},
        {"a && pair is no mnemonic; & and the word's letter find it",
         {{"&&Word", 1, 0, false}, {"Wax", 2, 0, false}, {"&&Other", 3, 0, false}},
         -1, -1, kNoSource,
         {{'w', kInvoke, 1, "", 1}, {'&', kSelected, 0, "&", 0}, {'W', kInvoke, 0, "", 0}}},
        {"s picks the first of two, keeps the prefix; e chooses Se",
         {{"Save", 1, 0, false}, {"Open", 2, 0, false}, {"Send", 3, 0, false}},
         -1, -1, kNoSource,
         {{'s', kSelected, 0, "s", 0}, {'e', kInvoke, 2, "", 2}}},
        {"co then z starts over with z",
         {{"Copy", 1, 0, false}, {"Contents", 2, 0, false}, {"Cut", 3, 0, false}, {"Zoom", 4, 0, false}},
         -1, -1, kNoSource,
         {{'c', kSelected, 0, "c", 0}, {'o', kSelected, 0, "co", 0}, {'z', kInvoke, 3, "", 3}}},
        {"a character nothing starts with gives nothing and forgets the prefix",
         {{"Copy", 1, 0, false}, {"Contents", 2, 0, false}},
         -1, -1, kNoSource,
         {{'c', kSelected, 0, "c", 0}, {'q', kNothing, -1, "", 0}, {'x', kNothing, -1, "", 0}}},
        {"the search skips disabled items",
         {{"Pa&ste", 1, kMenuItemDisabled, false}, {"P&aste special", 2, 0, false}},
         -1, -1, kNoSource,
         {{'p', kInvoke, 1, "", 1}}},
        {"a host accelerator chooses its item", kHistoryMenu, 2048, 3071, 5, {{'k', kInvoke, 5, "", 5}}},
        {"an accelerator on a disabled item falls through to the search",
         {{"Keep", 1, 0, false}, {"Other", 2, kMenuItemDisabled, false}},
         -1, -1, 1,
         {{'k', kInvoke, 0, "", 0}}},
        {"a mnemonic comes before the accelerator",
         {{"&Keep", 1, 0, false}, {"Other", 2, 0, false}},
         -1, -1, 1,
         {{'k', kInvoke, 0, "", 0}}},
        {"an item with a submenu is opened",
         {{"&Recent", 0, 0, true}, {"Rest", 3, 0, false}},
         2048, 3071, kNoSource,
         {{'r', kOpen, 0, "", 0}}},
    };
    for (const CharCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuModel model;
        for (const CharItem& item : c.items) {
            // Each submenu opener gets one inner item with id 100; the opener's own id is 0.
            if (item.submenu)
                model.appendSubmenu(item.text, item.flags)->submenu->appendItem(100, "inside");
            else
                model.appendItem(item.id, item.text, item.flags);
        }
        MenuNav nav;
        nav.attach(&model);
        OneAccelerator accelerator('k', c.acceleratorIndex);
        // The typed prefix lasts across the characters of one case. In the co-then-z case, c
        // matches three items and selects Copy, and co matches Copy and Contents. coz matches
        // nothing, so the search starts over with z, which chooses Zoom and clears the prefix.
        for (const TypedChar& t : c.typed) {
            SCOPED_TRACE(std::string(1, t.c));
            // A && pair is a literal & and no mnemonic. So w finds only Wax by search, & matches
            // &Word and &Other and selects the first, and &W then chooses &Word.
            const MenuNav::CharResult result =
                nav.handleChar(t.c, c.idLo, c.idHi, c.acceleratorIndex == kNoSource ? nullptr : &accelerator);
            EXPECT_EQ(result.kind, t.kind);
            // The index is compared only when something was chosen, selected or opened.
            if (t.kind != kNothing) {
                EXPECT_EQ(result.index, t.index);
            }
            EXPECT_STREQ(nav.typedPrefix().getValueSafe(), t.prefix);
            // The selection is checked after every character, so a kNothing result must leave it
            // where it was.
            EXPECT_EQ(nav.selectedIndex(), t.selected);
        }
    }
}

TEST(MenuNav, WithoutAModelACharacterDoesNothing)
{
    MenuNav nav;
    // With no attached model, a character does nothing.
    EXPECT_EQ(nav.handleChar('a', -1, -1, nullptr).kind, MenuNav::kCharNothing);
}

}
