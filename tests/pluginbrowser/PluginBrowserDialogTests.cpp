#include "CatalogTestSupport.h"

#include "clipui/catalog/PluginBrowserSettings.h"
#include "datafolder/SettingsFilePaths.h"
#include "pluginbrowser/EmbeddedBrowser.h"
#include "pluginbrowser/PluginBrowserDialog.h"
#include "pluginbrowser/PluginBrowserIds.h"
#include "pluginbrowser/WebView2Loader.h"

#include "base/ScopedHandles.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/UserRegistryValue.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// The stand-in runtime installer: it has installed the runtime when it
// ends.
TEST_CHILD_ROUTINE(WebView2InstallerStandIn)
{
    return 0;
}

// What the shell may start for a link: a link opener that found no browser
// to hand it to, a browser that handed it to a running one, and a browser
// that shows it and keeps running.
TEST_CHILD_ROUTINE(LinkOpenerWithoutBrowser)
{
    return 1;
}

TEST_CHILD_ROUTINE(LinkHandedOver)
{
    return 0;
}

// A browser that shows the link, or the installer at work: it runs until the
// test ends it, or with the test program that started it (whose id it is
// given), so that a failed test leaves nothing running.
TEST_CHILD_ROUTINE(RunsUntilEnded)
{
    if (args.empty())
        return 2;
    ScopedHandle starter(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(args[0])));
    if (!starter)
        return 2;
    WaitForSingleObject(starter.get(), INFINITE);
    return 0;
}

// The last process started to run until the test ends it, for the test.
ScopedHandle g_runningChild;

HANDLE startRunningChild()
{
    HANDLE process =
        static_cast<HANDLE>(startChildRoutine("RunsUntilEnded", {std::to_string(GetCurrentProcessId())}));
    HANDLE copy = nullptr;
    const bool copied = process != nullptr && DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(),
                                                              &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    g_runningChild.reset(copied ? copy : nullptr);
    return process;
}

// How long after its start, and how, a process the test ends may end: a
// browser closed from the task manager or crashed, an installer that failed.
constexpr uint64_t kAnHour = 60 * 60 * 1000;
constexpr DWORD kClosedFromTheTaskManager = 1;
constexpr DWORD kCrashed = 0xC0000005;
constexpr DWORD kInstallationFailed = 1603;

// The catalog's clock, moved on only by the test: a start and the end of its
// process are as far apart as the test says, however slowly the machine runs.
class HandMovedClock final : public PluginCatalogClock
{
public:
    uint64_t milliseconds() override { return m_now; }
    void moveOn(uint64_t by) { m_now += by; }

private:
    // Moved on by the script's thread, read on the dialog's.
    std::atomic<uint64_t> m_now{1000000};
};

int g_installerStarts = 0;

// The installer itself, started as a program: it has installed the runtime
// when it ends.
bool startInstallerStandIn(HWND, WebView2InstallerStart* start)
{
    ++g_installerStarts;
    FakeWebView2::instance().setAvailable(true);
    start->process = static_cast<HANDLE>(startChildRoutine("WebView2InstallerStandIn"));
    return start->process != nullptr;
}

// The installer itself at work, until the test ends it.
bool startRunningInstaller(HWND, WebView2InstallerStart* start)
{
    ++g_installerStarts;
    start->process = startRunningChild();
    return start->process != nullptr;
}

bool failToStartInstaller(HWND, WebView2InstallerStart*)
{
    ++g_installerStarts;
    return false;
}

// The installer's link, opened with the process the shell would give for it
// (none without startProcess).
bool startInstallerLink(WebView2InstallerStart* start, HANDLE (*startProcess)())
{
    ++g_installerStarts;
    start->throughLink = true;
    if (startProcess == nullptr)
        return true;
    start->process = startProcess();
    return start->process != nullptr;
}

bool startInstallerLinkWithoutBrowser(HWND, WebView2InstallerStart* start)
{
    return startInstallerLink(start, [] { return static_cast<HANDLE>(startChildRoutine("LinkOpenerWithoutBrowser")); });
}

// The shell started the link but no process of its own: a browser already
// running took it over.
bool startInstallerLinkTakenByARunningBrowser(HWND, WebView2InstallerStart* start)
{
    return startInstallerLink(start, nullptr);
}

bool startInstallerLinkHandedOver(HWND, WebView2InstallerStart* start)
{
    return startInstallerLink(start, [] { return static_cast<HANDLE>(startChildRoutine("LinkHandedOver")); });
}

// The shell started the user's browser itself for the link.
bool startInstallerLinkInABrowser(HWND, WebView2InstallerStart* start)
{
    return startInstallerLink(start, startRunningChild);
}

// The ends of started links the catalog has handled, counted around its
// window procedure: an end that shows nothing leaves no other trace.
std::atomic<int> g_linkEndsHandled{0};
WNDPROC g_catalogWindowProc = nullptr;

LRESULT CALLBACK countLinkEnds(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallWindowProcW(g_catalogWindowProc, window, message, wParam, lParam);
    if (message == MSG_PLUGIN_BROWSER_LINK_ENDED)
        ++g_linkEndsHandled;
    return result;
}

void watchLinkEnds(HWND dialog)
{
    g_linkEndsHandled = 0;
    onDialogThread([dialog] {
        g_catalogWindowProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countLinkEnds)));
    });
}

bool installButtonReady(HWND dialog)
{
    bool ready = false;
    // On the dialog's thread: whatever its handling of the installer's end
    // showed has been shown by then.
    onDialogThread([&] { ready = isItemEnabled(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2); });
    return ready;
}

FILETIME startTimeOf(HANDLE process)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    return created;
}

// No handle to the process is left anywhere in this program: it cannot be
// opened by its id any more (or the id belongs to a later process).
bool processIsGone(DWORD id, const FILETIME& started)
{
    ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process)
        return true;
    const FILETIME created = startTimeOf(process.get());
    return CompareFileTime(&started, &created) != 0;
}

constexpr char kCatalogAddressTold[] = "Quibo could not open your web browser. To see the plugin catalog, open this "
                                       "address in a browser:\r\n\r\nhttps://quibo.example/plugins.php?arch=x64";
constexpr char kInstallerAddressTold[] = "Quibo could not start the WebView2 installer. To download it, open this "
                                         "address in a browser:\r\n\r\nhttps://go.microsoft.com/fwlink/p/?LinkId=2124703";

class PluginBrowserDialogTest : public CatalogTest
{
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        setPluginCatalogClock(&clock);
    }

    void TearDown() override
    {
        if (g_runningChild)
            TerminateProcess(g_runningChild.get(), 1);
        g_runningChild.reset();
        setPluginCatalogClock(nullptr);
        setWebView2InstallerStarter(nullptr);
        CatalogTest::TearDown();
    }

    // Moves the clock on and ends the running child with an exit code.
    void endRunningChild(uint64_t after, DWORD exitCode)
    {
        clock.moveOn(after);
        TerminateProcess(g_runningChild.get(), exitCode);
    }

    HandMovedClock clock;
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
    EXPECT_EQ(told[0].text, kCatalogAddressTold);
    EXPECT_EQ(told[1].text, kInstallerAddressTold);
    for (const ScriptedMessageBoxes::Box& box : told) {
        EXPECT_EQ(box.owner, shownIn);
        EXPECT_EQ(box.caption, "Quibo");
        EXPECT_EQ(box.style, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    }
}

// The shell started something for the catalog's address: only an end with
// an error soon after the start is told. Later the process was the user's
// browser, which showed the page: closed or crashed while the catalog stayed
// open, it is told to no one, the dialog stays as it was and the catalog
// keeps no handle of it. A browser still showing the page when the catalog
// closes is left to itself in the same way.
TEST_F(PluginBrowserDialogTest, ABrowserThatEndsWithAnErrorSoonAfterItsStartIsToldWithTheAddressToCopy)
{
    struct Case
    {
        const char* what;
        // What the shell starts; null for a browser that runs until the test
        // ends it, endedAfter its start with exitCode.
        const char* routine;
        std::vector<std::string> told;
        uint64_t endedAfter = 0;
        DWORD exitCode = 0;
    };
    const Case cases[] = {
        {"handed to a running browser", "LinkHandedOver", {}},
        {"no browser for the link", "LinkOpenerWithoutBrowser", {kCatalogAddressTold}},
        {"a slow start that failed", nullptr, {kCatalogAddressTold}, kPluginCatalogLinkHandOverMs - 1,
         kClosedFromTheTaskManager},
        {"closed from the task manager once the start was over", nullptr, {}, kPluginCatalogLinkHandOverMs,
         kClosedFromTheTaskManager},
        {"crashed an hour later", nullptr, {}, kAnHour, kCrashed},
    };
    fake.reset(false);
    std::vector<bool> handled;
    std::vector<bool> letGo;
    std::vector<bool> unchanged;
    std::vector<std::vector<std::string>> told;
    HWND shownIn = nullptr;
    ScopedHandle browser;
    runCatalog([&](HWND dialog) {
        shownIn = dialog;
        watchLinkEnds(dialog);
        for (const Case& c : cases) {
            shell.startProcess = [&c] {
                return c.routine != nullptr ? static_cast<HANDLE>(startChildRoutine(c.routine)) : startRunningChild();
            };
            const int before = g_linkEndsHandled;
            const size_t boxesBefore = boxes.shown().size();
            // Sent: the link has been started when it returns.
            SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER), BM_CLICK, 0, 0);
            if (c.routine == nullptr)
                endRunningChild(c.endedAfter, c.exitCode);
            handled.push_back(waitFor([before] { return g_linkEndsHandled > before; }));
            const std::vector<std::string> texts = boxes.shownTexts();
            told.emplace_back(texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore), texts.end());
            unchanged.push_back(showsFallback(dialog) && isItemEnabled(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER));
            bool gone = true;
            if (c.routine == nullptr) {
                const DWORD id = GetProcessId(g_runningChild.get());
                const FILETIME started = startTimeOf(g_runningChild.get());
                g_runningChild.reset();
                gone = waitFor([&] { return processIsGone(id, started); });
            }
            letGo.push_back(gone);
        }
        shell.startProcess = [&] {
            HANDLE process = startRunningChild();
            browser.reset(g_runningChild.release());
            return process;
        };
        SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER), BM_CLICK, 0, 0);
        postCommand(dialog, IDCANCEL);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(shell.started,
              std::vector<std::string>(std::size(cases) + 1, "open https://quibo.example/plugins.php?arch=x64"));
    ASSERT_EQ(told.size(), std::size(cases));
    for (size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(handled[i]);
        EXPECT_EQ(told[i], cases[i].told);
        EXPECT_TRUE(unchanged[i]);
        EXPECT_TRUE(letGo[i]);
    }

    ASSERT_TRUE(browser);
    const DWORD browserId = GetProcessId(browser.get());
    const FILETIME browserStarted = startTimeOf(browser.get());
    ASSERT_EQ(WaitForSingleObject(browser.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(browser.get(), 1);
    EXPECT_EQ(WaitForSingleObject(browser.get(), 30000), WAIT_OBJECT_0);
    browser.reset();
    EXPECT_TRUE(waitFor([&] { return processIsGone(browserId, browserStarted); }));
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
    EXPECT_EQ(shown.size(), 2u);
    for (const ScriptedMessageBoxes::Box& box : shown)
        EXPECT_EQ(box.owner, shownIn);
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

// Without the runtime when the installer ends, the button comes back. An end
// with an error is told: the installer's own whenever it comes, since it is
// its result; that of what the shell started for the installer's link only
// soon after the start, since later it was the user's browser closed or
// crashed.
TEST_F(PluginBrowserDialogTest, TheInstallerBringsTheCatalogIntoTheSameDialog)
{
    struct Case
    {
        const char* what;
        WebView2InstallerStarter starter;
        bool catalog;
        std::vector<std::string> told;
        // For a process that runs until the test ends it.
        uint64_t endedAfter = 0;
        DWORD exitCode = 0;
    };
    for (const Case& c :
         {Case{"installed", startInstallerStandIn, true, {}},
          Case{"not started", failToStartInstaller, false, {kInstallerAddressTold}},
          Case{"ended without the runtime", startInstallerLinkHandedOver, false, {}},
          Case{"taken by a running browser", startInstallerLinkTakenByARunningBrowser, false, {}},
          Case{"no browser for the link", startInstallerLinkWithoutBrowser, false, {kInstallerAddressTold}},
          Case{"a slow start of the link that failed", startInstallerLinkInABrowser, false, {kInstallerAddressTold},
               kPluginCatalogLinkHandOverMs - 1, kClosedFromTheTaskManager},
          Case{"the link's browser crashed an hour later", startInstallerLinkInABrowser, false, {}, kAnHour, kCrashed},
          Case{"the installer failed after an hour", startRunningInstaller, false, {kInstallerAddressTold}, kAnHour,
               kInstallationFailed}}) {
        SCOPED_TRACE(c.what);
        fake.reset(false);
        setWebView2InstallerStarter(c.starter);
        g_installerStarts = 0;
        g_runningChild.reset();
        const size_t boxesBefore = boxes.shown().size();
        bool catalogShown = false;
        bool installerEnded = true;
        std::wstring buttonText;
        bool buttonEnabled = false;
        HWND shownIn = nullptr;
        runCatalog([&](HWND dialog) {
            ASSERT_TRUE(showsFallback(dialog));
            // Sent: the installer has been started (or not) when it returns.
            SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2), BM_CLICK, 0, 0);
            if (g_runningChild)
                endRunningChild(c.endedAfter, c.exitCode);
            if (c.catalog) {
                catalogShown = waitFor([dialog] { return hostWindow(dialog) != nullptr; });
                if (catalogShown && fake.completeCreation())
                    shownIn = dialog;
                catalogShown = catalogShown && !isShown(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER);
            } else {
                installerEnded = waitFor([dialog] { return installButtonReady(dialog); });
            }
            buttonText = itemText(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2);
            buttonEnabled = isItemEnabled(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2);
            postCommand(dialog, IDCANCEL);
        });
        ASSERT_TRUE(found);
        EXPECT_EQ(g_installerStarts, 1);
        EXPECT_TRUE(installerEnded);
        EXPECT_EQ(catalogShown, c.catalog);
        const std::vector<std::string> texts = boxes.shownTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore), texts.end()),
                  c.told);
        if (c.catalog) {
            EXPECT_NE(shownIn, nullptr);
            EXPECT_EQ(fake.linesAfter("navigate "), std::vector<std::string>{"https://quibo.example/plugins?arch=x64"});
        } else {
            EXPECT_EQ(buttonText, L"&Install WebView2");
            EXPECT_TRUE(buttonEnabled);
        }
    }
}

// Wine's shell hands an https link to its link opener, which ends with an
// error when it finds no browser: both buttons tell it with their address.
TEST_F(PluginBrowserDialogTest, UnderWineTheRealShellWithoutABrowserIsTold)
{
    if (!runningUnderWine())
        GTEST_SKIP() << "the real shell would open the user's browser";
    // The browsers Wine's link opener tries: one that exists nowhere, so that
    // a browser on the machine running the tests changes nothing.
    ScopedUserRegistryValue browsers(L"Software\\Wine\\WineBrowser", L"Browsers");
    ASSERT_TRUE(browsers.setText(L"quibo-test-no-such-browser"));
    fake.reset(false);
    ShellLauncher* recording = setShellLauncher(nullptr);
    bool linkTold = false;
    bool installerTold = false;
    runCatalog([&](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER), BM_CLICK, 0, 0);
        linkTold = waitFor([this] { return boxes.shown().size() == 1; });
        SendMessageW(GetDlgItem(dialog, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2), BM_CLICK, 0, 0);
        installerTold = waitFor([this] { return boxes.shown().size() == 2; });
        postCommand(dialog, IDCANCEL);
    });
    setShellLauncher(recording);
    ASSERT_TRUE(found);
    EXPECT_TRUE(linkTold);
    EXPECT_TRUE(installerTold);
    EXPECT_EQ(boxes.shownTexts(), (std::vector<std::string>{kCatalogAddressTold, kInstallerAddressTold}));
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
