#include "CatalogTestSupport.h"

#include "clipui/catalog/PluginBrowserSettings.h"
#include "datafolder/SettingsFilePaths.h"
#include "pluginbrowser/EmbeddedBrowser.h"
#include "pluginbrowser/PluginBrowserDialog.h"
#include "pluginbrowser/PluginBrowserIds.h"
#include "pluginbrowser/WebView2Loader.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stand-in runtime installer: it has installed the runtime when it
// ends.
TEST_CHILD_ROUTINE(WebView2InstallerStandIn)
{
    return 0;
}

int g_installerStarts = 0;

bool startInstallerStandIn(HWND, HANDLE* process)
{
    ++g_installerStarts;
    FakeWebView2::instance().setAvailable(true);
    *process = static_cast<HANDLE>(startChildRoutine("WebView2InstallerStandIn"));
    return *process != nullptr;
}

bool failToStartInstaller(HWND, HANDLE* process)
{
    ++g_installerStarts;
    *process = nullptr;
    return false;
}

class PluginBrowserDialogTest : public CatalogTest
{
protected:
    void TearDown() override
    {
        setWebView2InstallerStarter(nullptr);
        CatalogTest::TearDown();
    }
};

RECT windowRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}

RECT clientRect(HWND window)
{
    RECT r = {};
    GetClientRect(window, &r);
    return r;
}

std::string boundsOf(const RECT& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}

TEST_F(PluginBrowserDialogTest, WithoutAUsableRuntimeTheDialogOffersTheFallback)
{
    struct Case
    {
        const char* what;
        bool loader;
        bool enabled;
        bool runtime;
    };
    for (const Case& c : {Case{"no loader beside the program", false, true, true},
                          Case{"-no-webview2", true, false, true}, Case{"no runtime", true, true, false}}) {
        SCOPED_TRACE(c.what);
        setWebView2LoaderPath(c.loader ? fake.path().c_str() : scratch.file("WebView2Loader.dll").c_str());
        setWebView2Enabled(c.enabled ? 1 : 0);
        fake.reset(c.runtime);
        shell.started.clear();
        bool fallback = false;
        const int result = runCatalog([&](HWND dialog) {
            fallback = showsFallback(dialog);
            clickButton(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER);
            postCommand(dialog, IDCANCEL);
        });
        ASSERT_TRUE(found);
        EXPECT_EQ(result, kPluginCatalogClosed);
        EXPECT_TRUE(fallback);
        EXPECT_EQ(fake.log(), "");
        EXPECT_EQ(shell.started, std::vector<std::string>{"open https://quibo.example/plugins.php?arch=x64"});
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(PluginBrowserDialogTest, AStartThatFailedIsToldWithTheAddressToCopy)
{
    fake.reset(false);
    shell.answer = SE_ERR_NOASSOC;
    setWebView2InstallerStarter(failToStartInstaller);
    g_installerStarts = 0;
    HWND shownIn = nullptr;
    std::vector<std::string> toldBeforeInstall;
    runCatalog([&](HWND dialog) {
        shownIn = dialog;
        // Sent: each start has failed and been told when it returns.
        SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER), BM_CLICK, 0, 0);
        toldBeforeInstall = boxes.shownTexts();
        SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2), BM_CLICK, 0, 0);
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(shell.started, std::vector<std::string>{"open https://quibo.example/plugins.php?arch=x64"});
    EXPECT_EQ(g_installerStarts, 1);
    EXPECT_EQ(toldBeforeInstall.size(), 1u);
    const std::vector<ScriptedMessageBoxes::Box> told = boxes.shown();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].text, "Quibo could not open your web browser. To see the plugin catalog, open this address in a "
                            "browser:\r\n\r\nhttps://quibo.example/plugins.php?arch=x64");
    EXPECT_EQ(told[1].text, "Quibo could not start the WebView2 installer. To download it, open this address in a "
                            "browser:\r\n\r\nhttps://go.microsoft.com/fwlink/p/?LinkId=2124703");
    for (const ScriptedMessageBoxes::Box& box : told) {
        EXPECT_EQ(box.owner, shownIn);
        EXPECT_EQ(box.caption, "Quibo");
        EXPECT_EQ(box.style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    }
}

TEST_F(PluginBrowserDialogTest, TheCatalogFillsTheDialog)
{
    std::vector<std::string> lines;
    std::string firstBounds;
    std::string grownBounds;
    bool fallbackWhileLoading = true;
    const int result = runCatalog([&](HWND dialog) {
        fallbackWhileLoading = showsFallback(dialog) || hostWindow(dialog) == nullptr;
        ASSERT_TRUE(fake.completeCreation());
        firstBounds = boundsOf(clientRect(hostWindow(dialog)));
        const RECT r = windowRect(dialog);
        SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left + 40, r.bottom - r.top + 30,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        grownBounds = boundsOf(clientRect(hostWindow(dialog)));
        lines = fake.logLines();
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(result, kPluginCatalogClosed);
    EXPECT_FALSE(fallbackWhileLoading);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "bounds " + firstBounds);
    EXPECT_EQ(lines[lines.size() - 2], "navigate https://quibo.example/plugins?arch=x64");
    EXPECT_EQ(lines.back(), "bounds " + grownBounds);
    EXPECT_NE(firstBounds, grownBounds);
}

TEST_F(PluginBrowserDialogTest, AControllerThatCannotBeCreatedShowsTheFallback)
{
    bool fallback = false;
    runCatalog([&](HWND dialog) {
        fake.failCreation(2);
        fake.complete();
        fake.complete();
        fallback = waitFor([dialog] { return showsFallback(dialog); });
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    EXPECT_TRUE(fallback);
}

TEST_F(PluginBrowserDialogTest, CompletionsAfterTheDialogClosedAreIgnored)
{
    runCatalog([&](HWND dialog) {
        ASSERT_TRUE(fake.complete());
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    ASSERT_TRUE(fake.complete());
    const std::vector<std::string> lines = fake.logLines();
    ASSERT_EQ(lines.size(), 3u) << fake.log();
    EXPECT_EQ(lines[1], "controller");
    EXPECT_EQ(lines[2], "close");
    EXPECT_EQ(pluginCatalogDialog(), nullptr);
    EXPECT_EQ(pluginCatalogBrowser(), nullptr);
}

TEST_F(PluginBrowserDialogTest, TheInstallerBringsTheCatalogIntoTheSameDialog)
{
    struct Case
    {
        const char* what;
        WebView2InstallerStarter starter;
        bool catalog;
    };
    for (const Case& c : {Case{"installed", startInstallerStandIn, true},
                          Case{"not started", failToStartInstaller, false}}) {
        SCOPED_TRACE(c.what);
        fake.reset(false);
        setWebView2InstallerStarter(c.starter);
        g_installerStarts = 0;
        bool catalogShown = false;
        std::wstring buttonText;
        bool buttonEnabled = false;
        HWND shownIn = nullptr;
        runCatalog([&](HWND dialog) {
            ASSERT_TRUE(showsFallback(dialog));
            // Sent: the installer has been started (or not) when it returns.
            SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2), BM_CLICK, 0, 0);
            if (c.catalog) {
                catalogShown = waitFor([dialog] { return hostWindow(dialog) != nullptr; });
                if (catalogShown && fake.completeCreation())
                    shownIn = dialog;
                catalogShown = catalogShown && !isShown(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER);
            }
            buttonText = itemText(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2);
            buttonEnabled = isItemEnabled(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2);
            postCommand(dialog, IDCANCEL);
        });
        ASSERT_TRUE(found);
        EXPECT_EQ(g_installerStarts, 1);
        EXPECT_EQ(catalogShown, c.catalog);
        if (c.catalog) {
            EXPECT_NE(shownIn, nullptr);
            EXPECT_EQ(fake.linesAfter("navigate "), std::vector<std::string>{"https://quibo.example/plugins?arch=x64"});
        } else {
            EXPECT_EQ(buttonText, L"&Install WebView2");
            EXPECT_TRUE(buttonEnabled);
        }
    }
}

// The declarations of the runtime's interfaces against the real loader and
// runtime: the catalog gets as far as a ready web view in the dialog.
TEST_F(PluginBrowserDialogTest, TheRealRuntimeShowsTheCatalog)
{
    SKIP_UNDER_WINE("Wine has no WebView2 runtime");
    if (!testFileExists(testProgramFolder() + "\\WebView2Loader.dll"))
        GTEST_SKIP() << "no WebView2 loader beside the test program";
    setWebView2LoaderPath(nullptr);
    ASSERT_TRUE(isWebView2Available());
    bool ready = false;
    bool fallback = true;
    runCatalog([&](HWND dialog) {
        ready = waitFor([] {
            bool isReady = false;
            onDialogThread([&isReady] { isReady = pluginCatalogBrowser() != nullptr && pluginCatalogBrowser()->isReady(); });
            return isReady;
        });
        fallback = isShown(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER);
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    EXPECT_TRUE(ready);
    EXPECT_FALSE(fallback);
}

TEST_F(PluginBrowserDialogTest, ASavedPlacementIsKeptOnTheScreenAndATooSmallOneIgnored)
{
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, work.left + 20, work.top + 10, 900, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);

    // Partly beyond the right edge: moved back, the size kept.
    PluginBrowserPlacement& saved = pluginBrowserPlacement();
    saved = PluginBrowserPlacement{static_cast<int>(work.right) - 300, static_cast<int>(work.top) + 40, 720, 450, true};
    RECT shifted = {};
    runCatalog([&](HWND dialog) {
        shifted = windowRect(dialog);
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(shifted.right, work.right);
    EXPECT_EQ(shifted.left, work.right - 720);
    EXPECT_EQ(shifted.top, work.top + 40);
    EXPECT_EQ(shifted.bottom - shifted.top, 450);
    // Saved at the close, in the settings file.
    const std::string settings = getSettingsFilePath(-1);
    EXPECT_EQ(iniValue(settings, "quibo", "pluginbrowser_x"), std::to_string(shifted.left));
    EXPECT_EQ(iniValue(settings, "quibo", "pluginbrowser_y"), std::to_string(shifted.top));
    EXPECT_EQ(iniValue(settings, "quibo", "pluginbrowser_width"), "720");
    EXPECT_EQ(iniValue(settings, "quibo", "pluginbrowser_height"), "450");

    // Narrower than 680: centred on the owner at its own size.
    saved = PluginBrowserPlacement{work.left + 5, work.top + 5, 600, 500, true};
    RECT centred = {};
    runCatalog(
        [&](HWND dialog) {
            centred = windowRect(dialog);
            postCommand(dialog, IDCANCEL);
        },
        owner);
    ASSERT_TRUE(found);
    const RECT ownerRect = windowRect(owner);
    EXPECT_NEAR((centred.left + centred.right) / 2, (ownerRect.left + ownerRect.right) / 2, 1);
    EXPECT_NEAR((centred.top + centred.bottom) / 2, (ownerRect.top + ownerRect.bottom) / 2, 1);
    EXPECT_NE(centred.right - centred.left, 600);
    DestroyWindow(owner);
}

}
