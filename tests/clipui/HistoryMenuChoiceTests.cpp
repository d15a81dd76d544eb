/*
 * Tests choosing from the history popup menu the hotkey opens. The fixture starts the shell, adds
 * three entries and puts the newest on the clipboard. Each test scripts the menu with a MenuDriver
 * before pressing the hotkey, then checks the clipboard, the newest entry, the paste request,
 * donatecount, queued callbacks and whether focus returned to the target window.
 */
#include "HistoryMenuTestSupport.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/menu/MenuDriver.h"

#include <string>

namespace {

class HistoryMenuChoiceTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        startShell();
        // Search off; SearchStartsNoPasteSequence turns it on.
        g_settings.addsearch = 0;
        addText("first entry");
        addText("second entry");
        addText("third entry");
        // writeText returns 0 on failure.
        ASSERT_NE(m_writer.writeText("third entry"), 0u);
    }

    std::string newest() const { return g_clipboardMonitor->entryAt(0)->textValue().getValueSafe(); }

    // The sequence ran: the focus went back to the target.
    void expectFocusBack()
    {
        // Pumps messages for up to five seconds until the paste target is cleared.
        EXPECT_TRUE(pumpOutsideKeysUntil([this] { return m_ui->m_pasteTarget == nullptr; }, 5000));
        EXPECT_EQ(GetForegroundWindow(), m_target.get());
        EXPECT_EQ(m_ui->queuedCallbackCount(), 0);
    }

    ClipboardWriter m_writer;
};

}

TEST_F(HistoryMenuChoiceTest, ChosenRowGoesOnTheClipboardAndAsksForThePaste)
{
    struct Case
    {
        const char* name;
        std::function<void(MenuDriver&)> choose;
        const char* restored;
    };
    // Rows run newest first, so Enter on the preselected second row picks second entry and the
    // digit 3 picks first entry.
    const Case cases[] = {
        {"Enter on the second row, selected first", [](MenuDriver& d) { d.forMenu(0).key(VK_RETURN); }, "second entry"},
        {"the digit 3", [](MenuDriver& d) { d.forMenu(0).chars("3"); }, "first entry"},
    };
    int recalls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        c.choose(driver);
        pressHistoryHotkey();

        EXPECT_EQ(clipboardTextNow(), c.restored);
        EXPECT_EQ(newest(), c.restored);
        EXPECT_EQ(m_ui->m_pasteRequested, 1);
        // donatecount rises by one per recall across the cases.
        EXPECT_EQ(g_settings.donatecount, ++recalls);
        EXPECT_EQ(m_ui->queuedCallbackCount(), 1);
        EXPECT_EQ(m_ui->m_pasteTarget, m_target.get());
        expectFocusBack();
        // The keystroke comes with the paste; the request ends with it.
        EXPECT_EQ(m_ui->m_pasteRequested, 0);
    }
}

TEST_F(HistoryMenuChoiceTest, DismissingOnlyGivesTheFocusBack)
{
    MenuDriver driver;
    driver.forMenu(0).key(VK_ESCAPE);
    pressHistoryHotkey();

    EXPECT_EQ(clipboardTextNow(), "third entry");
    EXPECT_EQ(newest(), "third entry");
    EXPECT_EQ(m_ui->m_pasteRequested, 0);
    EXPECT_EQ(g_settings.donatecount, 0);
    EXPECT_EQ(m_ui->m_menuOpen, 0);
    expectFocusBack();
}

TEST_F(HistoryMenuChoiceTest, SearchStartsNoPasteSequence)
{
    g_settings.addsearch = 1;
    MenuDriver driver;
    driver.forMenu(0).chars("s");
    pressHistoryHotkey();

    EXPECT_EQ(driver.menusCreated(), 1);
    // The one callback queued is the search window's own activation, which
    // pastes only what is chosen in that window.
    EXPECT_EQ(m_ui->queuedCallbackCount(), 1);
    EXPECT_EQ(m_ui->m_pasteRequested, 0);
    EXPECT_TRUE(pumpOutsideKeysUntil([this] { return m_ui->queuedCallbackCount() == 0; }, 5000));
    EXPECT_TRUE(m_keys.sent.empty());
    EXPECT_EQ(clipboardTextNow(), "third entry");
    EXPECT_EQ(g_settings.donatecount, 0);
}

// A capture made while the menu is open shifts the history, yet Enter on the second row still
// restores the entry that row showed.
TEST_F(HistoryMenuChoiceTest, RowChosenAfterACaptureMovedTheHistoryRestoresItsOwnEntry)
{
    MenuDriver driver;
    driver.forMenu(0).run([this](HWND menu) {
        addText("captured while the menu was open");
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 1);
    });
    pressHistoryHotkey();

    EXPECT_EQ(clipboardTextNow(), "second entry");
    EXPECT_EQ(newest(), "second entry");
}

TEST_F(HistoryMenuChoiceTest, HotkeyPressedAgainWhileThePopupIsOpenOpensNoSecondOne)
{
    HWND targetWhileOpen = nullptr;
    MenuDriver driver;
    driver.forMenu(0).run([&](HWND menu) {
        // A second hotkey message while the popup is open must not open another menu or change its
        // paste target.
        SendMessageW(g_hwnd, WM_HOTKEY, 1, 0);
        targetWhileOpen = m_ui->m_pasteTarget;
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 1);
    });
    pressHistoryHotkey();

    EXPECT_EQ(driver.menusCreated(), 1);
    // The first popup kept its target and pastes its choice into it.
    EXPECT_EQ(targetWhileOpen, m_target.get());
    EXPECT_EQ(clipboardTextNow(), "second entry");
    expectFocusBack();
}
