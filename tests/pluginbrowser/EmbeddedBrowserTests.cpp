#include "CatalogTestSupport.h"

#include "pluginbrowser/EmbeddedBrowser.h"

#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the ready and failure callbacks and keeps each message's JSON, so a test can check how
// often and in what order the browser reported to its host.
class RecordingBrowserHost : public WebView2Host
{
public:
    void onMessage(const char* json) override { messages.push_back(json); }
    void onReady() override { ++readies; }
    void onCreationFailed(HRESULT, ICoreWebView2Environment*) override { ++failures; }

    std::vector<std::string> messages;
    int readies = 0;
    int failures = 0;
};

// A plain window of 300 x 200 client pixels for the browser to cover.
class BrowserParent
{
public:
    BrowserParent()
    {
        // The rect is widened from the wanted client area to the window size, so the browser's
        // first bounds line reads "0 0 300 200".
        RECT r = {0, 0, 300, 200};
        AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    ~BrowserParent() { DestroyWindow(window); }
    HWND window = nullptr;
};

class EmbeddedBrowserTest : public CatalogTest
{
protected:
    BrowserParent parent;
    RecordingBrowserHost host;
};

TEST_F(EmbeddedBrowserTest, WhatWaitedForTheWebViewIsDeliveredInOrderOnceItIsReady)
{
    auto browser = std::make_unique<EmbeddedBrowser>(parent.window, &host);
    browser->navigate("https://quibo.example/first");
    // Only the last navigation waits.
    browser->navigate("https://quibo.example/plugins?arch=x64");
    // Posted before the web view exists, these are held and sent after the navigation, in the
    // order posted; the second carries non-ASCII UTF-8 bytes through unchanged.
    browser->postJson("{\"n\":1}");
    browser->postJson("{\"n\":\"\xC3\xA9\"}");
    EXPECT_FALSE(browser->isReady());
    EXPECT_EQ(host.readies, 0);
    ASSERT_TRUE(fake.completeCreation());
    EXPECT_TRUE(browser->isReady());
    EXPECT_EQ(host.readies, 1);
    browser->postJson("{\"n\":3}");
    // Destroying the browser closes the controller, which is why "close" ends the expected log.
    browser.reset();

    const std::string folder = webViewUserDataFolder();
    // The last 14 characters are the two folder names and their separator, 5 + 1 + 8.
    EXPECT_EQ(folder.substr(folder.size() - 14), "Quibo\\WebView2");
    const std::vector<std::string> expected = {
        "environment " + folder,
        "controller",
        "setting IsStatusBarEnabled 0",
        "setting AreDefaultContextMenusEnabled 0",
        "setting AreDevToolsEnabled 0",
        "setting IsZoomControlEnabled 0",
        "setting AreDefaultScriptDialogsEnabled 0",
        "setting IsWebMessageEnabled 1",
        "setting IsPasswordAutosaveEnabled 0",
        "setting IsGeneralAutofillEnabled 0",
        "setting IsPinchZoomEnabled 0",
        "setting IsSwipeNavigationEnabled 0",
        "bounds 0 0 300 200",
        "navigate https://quibo.example/plugins?arch=x64",
        "post {\"n\":1}",
        "post {\"n\":\"\xC3\xA9\"}",
        "post {\"n\":3}",
        "close",
    };
    EXPECT_EQ(fake.logLines(), expected);
}

TEST_F(EmbeddedBrowserTest, TheWebViewStaysOnTheSite)
{
    EmbeddedBrowser browser(parent.window, &host);
    ASSERT_TRUE(fake.completeCreation());

    struct Navigation
    {
        const wchar_t* uri;
        int cancelled;
    };
    for (const Navigation& n : std::vector<Navigation>{
             {L"https://quibo.example/plugins?arch=x64", 0},
             {L"https://QUIBO.Example/plugin/foo#top", 0},
             {L"about:blank", 0},
             {L"ABOUT:BLANK", 0},
             {L"https://www.quibo.example/", 1},
             {L"http://quibo.example/", 1},
             {L"https://quibo.example:8443/", 1},
             {L"https://user@quibo.example/", 1},
             {L"https://quibo.example.evil.test/", 1},
             {L"file:///C:/Windows/win.ini", 1},
             {L"javascript:alert(1)", 1},
         })
        EXPECT_EQ(fake.navigate(n.uri), n.cancelled) << toUtf8(n.uri);

    // No new window ever; web links go to the default browser.
    for (const wchar_t* uri : {L"https://elsewhere.example/page?a=1", L"HTTP://Elsewhere.example/", L"mailto:a@b.example",
                               L"javascript:alert(1)", L"file:///C:/Windows/win.ini"})
        EXPECT_EQ(fake.newWindow(uri), 1) << toUtf8(uri);
    // Only the two web links reach the shell, each kept exactly as given, upper-case scheme
    // included; mailto, javascript and file links are dropped.
    const std::vector<std::string> opened = {"open https://elsewhere.example/page?a=1",
                                             "open HTTP://Elsewhere.example/"};
    EXPECT_EQ(shell.started, opened);

    // Cancelled and marked handled.
    EXPECT_EQ(fake.download(), 3);

    // Every message returns 0, but only the one from an https page on the exact host reaches the
    // host.
    EXPECT_EQ(fake.message(L"https://quibo.example/plugins?arch=x64", L"{\"type\":\"ready\"}"), 0);
    EXPECT_EQ(fake.message(L"https://evil.example/plugins", L"{\"type\":\"evil\"}"), 0);
    EXPECT_EQ(fake.message(L"http://quibo.example/plugins", L"{\"type\":\"plain\"}"), 0);
    EXPECT_EQ(fake.message(L"https://www.quibo.example/", L"{\"type\":\"www\"}"), 0);
    EXPECT_EQ(host.messages, std::vector<std::string>{"{\"type\":\"ready\"}"});
}

TEST_F(EmbeddedBrowserTest, CompletionsAfterTheBrowserWentAreIgnored)
{
    // Gone before the environment, and before the controller.
    for (int stepsBefore : {0, 1}) {
        SCOPED_TRACE(stepsBefore);
        // Clears the log and any waiting step left by the previous pass.
        fake.reset(true);
        RecordingBrowserHost late;
        {
            EmbeddedBrowser browser(parent.window, &late);
            for (int i = 0; i < stepsBefore; ++i)
                ASSERT_TRUE(fake.complete());
        }
        // Drains every completion still waiting after the browser is gone.
        while (fake.complete()) {
        }
        const std::vector<std::string> lines = fake.logLines();
        ASSERT_FALSE(lines.empty());
        if (stepsBefore == 0) {
            // With no step completed, only the environment request is logged.
            EXPECT_EQ(lines.size(), 1u) << fake.log();
        } else {
            // The controller nobody shows is closed at once.
            const std::vector<std::string> expected = {lines[0], "controller", "close"};
            EXPECT_EQ(lines, expected);
        }
        EXPECT_EQ(late.readies, 0);
        EXPECT_EQ(late.failures, 0);
    }
}

TEST_F(EmbeddedBrowserTest, CreationFailuresReachTheHost)
{
    for (int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        fake.reset(true);
        RecordingBrowserHost failing;
        EmbeddedBrowser browser(parent.window, &failing);
        // The environment step is still waiting here, so failing stage 1 applies to it.
        fake.failCreation(stage);
        while (fake.complete()) {
        }
        EXPECT_EQ(failing.failures, 1);
        EXPECT_EQ(failing.readies, 0);
        EXPECT_FALSE(browser.isReady());
    }
}

}
