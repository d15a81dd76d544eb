#include "clipui/HistoryMenuTestSupport.h"
#include "cliphost/facetmenu/FacetMenuLab.h"

#include "cliphost/menus/PluginMenus.h"
#include "cliphost/menus/ShellPluginMenus.h"
#include "clipboard/ClipboardFormatList.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The shell as start-up builds it, with the plug-in menus installed and the
// real plug-in "menu_lab.koc", whose first facet-menu provider adds the item
// "Zap" (its id 7) for the current clipboard entry when it is willing.
class TrayFacetMenuTest : public HistoryMenuTest
{
protected:
    void SetUp() override
    {
        HistoryMenuTest::SetUp();
        startShell();
        if (HasFatalFailure())
            return;
        m_previousHooks = setPluginMenuHooks(&shellPluginMenus());
        lab = std::make_unique<FacetMenuLab>();
        ASSERT_TRUE(lab->loaded());
    }
    void TearDown() override
    {
        closePluginMenus();
        setPluginMenuHooks(m_previousHooks);
        lab.reset();
        HistoryMenuTest::TearDown();
    }

    static void capture(const char* text)
    {
        ClipboardFormatList formats;
        formats.names.emplace_back("CF_UNICODETEXT");
        formats.mainIndex = 0;
        g_clipboardMonitor->captureText(text, formats, -1, 0, false);
    }
    void offerZap(bool willing)
    {
        FacetMenuLabProvider zap = facetProvider("Zapper", 1, {7});
        std::snprintf(zap.itemTexts[0], sizeof(zap.itemTexts[0]), "Zap");
        zap.wants = willing ? 1 : 0;
        lab->set(0, zap);
    }
    // Opens the tray's context menu; the step runs in it, then "z" picks
    // the plug-in's item (or, without one, matches nothing and Escape ends
    // the menu). The menu's texts, separators as "-".
    std::vector<std::string> openTrayMenu(const std::function<void()>& inside)
    {
        std::vector<std::string> texts;
        MenuDriver driver;
        driver.forMenu(0)
            .run([&](HWND window) {
                const MenuModel* model = MenuWnd::fromWindow(window)->model();
                for (int i = 0; i < model->count(); ++i) {
                    const MenuItem* item = model->itemAt(i);
                    texts.push_back((item->flags & kMenuItemSeparator) != 0 ? "-" : item->text.getValueSafe());
                }
                inside();
            })
            .chars("z")
            .key(VK_ESCAPE);
        SendMessageW(g_hwnd, MSG_TRAY, 0, WM_RBUTTONUP);
        EXPECT_FALSE(driver.watchdogFired());
        // The chosen command reaches the main window as a message of its own.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return texts;
    }

    std::unique_ptr<FacetMenuLab> lab;

private:
    PluginMenuHooks* m_previousHooks = nullptr;
};

const std::vector<std::string> kTrayWithoutZap = {"Clipboard &History", "&Search && Manage", "C&lear Current", "-",
                                                  "&Enabled", "&Configure", "&About", "-", "E&xit"};
const std::vector<std::string> kTrayWithZap = {"Clipboard &History", "&Search && Manage", "C&lear Current", "-", "Zap",
                                               "-", "&Enabled", "&Configure", "&About", "-", "E&xit"};

} // namespace

// Each shell costs seconds under Wine, so one test walks through the cases.
TEST_F(TrayFacetMenuTest, TheCurrentEntrysProviderItemsFollowASeparatorThatGoesWhenThereAreNone)
{
    offerZap(true);
    EXPECT_EQ(openTrayMenu([] {}), kTrayWithoutZap) << "no current entry";
    EXPECT_EQ(lab->stats(0).wantsAsked, 0);

    capture("current");
    offerZap(false);
    EXPECT_EQ(openTrayMenu([] {}), kTrayWithoutZap) << "a provider that declines";
    EXPECT_EQ(lab->stats(0).wantsAsked, 1);
    EXPECT_EQ(lab->stats(0).contextOrigin, 0) << "the tray's origin";

    offerZap(true);
    EXPECT_EQ(openTrayMenu([] {}), kTrayWithZap);
    EXPECT_EQ(lab->stats(0).chosen, 1);
    EXPECT_EQ(lab->stats(0).lastChosenId, 7);
}

TEST_F(TrayFacetMenuTest, AChoiceAfterANewCaptureIsDropped)
{
    capture("current when the menu opened");
    offerZap(true);
    EXPECT_EQ(openTrayMenu([] { capture("captured while the menu is open"); }), kTrayWithZap);
    EXPECT_EQ(lab->stats(0).chosen, 0);
}
