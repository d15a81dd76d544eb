/*
 * Drives the shell's popup history menu and its tray menu with scripted keys while the menu-lab
 * plug-in adds items. It then checks what the lab recorded and what the menu windows show. The
 * fixture makes the host, starts the shell and the hosted entries, and swaps in the shell's
 * plug-in menu hooks; teardown undoes these in reverse. Each test scripts the lab's two popup
 * modifiers and queues MenuDriver steps for the menu that opens. It then opens that menu with the
 * hotkey or a tray message and reads the lab's events by code: 20 builds, 30 choices, 70 closes,
 * 80 highlights and others.
 */
#include "clipui/HistoryMenuTestSupport.h"
#include "cliphost/menus/MenuLab.h"

#include "cliphost/QuiboHostI.h"
#include "cliphost/hosted/HostedCollection.h"
#include "cliphost/hosted/QuiboHostedEntryInterfaces.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/menus/ShellPluginMenus.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/WindowCapture.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The one colour of the hosted test bitmap. redPixelsOfItem counts a pixel only if red is above
// 200 and green and blue are below 60, so this value must stay within those bounds.
constexpr COLORREF kEntryRed = RGB(230, 20, 20);

// The shell's popup history menu with the plug-in menus installed, the
// lab's popup modifiers loaded and the host object made (for entries the
// lab's plug-in hosts).
class PluginMenuWindowTest : public HistoryMenuTest
{
protected:
    // The host object is made before the shell starts, and the hosted entries start only after it.
    // The hooks are swapped last, once everything they call on is running.
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        // Every test needs the lab plug-in loaded; a failed assert here ends SetUp before the host
        // is made.
        ASSERT_TRUE(m_lab.loaded());
        m_host = std::make_unique<QuiboHostI>();
        startShell();
        g_settings.addsearch = 0;
        m_host->startHostedEntries();
        // The hooks in place before are kept and put back in TearDown.
        m_previousHooks = setPluginMenuHooks(&shellPluginMenus());
    }

    void TearDown() override
    {
        // Plug-in menus close while the shell's hooks are still installed; the earlier hooks
        // return only after that.
        closePluginMenus();
        setPluginMenuHooks(m_previousHooks);
        m_host->shutdown();
        HistoryMenuTest::TearDown();
        // The host object is released after the base class has torn down the shell that used it.
        m_host.reset();
    }

    // A published hosted bitmap entry of one colour, through the codes a
    // plug-in calls; the handle of it.
    void* hostedRedPicture()
    {
        // Kept in m_collection for clearCollection. A null collection makes the helper return
        // null, which the tests assert against.
        m_collection = m_host->hostedEntries().openCollection("lab", "pictures", 0, 0, 0, currentStorageMode());
        if (m_collection == nullptr)
            return nullptr;
        auto* collection = static_cast<Dispatchable*>(m_collection);
        // The new entry stays in this generation until PUBLISH. The order is add, finish, publish.
        Dispatchable* generation =
            dispatchCall(collection, QuiboHostedEntryCollection::BEGIN_GENERATION, static_cast<Dispatchable*>(nullptr));
        // 4096 pixels in 0xAARRGGBB with full alpha, built from kEntryRed's channels: RGB(230, 20,
        // 20) gives 0xFFE61414 for every pixel.
        const std::vector<uint32_t> pixels(64 * 64, 0xFF000000u | (GetRValue(kEntryRed) << 16) |
                                                        (GetGValue(kEntryRed) << 8) | GetBValue(kEntryRed));
        const char* noKey = nullptr;
        void* entry = dispatchCall(generation, QuiboHostedEntryGeneration::ADD_BITMAP, static_cast<void*>(nullptr), 64,
                                   64, static_cast<const void*>(pixels.data()), noKey);
        int flag = 0;
        dispatchCall(generation, QuiboHostedEntryGeneration::FINISH_ENTRY, 0, entry, flag, noKey);
        dispatchCall(generation, QuiboHostedEntryGeneration::PUBLISH, 0, noKey);
        int index = 0;
        // Index 0 is the single entry just published.
        return dispatchCall(collection, QuiboHostedEntryCollection::GET_PUBLISHED_ENTRY, static_cast<void*>(nullptr),
                            index);
    }

    void clearCollection()
    {
        // Only usable after hostedRedPicture, the one place m_collection is set.
        dispatchCallNoResult(static_cast<Dispatchable*>(m_collection), QuiboHostedEntryCollection::CLEAR);
    }

    MenuLab m_lab;
    std::unique_ptr<QuiboHostI> m_host;
    HostedCollection* m_collection = nullptr;

private:
    PluginMenuHooks* m_previousHooks = nullptr;
};

// Pixels of the entry's colour in the item's rectangle as the menu shows it.
int redPixelsOfItem(HWND menu, int index)
{
    RECT row = {};
    // Returns -1 when the menu gives no rectangle for the index, so the caller can tell it apart
    // from zero red pixels.
    if (!MenuWnd::fromWindow(menu)->itemScreenRect(index, &row))
        return -1;
    // The item rectangle is in screen coordinates; both corners move to the menu's client
    // coordinates, in which the capture is read.
    POINT topLeft = {row.left, row.top};
    POINT bottomRight = {row.right, row.bottom};
    ScreenToClient(menu, &topLeft);
    ScreenToClient(menu, &bottomRight);
    const WindowCapture capture(menu);
    int red = 0;
    for (int y = topLeft.y; y < bottomRight.y; ++y) {
        for (int x = topLeft.x; x < bottomRight.x; ++x) {
            const COLORREF pixel = capture.at(x, y);
            // Pixels that read as CLR_INVALID are never counted.
            red += pixel != CLR_INVALID && GetRValue(pixel) > 200 && GetGValue(pixel) < 60 && GetBValue(pixel) < 60;
        }
    }
    return red;
}

}

TEST_F(PluginMenuWindowTest, AChosenPluginItemReachesItsPluginWithItsId)
{
    addText("older");
    addText("newer");
    // Script 0 inserts id 7 at the top, so Home highlights it and Return chooses it; script 1's
    // appended id 3 is never chosen.
    m_lab.script(0, labBuild({labItem(QuiboMenuHandler::INSERT_ITEM, 7, "Lab item")}));
    m_lab.script(1, labBuild({labItem(QuiboMenuHandler::APPEND_ITEM, 3, "Other lab item")}));
    MenuDriver driver;
    // The steps are queued before the hotkey press below and act in the menu it opens.
    driver.forMenu(0).key(VK_HOME).key(VK_RETURN);
    pressHistoryHotkey();

    const std::vector<MenuLabEvent> built = m_lab.events(20);
    // One build event per scripted modifier.
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].a, 1) << "the top items are counted";
    EXPECT_EQ(built[0].b, 0);
    const std::vector<MenuLabEvent> chosen = m_lab.events(30);
    ASSERT_EQ(chosen.size(), 1u);
    // Modifier 0 is the first script, the one owning id 7.
    EXPECT_EQ(chosen[0].modifier, 0);
    EXPECT_EQ(chosen[0].id, 7);
    // Home highlighted it on screen before the choice.
    const std::vector<MenuLabEvent> highlighted = m_lab.events(80);
    ASSERT_FALSE(highlighted.empty());
    EXPECT_EQ(highlighted.back().modifier, 0);
    EXPECT_EQ(highlighted.back().id, 7);
    EXPECT_GT(highlighted.back().rect.bottom, highlighted.back().rect.top);
    // No close event arrives with the choice; closePluginMenus then sends one to each of the two
    // handlers.
    EXPECT_EQ(m_lab.events(70).size(), 0u) << "the menus close before the next one";
    closePluginMenus();
    EXPECT_EQ(m_lab.events(70).size(), 2u);
}

TEST_F(PluginMenuWindowTest, CodeTwentyTellsWhetherTheTopItemsAreCountedNotWhetherTheMenuPastes)
{
    addText("a history row");
    m_lab.script(0, labBuild({labItem(QuiboMenuHandler::INSERT_ITEM, 7, "Lab item")}));
    MenuModel model;
    // Shown straight from the UI rather than through the hotkey, so no paste popup is involved.
    m_ui->showHistoryMenu(&model, 0, 1, 0, nullptr, 0);

    const std::vector<MenuLabEvent> built = m_lab.events(20);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].a, 1) << "counted, though no paste popup";
    EXPECT_EQ(built[0].b, 0);
    EXPECT_EQ(m_ui->m_topItemCount, 1);
    // Nothing in this path resets the plug-in menu handlers, so the test does it itself.
    resetPluginMenuHandlers();
}

TEST_F(PluginMenuWindowTest, AHostedEntryItemIsDrawnLikeAHistoryRowAndPlainOnceCleared)
{
    // Graphic menus are turned on, so a hosted entry's item can be drawn as its picture.
    g_settings.usegfxmenu = 1;
    addText("a history row");
    void* entry = hostedRedPicture();
    ASSERT_NE(entry, nullptr);
    m_lab.script(0, labBuild({labEntryItem(5, entry, nullptr)}));
    int drawnAsPicture = -1;
    int drawnPlain = -1;
    int items = 0;
    uint32_t lastId = 0;
    MenuDriver driver;
    driver.forMenu(0)
        .run([&](HWND menu) {
            const MenuModel* model = MenuWnd::fromWindow(menu)->model();
            items = model->count();
            // The entry's item is the last row; its id is checked below against 4096.
            lastId = model->itemAt(items - 1)->id;
            // Painted before the capture, so the pixels are those of the drawn item.
            UpdateWindow(menu);
            drawnAsPicture = redPixelsOfItem(menu, items - 1);
            // With the collection cleared, a full repaint draws the same row again, now without
            // its entry.
            clearCollection();
            InvalidateRect(menu, nullptr, TRUE);
            UpdateWindow(menu);
            drawnPlain = redPixelsOfItem(menu, items - 1);
        })
        .key(VK_ESCAPE);
    pressHistoryHotkey();

    EXPECT_EQ(lastId, 4096u) << "appended after the history";
    // More than 512 red pixels, an eighth of the 64 by 64 picture, counts as the picture drawn.
    EXPECT_GT(drawnAsPicture, 64 * 8) << "the entry's picture, as a history row shows it";
    EXPECT_EQ(drawnPlain, 0) << "its label as a plain item";
}

TEST_F(PluginMenuWindowTest, TheTrayMenuHasItsHistoryThenItsOwnItemsAddedAndAChoiceArrivesAfterTheMenuWent)
{
    addText("a history row");
    m_lab.script(0, labBuild({labItem(QuiboMenuHandler::APPEND_ITEM, 4, "Lab item")}));
    std::vector<std::string> texts;
    MenuDriver driver;
    // Every row's text is recorded, with "-" for separators, before any key moves the highlight.
    driver.forMenu(0)
        .run([&](HWND menu) {
            const MenuModel* model = MenuWnd::fromWindow(menu)->model();
            for (int i = 0; i < model->count(); ++i)
                texts.push_back(model->itemAt(i)->isSeparator() ? "-" : model->itemAt(i)->text.getValueSafe());
        })
        .key(VK_HOME)
        .key(VK_DOWN)
        .key(VK_DOWN)
        .key(VK_DOWN)
        .key(VK_RETURN);
    // A right-button-up on the tray icon opens the tray menu in which the driver acts.
    SendMessageW(g_hwnd, MSG_TRAY, 0, WM_RBUTTONUP);

    // Row 3 is the lab's appended item: Home, then three Downs, reach it, and Return chooses it.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[3], "Lab item");
    // The history submenu's modifiers first, told it is the tray's.
    const std::vector<MenuLabEvent> built = m_lab.log();
    ASSERT_GE(built.size(), 4u);
    // The log starts with the build event, code 20; entries 2 and 3 have code 10.
    EXPECT_EQ(built[0].code, 20);
    EXPECT_EQ(built[0].a, 0) << "no paste popup";
    EXPECT_EQ(built[0].b, 1) << "the tray's submenu";
    EXPECT_EQ(built[2].code, 10);
    EXPECT_EQ(built[3].code, 10);
    // The tray's choice is posted: it arrives once the menu's models went.
    ASSERT_TRUE(pumpOutsideKeysUntil([this] { return !m_lab.events(30).empty(); }, 5000));
    EXPECT_EQ(m_lab.events(30)[0].id, 4);
    EXPECT_EQ(m_lab.events(30)[0].modifier, 0);
}

TEST_F(PluginMenuWindowTest, AnOwnerDrawnPluginItemIsMeasuredAndDrawnByItsPlugin)
{
    addText("a history row");
    // The item carries flag 0x100. The lab answers measurement with width 150 and height 33.
    MenuLabScript script = labBuild({labItem(QuiboMenuHandler::INSERT_ITEM, 9, "drawn by the lab", 0x100)});
    script.width = 150;
    script.height = 33;
    m_lab.script(0, script);
    RECT row = {};
    MenuDriver driver;
    driver.forMenu(0)
        .run([&](HWND menu) {
            UpdateWindow(menu);
            // Row 0 is the inserted lab item; its on-screen height must equal the 33 the lab
            // measured.
            MenuWnd::fromWindow(menu)->itemScreenRect(0, &row);
        })
        .key(VK_ESCAPE);
    pressHistoryHotkey();

    const std::vector<MenuLabEvent> measured = m_lab.events(40);
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(measured[0].id, 9);
    const std::vector<MenuLabEvent> drawn = m_lab.events(50);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].id, 9);
    EXPECT_EQ(drawn[0].rect.bottom - drawn[0].rect.top, 33);
    EXPECT_EQ(row.bottom - row.top, 33);
}

TEST_F(PluginMenuWindowTest, AHighlightedHostedEntryItemIsPreviewedAndEndsThePluginHighlight)
{
    addText("a history row");
    void* entry = hostedRedPicture();
    ASSERT_NE(entry, nullptr);
    // The lab's own id 7 comes before the entry, so End reaches the entry and Up reaches the lab's
    // item.
    m_lab.script(0, labBuild({labItem(QuiboMenuHandler::APPEND_ITEM, 7, "Lab item"), labEntryItem(5, entry, nullptr)}));
    size_t previewsOfEntry = 0;
    MenuDriver driver;
    // The entry's item, the plug-in's own item above it, the entry's again.
    driver.forMenu(0)
        .key(VK_END)
        .run([&](HWND) {
            // Waits up to 5000 ms for the entry's preview. The count is taken here, before Up and
            // Down move the highlight.
            pumpOutsideKeysUntil([this] { return !m_previews.calls.empty(); }, 5000);
            previewsOfEntry = m_previews.calls.size();
        })
        .key(VK_UP)
        .key(VK_DOWN)
        .key(VK_ESCAPE);
    pressHistoryHotkey();

    ASSERT_EQ(previewsOfEntry, 1u);
    EXPECT_EQ(m_previews.calls[0].kind, "snapshot");
    const std::vector<MenuLabEvent> highlighted = m_lab.events(80);
    ASSERT_EQ(highlighted.size(), 1u) << "the entry's item is no item of the plug-in's own";
    EXPECT_EQ(highlighted[0].id, 7);
    EXPECT_EQ(m_lab.events(90).size(), 1u) << "the entry's item ends the highlight of the plug-in's own item";
}

TEST_F(PluginMenuWindowTest, ACharacterTypedInTheMenuChoosesThePluginItemItsPluginNames)
{
    addText("a history row");
    m_lab.script(0, labBuild({labItem(QuiboMenuHandler::APPEND_ITEM, 2, "first lab item")}));
    MenuLabScript script = labBuild({labItem(QuiboMenuHandler::APPEND_ITEM, 3, "second lab item")});
    // Script 1 answers the character 'q' with id 3 through the parameter, so typing q must choose
    // id 3 from modifier 1.
    script.mnemonicChar = 'q';
    script.mnemonicAnswer = LAB_MNEMONIC_THROUGH_PARAMETER;
    script.mnemonicId = 3;
    m_lab.script(1, script);
    MenuDriver driver;
    driver.forMenu(0).chars("q");
    pressHistoryHotkey();

    const std::vector<MenuLabEvent> chosen = m_lab.events(30);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].modifier, 1);
    EXPECT_EQ(chosen[0].id, 3);
}

TEST_F(PluginMenuWindowTest, APluginReleasingTheOpenSubmenuInsideItsMnemonicAnswerClosesItSafely)
{
    addText("a history row");
    // A submenu holding id 2. The script answers 'z' with id 2 through the result, and releases
    // submenu 0 while it answers.
    MenuLabScript script = labBuild({labSubmenu(QuiboMenuHandler::APPEND_SUBMENU, "Submenu A", 0),
                                     labItem(QuiboMenuHandler::APPEND_ITEM, 2, "in A", 0, 0)});
    setSteps(script.onMnemonic, kMenuLabReactionSteps, {labRelease(0)});
    script.mnemonicChar = 'z';
    script.mnemonicAnswer = LAB_MNEMONIC_THROUGH_RESULT;
    script.mnemonicId = 2;
    m_lab.script(0, script);
    int rootItemsAfter = -1;
    MenuDriver driver;
    // Typed in the open submenu, whose model goes with the release.
    driver.forMenu(0)
        .key(VK_END)
        .key(VK_RIGHT)
        .chars("z")
        .run([&](HWND menu) { rootItemsAfter = MenuWnd::fromWindow(menu)->model()->count(); })
        .key(VK_ESCAPE);
    pressHistoryHotkey();

    // Two menu windows were made, the root and the submenu, and the driver's watchdog did not
    // fire.
    EXPECT_EQ(driver.menusCreated(), 2);
    EXPECT_FALSE(driver.watchdogFired());
    // The released submenu first; the dismissed popup's command, which no
    // plug-in owns, then closed the plug-in menus.
    const std::vector<MenuLabEvent> closed = m_lab.events(70);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_NE(closed[0].handler, m_lab.handler(0)) << "the submenu's handler";
    EXPECT_EQ(closed[1].handler, m_lab.handler(0));
    EXPECT_EQ(closed[2].handler, m_lab.handler(1));
    EXPECT_EQ(m_lab.events(30).size(), 0u) << "nothing was chosen";
    EXPECT_GE(rootItemsAfter, 1);
    EXPECT_EQ(m_lab.events(60).size(), 2u) << "each plug-in asked once, the released submenu not";
}

TEST_F(PluginMenuWindowTest, APluginReleasingTheOpenSubmenuWhenItsItemIsHighlightedClosesItSafely)
{
    addText("a history row");
    MenuLabScript script = labBuild({labSubmenu(QuiboMenuHandler::APPEND_SUBMENU, "Submenu A", 0),
                                     labItem(QuiboMenuHandler::APPEND_ITEM, 2, "in A", 0, 0),
                                     labItem(QuiboMenuHandler::APPEND_ITEM, 3, "also in A", 0, 0)});
    // Highlighting any item of this script releases submenu 0.
    setSteps(script.onHighlighted, kMenuLabReactionSteps, {labRelease(0)});
    m_lab.script(0, script);
    MenuDriver driver;
    // Opened from the keyboard, the submenu highlights its first item; the
    // menu goes on with the root alone.
    int openAfter = -1;
    driver.forMenu(0)
        .key(VK_END)
        .key(VK_RIGHT)
        .run([&](HWND menu) { openAfter = MenuWnd::fromWindow(menu)->model()->count(); })
        .key(VK_ESCAPE);
    pressHistoryHotkey();

    EXPECT_FALSE(driver.watchdogFired());
    const std::vector<MenuLabEvent> highlighted = m_lab.events(80);
    ASSERT_FALSE(highlighted.empty());
    // The first highlight is id 2, the first item of the submenu that Right opened.
    EXPECT_EQ(highlighted[0].id, 2);
    EXPECT_GE(openAfter, 1);
    EXPECT_EQ(driver.menusCreated(), 2);
    const std::vector<MenuLabEvent> closed = m_lab.events(70);
    ASSERT_FALSE(closed.empty());
    EXPECT_NE(closed[0].handler, m_lab.handler(0)) << "the submenu's handler first";
}

TEST_F(PluginMenuWindowTest, APluginRemovingItsItemWhenItIsHighlightedLeavesTheMenuWorking)
{
    addText("a history row");
    MenuLabScript script = labBuild({labItem(QuiboMenuHandler::INSERT_ITEM, 7, "Lab item")});
    // When highlighted, the plug-in removes the very item 7 that Home highlighted.
    setSteps(script.onHighlighted, kMenuLabReactionSteps, {labItem(QuiboMenuHandler::REMOVE_ITEM, 7, "")});
    m_lab.script(0, script);
    std::string first;
    MenuDriver driver;
    driver.forMenu(0)
        .key(VK_HOME)
        .run([&](HWND menu) { first = MenuWnd::fromWindow(menu)->model()->itemAt(0)->text.getValueSafe(); })
        .key(VK_ESCAPE);
    pressHistoryHotkey();

    EXPECT_FALSE(driver.watchdogFired());
    ASSERT_FALSE(m_lab.events(80).empty());
    EXPECT_EQ(m_lab.events(80)[0].id, 7);
    EXPECT_NE(first, "Lab item");
}
