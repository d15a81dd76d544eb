#pragma once

#include "clipui/ShellLauncher.h"
#include "clipui/ShellTestSupport.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

inline constexpr wchar_t kCatalogCaption[] = L"Quibo Plugins";
// The product's site while a test runs (the loopback server's, for the
// tests that download).
inline constexpr char kTestSite[] = "https://quibo.example";

// The stand-in WebView2 loader the suite builds (plugins/FakeWebView2Loader.cpp),
// loaded once by the test as the program loads it, through its own exports.
class FakeWebView2
{
public:
    static FakeWebView2& instance();
    // Where the program's loader path points.
    const std::string& path() const { return m_path; }
    bool loaded() const { return m_module != nullptr; }

    void reset(bool available);
    void setAvailable(bool available);
    // The next completion of stage 1 (environment) or 2 (controller) fails.
    void failCreation(int stage);
    // Completes the waiting creation step; false when none waited.
    bool complete();
    // Both steps: the web view is ready.
    bool completeCreation() { return complete() && complete(); }
    int navigate(const wchar_t* uri);
    int newWindow(const wchar_t* uri);
    int message(const wchar_t* source, const wchar_t* json);
    int download();
    std::string log();
    std::vector<std::string> logLines();
    // The lines beginning with prefix ("post "), without it.
    std::vector<std::string> linesAfter(const std::string& prefix);

private:
    FakeWebView2();
    template <typename Fn>
    Fn bind(const char* name) const;

    std::string m_path;
    HMODULE m_module = nullptr;
};

// Every start through the shell, recorded instead of made.
class RecordingShell : public ShellLauncher
{
public:
    RecordingShell();
    ~RecordingShell() override;
    INT_PTR launch(HWND owner, const ShellLaunch& launch) override;
    bool readBrowserCommand(WideText&) override { return false; }
    int runBrowser(const ShellExec&) override { return 0; }

    // "verb target" of each start.
    std::vector<std::string> started;
    // What the shell answers: above 32 started, else why it could not.
    INT_PTR answer = 33;
    // The process a start that asks for one gets, when it is started: none
    // when this is empty.
    std::function<HANDLE()> startProcess;

private:
    ShellLauncher* m_previous;
};

// A portable program with its data folder in a scratch folder, the
// product's site at kTestSite, the WebView2 loader the suite's stand-in
// (available, nothing logged), no saved placement, the shell's starts
// recorded and the message boxes answered by script.
class CatalogTest : public ShellSettingsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the catalog (owned by owner) with the script run on it; its
    // result. found tells whether it showed.
    int runCatalog(const DialogScript::Script& script, HWND owner = nullptr);

    FakeWebView2& fake = FakeWebView2::instance();
    RecordingShell shell;
    ScriptedMessageBoxes boxes;
    bool found = false;
};

// Runs call on the test's thread (the dialog's), from a dialog script, and
// waits for it.
void onDialogThread(const std::function<void()>& call);
// Waits for condition (asked every 20 ms, for at most 30 s).
bool waitFor(const std::function<bool()>& condition);
bool isShown(HWND dialog, int id);
// The fallback controls all shown and no browser host window.
bool showsFallback(HWND dialog);
// The browser's host window over the client area.
HWND hostWindow(HWND dialog);
// A page of the product's site.
std::wstring siteUri(const char* path = "/plugins?arch=x64");
