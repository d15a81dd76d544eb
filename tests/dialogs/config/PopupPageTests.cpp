/*
 * Tests the popup configuration page against the working copy. Each case sets working() values,
 * opens the page with OpenPage and checks its ticks and enabled states, then clicks or types and
 * checks the stored value and the markConfigChanged count. The cases cover where the popup goes,
 * the width and height edits, the boxes that enable their dependents, and the default and search
 * items. The first case depends on being the first of the run to tick a corner.
 */
#include "PageTestSupport.h"

#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "fixtures/dialogs/DialogScript.h"

#include <string>

namespace {

// Adds nothing to ConfigPageTest: its session gives each case a working copy from the defaults and
// a change count that starts at zero.
class PopupPage : public ConfigPageTest
{
};

// The four corner radio buttons, checked together. With corners chosen, the cases below store
// top-left as 1, top-right as 2 and bottom-left as 4.
constexpr int kCornerButtons[] = {IDC_CORNER_TOP_LEFT, IDC_CORNER_TOP_RIGHT, IDC_CORNER_BOTTOM_RIGHT,
                                  IDC_CORNER_BOTTOM_LEFT};

} // namespace

// The page remembers the last corner for the whole run, so this case must
// be the first of the run to tick a corner: it comes first in this file.
TEST_F(PopupPage, TheFirstScreenCornerOfARunPicksTopLeft)
{
    // Placement 0 is at the mouse, so the corner buttons and their group open disabled.
    working().popupplacement = 0;
    const OpenPage page(IDD_POPUP_PAGE, popupPageProc);
    ASSERT_NE(page.page(), nullptr);
    EXPECT_TRUE(page.ticked(IDC_PLACE_AT_MOUSE));
    for (int id : kCornerButtons)
        EXPECT_FALSE(page.enabled(id)) << id;
    EXPECT_FALSE(page.enabled(IDC_CORNER_GROUP));

    // No corner was chosen yet in this run, so switching to corners falls to top-left and stores
    // 1; that one click is the one change.
    page.click(IDC_PLACE_AT_CORNER);
    EXPECT_EQ(working().popupplacement, 1);
    EXPECT_TRUE(page.ticked(IDC_CORNER_TOP_LEFT));
    for (int id : kCornerButtons)
        EXPECT_TRUE(page.enabled(id)) << id;
    EXPECT_EQ(changes(), 1);
}

TEST_F(PopupPage, TheLastCornerChosenComesBackAfterTheMousePosition)
{
    // Placement 2 opens with corners ticked and top-right selected.
    working().popupplacement = 2;
    const OpenPage page(IDD_POPUP_PAGE, popupPageProc);
    EXPECT_TRUE(page.ticked(IDC_PLACE_AT_CORNER));
    EXPECT_TRUE(page.ticked(IDC_CORNER_TOP_RIGHT));

    page.click(IDC_CORNER_BOTTOM_LEFT);
    EXPECT_EQ(working().popupplacement, 4);
    // Going back to the mouse stores 0, but the page keeps bottom-left, so the next switch to
    // corners restores 4 and not top-right's 2; three clicks make three changes.
    page.click(IDC_PLACE_AT_MOUSE);
    EXPECT_EQ(working().popupplacement, 0);
    EXPECT_FALSE(page.enabled(IDC_CORNER_BOTTOM_LEFT));
    page.click(IDC_PLACE_AT_CORNER);
    EXPECT_EQ(working().popupplacement, 4);
    EXPECT_TRUE(page.ticked(IDC_CORNER_BOTTOM_LEFT));
    EXPECT_FALSE(page.ticked(IDC_CORNER_TOP_RIGHT));
    EXPECT_EQ(changes(), 3);
}

TEST_F(PopupPage, TheEditsTakeTheNumberTypedUnclamped)
{
    // Filling the edits at opening must count no change; only the typed texts below do.
    working().menuwidth = 45;
    working().menuwidthgfx = 512;
    working().menuheightgfx = 64;
    const OpenPage page(IDD_POPUP_PAGE, popupPageProc);
    EXPECT_EQ(itemText(page.page(), IDC_MENU_WIDTH), L"45");
    EXPECT_EQ(itemText(page.page(), IDC_GRAPHICAL_WIDTH), L"512");
    EXPECT_EQ(itemText(page.page(), IDC_GRAPHICAL_HEIGHT), L"64");
    EXPECT_EQ(changes(), 0);

    // Each text is stored as typed with no range check: 10 and 500 pass through, and an empty edit
    // stores 0 while still showing empty. Four texts make four changes.
    const struct
    {
        int id;
        const wchar_t* text;
        int MainSettings::*setting;
        int value;
    } cases[] = {
        {IDC_MENU_WIDTH, L"300", &MainSettings::menuwidth, 300},
        {IDC_GRAPHICAL_WIDTH, L"10", &MainSettings::menuwidthgfx, 10},
        {IDC_GRAPHICAL_HEIGHT, L"500", &MainSettings::menuheightgfx, 500},
        {IDC_MENU_WIDTH, L"", &MainSettings::menuwidth, 0},
    };
    for (const auto& c : cases) {
        page.setText(c.id, c.text);
        EXPECT_EQ(working().*c.setting, c.value) << c.id;
        EXPECT_EQ(itemText(page.page(), c.id), c.text);
    }
    EXPECT_EQ(changes(), 4);
}

TEST_F(PopupPage, TheEnabledStatesFollowTheirBoxes)
{
    // All three boxes start unticked, so every dependent control opens disabled.
    working().showpreviews = 0;
    working().caretpos = 0;
    working().usegfxmenu = 0;
    const OpenPage page(IDD_POPUP_PAGE, popupPageProc);
    const struct
    {
        int box;
        int MainSettings::*setting;
        std::initializer_list<int> dependents;
    } cases[] = {
        {IDC_SHOW_PREVIEWS, &MainSettings::showpreviews, {IDC_SHOW_TEXT_FORMAT}},
        {IDC_CARET_POSITION, &MainSettings::caretpos, {IDC_OTHERWISE_LABEL}},
        {IDC_GRAPHICAL_ITEMS,
         &MainSettings::usegfxmenu,
         {IDC_GRAPHICAL_WIDTH_LABEL, IDC_GRAPHICAL_WIDTH, IDC_GRAPHICAL_WIDTH_UNIT, IDC_GRAPHICAL_HEIGHT_LABEL,
          IDC_GRAPHICAL_HEIGHT, IDC_GRAPHICAL_HEIGHT_UNIT}},
    };
    // Each box is ticked, then unticked: its value goes 1 then 0, and its dependents follow it
    // while the other boxes stay at 0.
    for (const auto& c : cases) {
        for (int id : c.dependents)
            EXPECT_FALSE(page.enabled(id)) << c.box << " " << id;
        page.click(c.box);
        EXPECT_EQ(working().*c.setting, 1) << c.box;
        for (int id : c.dependents)
            EXPECT_TRUE(page.enabled(id)) << c.box << " " << id;
        page.click(c.box);
        EXPECT_EQ(working().*c.setting, 0) << c.box;
        for (int id : c.dependents)
            EXPECT_FALSE(page.enabled(id)) << c.box << " " << id;
    }
}

TEST_F(PopupPage, TheDefaultItemAndTheSearchItem)
{
    // selectsec 1 makes the second item the default and 0 the last; the search and text-format
    // boxes open ticked and a click clears each.
    working().selectsec = 1;
    working().addsearch = 1;
    working().showpreviewstextformat = 1;
    const OpenPage page(IDD_POPUP_PAGE, popupPageProc);
    EXPECT_TRUE(page.ticked(IDC_DEFAULT_SECOND));
    EXPECT_FALSE(page.ticked(IDC_DEFAULT_LAST));
    page.click(IDC_DEFAULT_LAST);
    EXPECT_EQ(working().selectsec, 0);
    page.click(IDC_DEFAULT_SECOND);
    EXPECT_EQ(working().selectsec, 1);
    page.click(IDC_ADD_SEARCH);
    EXPECT_EQ(working().addsearch, 0);
    page.click(IDC_SHOW_TEXT_FORMAT);
    EXPECT_EQ(working().showpreviewstextformat, 0);
}
