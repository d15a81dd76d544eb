/*
 * Drives the tray icon's mouse messages through the main window and checks the menus they open,
 * the commands in those menus, and what choosing a history row does. A MenuDriver scripts each
 * menu as it opens. Because the menu window is destroyed once the message returns, its model is
 * copied into plain SeenItem trees first. The last test covers the hide-from-capture setting and
 * its fallback when a display affinity call fails.
 */
#include "NoticeTestSupport.h"

#include "base/DebugOutput.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "clipui/tray/TrayState.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/DisplayAffinity.h"
#include "wnd/menu/MenuModel.h"
#include "fixtures/Wine.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/menu/MenuWnd.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// SeenItem is a value copy of a menu item and its submenu, so it stays readable after the menu
// window and its model are gone.
struct SeenItem
{
    uint32_t id;
    std::string text;
    uint32_t flags;
    std::vector<SeenItem> submenu;
};

std::vector<SeenItem> copyModel(const MenuModel* model)
{
    std::vector<SeenItem> items;
    // A null model gives an empty list, which is also how items without a submenu end up.
    for (int i = 0; model != nullptr && i < model->count(); ++i) {
        const MenuItem* item = model->itemAt(i);
        items.push_back({item->id, item->text.getValueSafe(), item->flags, copyModel(item->submenu)});
    }
    return items;
}

// The model of a menu window, copied.
std::vector<SeenItem> modelOf(HWND window)
{
    MenuWnd* menu = MenuWnd::fromWindow(window);
    return copyModel(menu != nullptr ? menu->model() : nullptr);
}

// Counts the configuration dialog's stand-in, and while it runs hands the
// tray the button-up that ends a double click.
class DoubleClickWatch : public DebugOutputSink
{
public:
    void write(const char* text) override
    {
        if (std::strstr(text, "configuration dialog") == nullptr)
            return;
        ++runs;
        // The button-up is sent while the dialog is still running, just as the second release of a
        // double click would arrive.
        SendMessageW(g_hwnd, MSG_TRAY, 0, WM_LBUTTONUP);
    }
    int runs = 0;
};

class TrayMenu : public ShellNoticeTest
{
protected:
    void SetUp() override
    {
        ShellNoticeTest::SetUp();
        // The monitor has to exist before the UI starts, because the tray menus read the history
        // from it.
        g_clipboardMonitor = new ClipboardMonitor();
        startUi();
    }

    void TearDown() override
    {
        stopUi();
        delete g_clipboardMonitor;
        g_clipboardMonitor = nullptr;
        ShellNoticeTest::TearDown();
    }

    static const SeenItem* find(const std::vector<SeenItem>& items, uint32_t id)
    {
        for (const SeenItem& item : items) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(TrayMenu, ARightClickBuildsTheTrayMenu)
{
    g_clipboardMonitor->insertEntryOwned(new ClipboardEntry("older"), 0, false);
    g_clipboardMonitor->insertEntryOwned(new ClipboardEntry("newest"), 0, false);
    std::vector<SeenItem> menu;
    MenuDriver driver;
    // The driver copies the first menu's model when that menu opens and then presses Escape, so
    // the send returns only after the menu has closed.
    driver.forMenu(0).run([&](HWND window) { menu = modelOf(window); }).key(VK_ESCAPE);
    EXPECT_EQ(SendMessageW(g_hwnd, MSG_TRAY, 0, WM_RBUTTONUP), 0);
    ASSERT_EQ(driver.menusCreated(), 1);
    EXPECT_FALSE(driver.watchdogFired());
    EXPECT_EQ(ui->m_manageNoTarget, 1);
    // A depth of zero shows that the menu loop has fully unwound.
    EXPECT_EQ(g_menuDepth, 0);

    std::vector<std::string> texts;
    for (const SeenItem& item : menu)
        texts.push_back((item.flags & kMenuItemSeparator) != 0 ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Clipboard &History", "&Search && Manage", "C&lear Current", "-",
                                               "&Enabled", "&Configure", "&About", "-", "E&xit"}));
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].id, 16u);
    // The item the test calls enabled must be checked, because monitoring is on.
    const SeenItem* enabled = find(menu, 3083);
    ASSERT_NE(enabled, nullptr);
    EXPECT_NE(enabled->flags & kMenuItemChecked, 0u);

    // The four commands, the separator, then the history's own rows.
    const std::vector<SeenItem>& history = menu[0].submenu;
    ASSERT_GE(history.size(), 7u);
    EXPECT_EQ(history[0].id, 3078u);
    EXPECT_EQ(history[0].text, "&Save History...");
    EXPECT_EQ(history[0].flags & kMenuItemDisabledMask, 0u);
    EXPECT_EQ(history[1].id, 3079u);
    EXPECT_EQ(history[1].text, "&Load History...");
    EXPECT_EQ(history[2].text, "&Clear Entire History");
    EXPECT_EQ(history[3].text, "Clear &Bitmap Entries");
    EXPECT_NE(history[4].flags & kMenuItemSeparator, 0u);
    // The most recently inserted entry gets 2048. With two entries only 2048 and 2049 exist, so
    // the list stops at the history's size.
    const SeenItem* newest = find(history, 2048);
    ASSERT_NE(newest, nullptr);
    // rfind with position 0 checks that the text starts with "newest", whatever follows it.
    EXPECT_EQ(newest->text.rfind("newest", 0), 0u) << newest->text;
    EXPECT_NE(find(history, 2049), nullptr);
    EXPECT_EQ(find(history, 2050), nullptr);
}

TEST_F(TrayMenu, FileCommandsWaitForAJobAndClearCommandsShowTheirHotkeys)
{
    g_clipboardMonitor->setJobBusy(true);
    g_settings.enabled = 0;
    // Ctrl+Shift+F9 and Win+F10.
    g_settings.hotkey_key[11] = VK_F9;
    g_settings.hotkey_mod[11] = MOD_CONTROL | MOD_SHIFT;
    g_settings.hotkey_key[12] = VK_F10;
    g_settings.hotkey_mod[12] = MOD_WIN;
    std::vector<SeenItem> menu;
    MenuDriver driver;
    driver.forMenu(0).run([&](HWND window) { menu = modelOf(window); }).key(VK_ESCAPE);
    SendMessageW(g_hwnd, MSG_TRAY, 0, WM_RBUTTONUP);
    // The job stays busy only while the menu is built, which is when the file commands are grayed.
    g_clipboardMonitor->setJobBusy(false);
    ASSERT_FALSE(menu.empty());
    const std::vector<SeenItem>& history = menu[0].submenu;
    ASSERT_GE(history.size(), 4u);
    EXPECT_NE(history[0].flags & kMenuItemGrayed, 0u);
    EXPECT_NE(history[1].flags & kMenuItemGrayed, 0u);
    EXPECT_EQ(history[2].text, "&Clear Entire History\tCtrl+Shift+F9");
    EXPECT_EQ(history[3].text, "Clear &Bitmap Entries\tWin+F10");
    const SeenItem* enabled = find(menu, 3083);
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->flags & kMenuItemChecked, 0u);
}

TEST_F(TrayMenu, ALeftClickOpensTheHistoryAndAChosenRowIsRestoredWithoutAPaste)
{
    g_clipboardMonitor->insertEntryOwned(new ClipboardEntry("second"), 0, false);
    g_clipboardMonitor->insertEntryOwned(new ClipboardEntry("first"), 0, false);
    POINT cursor = {};
    GetCursorPos(&cursor);
    RECT menuRect = {};
    std::vector<SeenItem> menu;
    MenuDriver driver;
    // The first menu is copied and measured, then the row with id 2049 is invoked directly, so the
    // menu closes without any key press.
    driver.forMenu(0).run([&](HWND window) {
        menu = modelOf(window);
        GetWindowRect(window, &menuRect);
        MenuWnd* open = MenuWnd::fromWindow(window);
        // That row holds "second", because "first" was inserted last and sits at the top.
        open->invokeIndex(open->model()->indexOfId(2049));
    });
    EXPECT_EQ(SendMessageW(g_hwnd, MSG_TRAY, 0, WM_LBUTTONUP), 0);
    pump();
    ASSERT_EQ(driver.menusCreated(), 1);
    EXPECT_FALSE(driver.watchdogFired());
    EXPECT_EQ(g_menuDepth, 0);
    // The history menu contains the rows but not the save command, so it is not the right-click
    // menu.
    EXPECT_NE(find(menu, 2048), nullptr);
    EXPECT_EQ(find(menu, 3078), nullptr);
    // At the cursor.
    InflateRect(&menuRect, 1, 1);
    EXPECT_TRUE(PtInRect(&menuRect, cursor));

    // The row went back on the clipboard and to the top, and nothing is
    // pasted: the activation that follows does nothing.
    EXPECT_STREQ(g_clipboardMonitor->entryAt(0)->textValue().getValue(), "second");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::wstring text = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
    if (data != nullptr)
        GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(text, L"second");
    // The flag is set so that the activation that follows the restore is skipped instead of
    // pasting.
    EXPECT_EQ(ui->m_skipNextActivation, 1);

    // Mouse moves and right button-downs return 0 without opening a menu.
    for (LPARAM other : {static_cast<LPARAM>(WM_MOUSEMOVE), static_cast<LPARAM>(WM_RBUTTONDOWN)})
        EXPECT_EQ(SendMessageW(g_hwnd, MSG_TRAY, 0, other), 0);
    // While a modal dialog of the shell runs the tray answers nothing.
    g_uiBusy = 1;
    EXPECT_EQ(SendMessageW(g_hwnd, MSG_TRAY, 0, WM_RBUTTONUP), 0);
    g_uiBusy = 0;
    // Across these messages the driver still counts only the menu from the left click.
    EXPECT_EQ(driver.menusCreated(), 1);
}

TEST_F(TrayMenu, ADoubleClickOpensTheConfigurationOnceAndItsButtonUpNothing)
{
    MenuDriver driver;
    DoubleClickWatch watch;
    DebugOutputSink* previous = setDebugOutputSink(&watch);
    // A double click returns 1 and runs the configuration once. The button-up sent while it runs
    // opens no menu.
    const LRESULT result = SendMessageW(g_hwnd, MSG_TRAY, 0, WM_LBUTTONDBLCLK);
    setDebugOutputSink(previous);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(watch.runs, 1);
    EXPECT_EQ(driver.menusCreated(), 0);
    // The double-click flag is cleared again once the dialog returns.
    EXPECT_FALSE(g_trayDoubleClick);
}

namespace {

std::vector<DWORD> g_affinities;
bool g_excludeWorks = true;

bool recordAffinity(HWND, DWORD affinity)
{
    g_affinities.push_back(affinity);
    // The setter fails only for the exclude-from-capture value, and only while g_excludeWorks is
    // false.
    return affinity != WDA_EXCLUDEFROMCAPTURE || g_excludeWorks;
}

} // namespace

TEST_F(TrayMenu, HidingFromCaptureFallsBackToTheMonitorOnlyAffinity)
{
    setDisplayAffinitySetter(recordAffinity);
    g_affinities.clear();
    // With the setting off, the window gets WDA_NONE.
    EXPECT_TRUE(applyHideFromCapture(g_hwnd));
    g_settings.hidefromcapture = 1;
    EXPECT_TRUE(applyHideFromCapture(g_hwnd));
    g_excludeWorks = false;
    // When excluding fails, a second call with WDA_MONITOR follows and the function still reports
    // success, which is why four values are recorded.
    EXPECT_TRUE(applyHideFromCapture(g_hwnd));
    EXPECT_EQ(g_affinities, (std::vector<DWORD>{WDA_NONE, WDA_EXCLUDEFROMCAPTURE, WDA_EXCLUDEFROMCAPTURE, WDA_MONITOR}));
    g_excludeWorks = true;
    // Passing nullptr removes the recording setter before the real call below.
    setDisplayAffinitySetter(nullptr);

    // Under Wine the real call fails, and says so.
    if (runningUnderWine()) {
        EXPECT_FALSE(applyHideFromCapture(g_hwnd));
    }
}
