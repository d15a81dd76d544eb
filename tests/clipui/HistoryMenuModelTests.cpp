/*
 * Tests the history popup's menu model: row text and numbering, the accelerator column width, the
 * cap on command ids, the search and empty rows, the live clipboard row and the default selection.
 * Some tests build a MenuModel directly through showHistoryMenu. Others press the hotkey and read
 * the real popup from inside its loop through MenuDriver, closing it there so that
 * pressHistoryHotkey returns. Every test starts from a started shell whose entries addText inserts
 * newest first.
 */
#include "HistoryMenuTestSupport.h"

#include "base/ScopedHandles.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/HistoryMenuHost.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/menu/MenuMetrics.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Measures text the way the menu does, with the menu font at 96 DPI selected into a screen DC; the
// scoped objects deselect the font and release the DC on return.
int widthInMenuFont(const char* text)
{
    ScopedScreenDC screen(GetDC(nullptr));
    const ScopedSelectObject font(screen.get(), getMenuFont(false, 96));
    return measureMenuTextPart(screen.get(), String(text)).cx;
}

// One menu row, copied out so it outlives the popup window.
struct ItemView
{
    uint32_t id;
    std::string text;
    uint32_t flags;
};

// Copies every item of the model in display order, separators included.
std::vector<ItemView> itemsOf(const MenuModel& model)
{
    std::vector<ItemView> items;
    for (int i = 0; i < model.count(); ++i) {
        const MenuItem* item = model.itemAt(i);
        items.push_back({item->id, item->text.getValueSafe(), item->flags});
    }
    return items;
}

class HistoryMenuModelTest : public HistoryMenuTest
{
protected:
    // startShell runs after the base SetUp so that the scratch folder, storage and recording
    // services exist before the monitor and main window are made.
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        startShell();
    }

    // The popup's items, read inside its loop, which the step then closes.
    std::vector<ItemView> popup()
    {
        std::vector<ItemView> items;
        MenuDriver driver;
        // The callback runs inside the popup's modal loop; closing the menu there is what lets
        // pressHistoryHotkey, and so popup, return.
        driver.forMenu(0).run([&items](HWND menu) {
            items = itemsOf(*MenuWnd::fromWindow(menu)->model());
            MenuWnd::fromWindow(menu)->close(0);
        });
        pressHistoryHotkey();
        return items;
    }

    ClipboardWriter m_writer;
};

}

TEST_F(HistoryMenuModelTest, TwelveEntriesNumberTheFirstNineAsAcceleratorsAndMeasureTwoDigits)
{
    // addText inserts at index 0, so "entry 12" ends up as the first row.
    for (int i = 1; i <= 12; ++i)
        addText("entry " + std::to_string(i));
    MenuModel model;
    m_ui->showHistoryMenu(&model, 0, 0, 0, nullptr, 0);

    // Rows 1 to 9 get "&" accelerators; rows 10 to 12 show a plain number with no mnemonic.
    const std::vector<std::string> expected = {
        "entry 12\t(&1)", "entry 11\t(&2)", "entry 10\t(&3)", "entry 9\t(&4)", "entry 8\t(&5)", "entry 7\t(&6)",
        "entry 6\t(&7)",  "entry 5\t(&8)",  "entry 4\t(&9)",  "entry 3\t(10)", "entry 2\t(11)", "entry 1\t(12)"};
    EXPECT_EQ(rowTexts(model), expected);
    // Without the hotkey's popup the tray's activation that follows does
    // nothing.
    EXPECT_EQ(m_ui->m_skipNextActivation, 1);

    // The column holds the widest number and a gap before it, the same gap
    // whatever the count.
    QuiboHistoryMenuHost twelve(m_ui, nullptr, 12);
    QuiboHistoryMenuHost nine(m_ui, nullptr, 9);
    // The host for 12 rows needs two digits and the host for 9 needs one.
    EXPECT_GT(twelve.acceleratorColumnWidth(96), widthInMenuFont("(&00)"));
    EXPECT_GT(nine.acceleratorColumnWidth(96), widthInMenuFont("(&0)"));
    EXPECT_EQ(twelve.acceleratorColumnWidth(96) - nine.acceleratorColumnWidth(96),
              widthInMenuFont("(&00)") - widthInMenuFont("(&0)"));
    // Keeps the equality above from passing trivially when both samples measure the same.
    EXPECT_GT(widthInMenuFont("(&00)"), widthInMenuFont("(&0)"));
}

TEST_F(HistoryMenuModelTest, NoRowTakesAShellCommandIdWhenTheHistoryHoldsMoreThan1024Entries)
{
    // The history size is raised above 1030 so no entry is dropped; only the menu's id range
    // limits the rows.
    captureSettings().historySize = 1100;
    for (int i = 0; i < 1030; ++i)
        addText("entry " + std::to_string(i));
    ASSERT_EQ(g_clipboardMonitor->entryCount(), 1030);
    // The clipboard holds the newest entry: no live row.
    ASSERT_NE(m_writer.writeText("entry 1029"), 0u);
    MenuModel model;
    m_ui->showHistoryMenu(&model, 0, 0, 0, nullptr, 0);

    // Every item id is scanned, separators included, so any id past the history range would show
    // here.
    uint32_t highest = 0;
    for (int i = 0; i < model.count(); ++i)
        highest = std::max(highest, model.itemAt(i)->id);
    EXPECT_EQ(highest, static_cast<uint32_t>(CMD_LAST_HISTORY_ENTRY));
    // Both counts are 1024, so the model holds no item outside the history id range.
    EXPECT_EQ(rowTexts(model).size(), 1024u);
    EXPECT_EQ(model.count(), 1024);
}

TEST_F(HistoryMenuModelTest, SearchComesFirstAndAnEmptyHistoryOnAnEmptyClipboardShowsTheEmptyRow)
{
    // With the clipboard empty no live row can appear.
    ASSERT_NE(m_writer.empty(), 0u);
    // Runs with search on and then off; SCOPED_TRACE labels a failure with its case.
    for (int addSearch : {1, 0}) {
        SCOPED_TRACE(addSearch);
        g_settings.addsearch = addSearch;
        const std::vector<ItemView> items = popup();
        std::vector<std::string> texts;
        for (const ItemView& item : items)
            texts.push_back(std::to_string(item.id) + " " + item.text);
        if (addSearch != 0)
            EXPECT_EQ(texts, (std::vector<std::string>{"3082 &Search", "0 ", "3086 <Empty>"}));
        else
            EXPECT_EQ(texts, (std::vector<std::string>{"3086 <Empty>"}));
        // In both cases the last item is the empty row, and its flags are what is checked.
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().flags, kMenuItemChecked | kMenuItemRadio | kMenuItemGrayed | kMenuItemOwnAlpha);
    }
}

TEST_F(HistoryMenuModelTest, LiveRowStandsFirstForUnrecordedContentAndTheMatchingRowIsCheckedOtherwise)
{
    // Search is off, so the first row is either the live row or the newest entry.
    g_settings.addsearch = 0;
    addText("older");
    addText("newer");

    // Clipboard text that matches no entry.
    ASSERT_NE(m_writer.writeText("copied but not recorded"), 0u);
    std::vector<ItemView> items = popup();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, static_cast<uint32_t>(CMD_LIVE_CLIPBOARD));
    EXPECT_EQ(items[0].text, "System Clipboard (unrecorded)\t(&0)");
    EXPECT_EQ(items[0].flags, 67u);
    EXPECT_EQ(items[1].flags, 64u);
    EXPECT_EQ(items[2].flags, 64u);

    // The clipboard now matches the older entry, so no live row appears and that row carries the
    // flags the live row had.
    ASSERT_NE(m_writer.writeText("older"), 0u);
    items = popup();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "newer\t(&1)");
    EXPECT_EQ(items[0].flags, 64u);
    EXPECT_EQ(items[1].text, "older\t(&2)");
    EXPECT_EQ(items[1].flags, 67u);
}

TEST_F(HistoryMenuModelTest, DefaultSelectionFollowsSearchSecondRowAndLiveRow)
{
    // Each case gives the two settings, whether the clipboard holds unrecorded text, the number of
    // history rows and the expected selected item index, which counts the search item and its
    // separator.
    struct Case
    {
        int addSearch;
        int selectSecond;
        bool unrecorded;
        int rows;
        int selected;
    };
    const Case cases[] = {
        // "&Search", separator, three rows: the second row.
        {1, 1, false, 3, 3},
        {1, 0, false, 3, 2},
        {0, 1, false, 3, 1},
        {0, 0, false, 3, 0},
        // One row: there is no second to select.
        {0, 1, false, 1, 0},
        // The live row counts as a row: the first history row after it.
        {0, 1, true, 1, 1},
        {1, 1, true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.addSearch << c.selectSecond << c.unrecorded << c.rows);
        // Empties the history between cases, since the same shell serves the whole loop.
        while (g_clipboardMonitor->entryCount() > 0)
            g_clipboardMonitor->removeEntryAt(0);
        for (int i = 0; i < c.rows; ++i)
            addText("row " + std::to_string(i));
        // "row 0" is added first, so it is the oldest row; a clipboard that matches it keeps the
        // live row away.
        ASSERT_NE(m_writer.writeText(c.unrecorded ? "not recorded" : "row 0"), 0u);
        g_settings.addsearch = c.addSearch;
        g_settings.selectsec = c.selectSecond;

        // -2 shows that the callback never ran.
        int selected = -2;
        MenuDriver driver;
        driver.forMenu(0).run([&selected](HWND menu) {
            selected = MenuWnd::fromWindow(menu)->selectedIndex();
            MenuWnd::fromWindow(menu)->close(0);
        });
        pressHistoryHotkey();
        EXPECT_EQ(selected, c.selected);
    }
}
