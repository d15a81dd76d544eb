/*
 * Checks how a tracked popup menu answers typed characters: the host's character-to-command lookup
 * turned into an item index, a typed prefix that a timer forgets, bytes outside 32–127 ignored,
 * and digits, mnemonics and host accelerators. Each test queues WM_CHAR and key steps on a
 * MenuDriver before trackPopup, which plays them inside the menu's own loop. With no Return
 * queued, the id trackPopup returns shows which item the typing chose, and 0 means Escape closed
 * the menu.
 */
#include "fixtures/menu/MenuDriver.h"

#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"
#include "wnd/menu/MenuWndAcceleratorSource.h"
#include "wnd/menu/MenuWndHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The menu clears its typed prefix on this timer. The test kills the real timer and posts WM_TIMER
// with this id itself, so the pause lasts exactly as long as each case wants.
constexpr UINT_PTR kTypedPrefixTimerId = 2;

// Answers 'k' with command 30; draws nothing.
class AcceleratorHost : public MenuWndHost
{
public:
    void measureItem(MenuItem*, int* width, int* height, int) override { *width = *height = 0; }
    void drawItem(MenuItem*, HDC, const RECT*, unsigned, int) override {}
    int commandForChar(int c) override
    {
        asked += static_cast<char>(c);
        // 99 is a command that no model here holds; every other character gets -1.
        return c == 'k' ? 30 : c == 'n' ? 99 : -1;
    }
    std::string asked;
};

TEST(MenuChars, AcceleratorSourceMapsTheHostsCommandToAnIndex)
{
    MenuModel model;
    model.appendSeparator();
    model.appendItem(20, "Twenty");
    model.appendItem(30, "Thirty");
    AcceleratorHost host;
    MenuWndAcceleratorSource source(&host, &model);
    // The separator counts as index 0, so command 30 ("Thirty") is index 2.
    EXPECT_EQ(source.indexForChar('k'), 2);
    // A command the menu does not hold, and no command at all.
    EXPECT_EQ(source.indexForChar('n'), -1);
    EXPECT_EQ(source.indexForChar('z'), -1);
    MenuWndAcceleratorSource hostless(nullptr, &model);
    EXPECT_EQ(hostless.indexForChar('k'), -1);
}

TEST(MenuChars, TimerTwoForgetsTheTypedPrefix)
{
    struct PrefixCase
    {
        const char* name;
        bool timerRunsOut;
        uint32_t chosen;
    };
    // In "typed on", "s" then "e" extends the prefix to "se", which only "Send" (2) starts with.
    // In "after the pause", the timer clears "s", so "e" alone picks "Exit" (3).
    for (const PrefixCase& c : {PrefixCase{"typed on", false, 2}, PrefixCase{"after the pause", true, 3}}) {
        SCOPED_TRACE(c.name);
        MenuDriver driver;
        std::string prefix;
        bool timerSet = false;
        driver.chars("s").run([&](HWND window) {
            prefix = MenuWnd::fromWindow(window)->typedPrefix().getValueSafe();
            // Killing it proves it ran; the test then plays its expiry.
            timerSet = KillTimer(window, kTypedPrefixTimerId) != FALSE;
        });
        if (c.timerRunsOut)
            driver.post(WM_TIMER, kTypedPrefixTimerId);
        driver.chars("e");
        MenuModel model;
        model.appendItem(1, "Save");
        model.appendItem(2, "Send");
        model.appendItem(3, "Exit");
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&model, driver.params()), c.chosen);
        EXPECT_EQ(prefix, "s");
        EXPECT_TRUE(timerSet);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

// 0xC8 and 0x08 lie outside 32–127, so neither matches the items that start with those bytes, and
// only Escape ends the menu, which returns 0.
TEST(MenuChars, OnlyCharactersThirtyTwoToOneTwentySevenCount)
{
    MenuDriver driver;
    // A UTF-8 lead byte and a control character that items start with.
    driver.post(WM_CHAR, 0xC8).post(WM_CHAR, 0x08).key(VK_ESCAPE);
    MenuModel model;
    model.appendItem(1, "\xC8\x80 wide");
    model.appendItem(2, "\x08 control");
    MenuWnd menu;
    EXPECT_EQ(menu.trackPopup(&model, driver.params()), 0u);
}

TEST(MenuChars, DigitsMnemonicsAndHostAcceleratorsInAMenuWindow)
{
    struct WindowCase
    {
        const char* typed;
        uint32_t chosen;
    };
    // '2' picks the second item of the digit id range 2048–3071, which is id 2049. 'o' is the
    // mnemonic of "&Options" (40). 'k' reaches "Thirty" only through the host's command 30.
    for (const WindowCase& c : {WindowCase{"2", 2049}, WindowCase{"o", 40}, WindowCase{"k", 30}}) {
        SCOPED_TRACE(c.typed);
        MenuDriver driver;
        driver.chars(c.typed);
        MenuModel model;
        model.appendItem(30, "Thirty");
        model.appendItem(40, "&Options");
        model.appendItem(2048, "first row");
        model.appendItem(2049, "second row");
        AcceleratorHost host;
        MenuTrackParams params = driver.params();
        params.digitIdLo = 2048;
        params.digitIdHi = 3071;
        params.host = &host;
        MenuWnd menu;
        EXPECT_EQ(menu.trackPopup(&model, params), c.chosen);
        EXPECT_FALSE(driver.watchdogFired());
    }
}

}
