/*
 * Routes the install flows' plug-in operations to a fake scripted by the test, and provides a
 * fixture with a hidden main window that hands install-request and app-update messages to their
 * handlers. It also records debug output and restarts. FakeOperationsScope publishes its fake
 * through g_fake and registers the fake calls. Each started download queues its callback in
 * g_pending, and the kCompleteDownloads message, posted at once or sent by the test, drains that
 * queue on the test's thread. The fake calls dereference g_fake unchecked, so SetUp builds the
 * scope before any flow runs, and TearDown ends the running check and the waiting downloads before
 * dropping it.
 */
#include "InstallFlowTestSupport.h"

#include "clipui/InstallRequestQueue.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/RestartApplication.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/AppUpdateState.h"
#include "clipui/welcome/WelcomeFlow.h"
#include "fixtures/MessageOnlyWindow.h"
#include "update/PendingLists.h"
#include "update/ProductSite.h"

#include <cstring>
#include <deque>

namespace {

// Private message of the completion window; WM_APP + 1 stays clear of the system's message range.
constexpr UINT kCompleteDownloads = WM_APP + 1;
// Far beyond what the loopback server and a posted message need.
constexpr DWORD kFlowWaitMs = 30000;

// Points at the live scope's fake, and is null otherwise.
FakePluginOperations* g_fake = nullptr;

// A started download's callback and its context, kept until completeAll runs it.
struct PendingCompletion
{
    PluginDownloadCompletion completion = nullptr;
    void* context = nullptr;
};
std::deque<PendingCompletion> g_pending;
HWND g_completionWindow = nullptr;

// Copies at most size - 1 characters; strncpy leaves no terminator when text is that long, hence
// the explicit one. size must be at least 1.
void copyText(char* out, size_t size, const char* text)
{
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

std::string orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Takes scripted answers from the front: {5, 7} gives 5, then 7, then otherwise on every later
// call.
int nextOf(std::vector<int>& answers, int otherwise)
{
    if (answers.empty())
        return otherwise;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

// The downloads started so far; those their completions start wait.
void completeAll()
{
    // The count is fixed before the loop, so a completion that starts the next download leaves it
    // queued for the next round. With two waiting, where the first completion starts a third, two
    // run and one stays. The empty check stops the loop if the queue is cleared during a callback.
    for (size_t waiting = g_pending.size(); waiting > 0 && !g_pending.empty(); --waiting) {
        // Removed before the callback runs, and the in-flight flag dropped, so the callback sees
        // the download as finished and can start another.
        const PendingCompletion pending = g_pending.front();
        g_pending.pop_front();
        g_fake->downloadInFlight = false;
        pending.completion(pending.context, nextOf(g_fake->completions, kPluginDownloadStaged));
    }
}

LRESULT CALLBACK completionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCompleteDownloads) {
        completeAll();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A scripted refusal returns before anything is recorded or queued. Null manifest fields are
// recorded as empty strings. The posted message completes the download only after this call has
// returned and the message loop runs.
int fakeStartDownload(HWND, const PluginManifestView& view, PluginDownloadCompletion completion, void* context)
{
    const int answer = nextOf(g_fake->startAnswers, kPluginDownloadStarted);
    if (answer != kPluginDownloadStarted)
        return answer;
    FakePluginOperations::Download download;
    download.url = orEmpty(view.url);
    download.fileName = orEmpty(view.fileName);
    download.version = orEmpty(view.version);
    download.md5 = orEmpty(view.md5);
    download.sig = orEmpty(view.sig);
    download.sha256 = orEmpty(view.sha256);
    download.sig2 = orEmpty(view.sig2);
    download.minimumHost = orEmpty(view.minimumHostVersion);
    download.sdkVersion = view.sdkVersion;
    g_fake->downloads.push_back(download);
    g_fake->downloadInFlight = true;
    g_pending.push_back({completion, context});
    if (g_fake->completeAtOnce)
        PostMessageW(g_completionWindow, kCompleteDownloads, 0, 0);
    return kPluginDownloadStarted;
}

// Every entry answers from g_fake. results gives nullptr when there are none, so callers go by
// resultCount.
PluginInstallCalls fakeCalls()
{
    PluginInstallCalls calls;
    calls.startDownload = fakeStartDownload;
    calls.downloadInFlight = [] { return g_fake->downloadInFlight; };
    calls.startCheck = [](int mode) {
        g_fake->checksStarted.push_back(mode);
        return g_fake->checkAnswer;
    };
    calls.checkRunning = [] { return g_fake->checkRunning; };
    calls.resultCount = [] { return static_cast<int>(g_fake->results.size()); };
    calls.results = []() -> const PluginUpdateResult* {
        return g_fake->results.empty() ? nullptr : g_fake->results.data();
    };
    calls.clearResults = [] { g_fake->results.clear(); };
    calls.acknowledgeUpdates = [] { ++g_fake->acknowledged; };
    // On a miss, version is left untouched.
    calls.installedVersion = [](const char* fileName, std::string* version) {
        const auto found = g_fake->installedVersions.find(fileName);
        if (found == g_fake->installedVersions.end())
            return false;
        *version = found->second;
        return true;
    };
    calls.loadedFileNames = [] { return g_fake->loadedFileNames; };
    calls.componentNames = [] { return g_fake->componentNames; };
    calls.postStartupNotices = [](ClipboardUI*) { ++g_fake->noticesReplayed; };
    return calls;
}

// The seam takes a lambda without captures, so the count and the scripted answer live here.
int g_restarts = 0;
bool g_restartSucceeds = true;
RestartApplicationFn g_previousRestart = nullptr;

// The main window as far as the flows are concerned: it hands their
// messages to the handlers, as the shell's window does.
LRESULT CALLBACK flowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case MSG_INSTALL_REQUEST_QUEUED:
    case MSG_INSTALL_REQUEST_FETCHED:
        onInstallRequestMessage(message, wParam, lParam);
        return 0;
    case MSG_APP_CHECK_DONE:
        onAppUpdateCheckDone(wParam, lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}

// The fake is published, and leftovers of an earlier scope are cleared, before the calls are
// registered, so the first call already finds them.
FakeOperationsScope::FakeOperationsScope()
{
    g_fake = &m_fake;
    g_pending.clear();
    m_window = createMessageOnlyWindow(L"QuiboWelcomeDownloadCompletions", completionWindowProc);
    g_completionWindow = m_window;
    const PluginInstallCalls calls = fakeCalls();
    setPluginInstallCalls(&calls);
}

// Unregistered first, so no flow reaches the fake while it goes; waiting callbacks are dropped
// unrun.
FakeOperationsScope::~FakeOperationsScope()
{
    setPluginInstallCalls(nullptr);
    g_pending.clear();
    g_completionWindow = nullptr;
    if (m_window != nullptr)
        DestroyWindow(m_window);
    g_fake = nullptr;
}

// SendMessageW runs completeAll on the window's thread and returns only after the completions ran,
// so the caller can read their effect at once.
void FakeOperationsScope::completePendingDownloads()
{
    SendMessageW(m_window, kCompleteDownloads, 0, 0);
}

int FakeOperationsScope::pendingDownloads() const
{
    return static_cast<int>(g_pending.size());
}

// Fixed fields for every result: the URL is a placeholder address ending in newFile, the sig is
// "00" and the version is "2.0"; texts longer than a field are truncated.
PluginUpdateResult updateResult(const char* displayName, const char* installedFile, const char* newFile,
                                const char* migrationFile)
{
    PluginUpdateResult result = {};
    copyText(result.displayName, sizeof(result.displayName), displayName);
    copyText(result.installedFileName, sizeof(result.installedFileName), installedFile);
    copyText(result.fileName, sizeof(result.fileName), newFile);
    copyText(result.migrationFile, sizeof(result.migrationFile), migrationFile);
    copyText(result.url, sizeof(result.url), (std::string("https://example.invalid/dist/stable64/") + newFile).c_str());
    copyText(result.sig, sizeof(result.sig), "00");
    copyText(result.version, sizeof(result.version), "2.0");
    return result;
}

// The previous sink is kept and put back on destruction, so nested logs restore in order.
RecordedLog::RecordedLog()
{
    m_previous = setDebugOutputSink(this);
}

RecordedLog::~RecordedLog()
{
    setDebugOutputSink(m_previous);
}

// A null text is kept as an empty line.
void RecordedLog::write(const char* text)
{
    m_lines.emplace_back(text != nullptr ? text : "");
}

// True when any line holds text as a substring.
bool RecordedLog::contains(const std::string& text) const
{
    for (const std::string& line : m_lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The count restarts at zero with each recorder.
RecordedRestarts::RecordedRestarts(bool succeeds)
{
    g_restarts = 0;
    g_restartSucceeds = succeeds;
    g_previousRestart = setRestartApplicationSeam([] {
        ++g_restarts;
        return g_restartSucceeds;
    });
}

RecordedRestarts::~RecordedRestarts()
{
    setRestartApplicationSeam(g_previousRestart);
}

int RecordedRestarts::count() const
{
    return g_restarts;
}

void InstallFlowTest::SetUp()
{
    ShellSettingsTest::SetUp();
    // Kept so TearDown can return to it; the flows look for the plug-in folder under the current
    // directory, which becomes the scratch folder.
    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    m_previousDirectory = directory;
    SetCurrentDirectoryA(scratch.path().c_str());
    CreateDirectoryA(pluginFolder().c_str(), nullptr);
    forgetWelcomeState();
    forgetStartupPluginChecks();
    setPluginChangesPending(false);
    operations = std::make_unique<FakeOperationsScope>();
    boxes = std::make_unique<ScriptedMessageBoxes>();
    // Hidden and top-level, as the program's: the download dialog it owns
    // is a top-level window too.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = flowWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuiboInstallFlowMainWindow";
    // The result is not checked; a later test finds the class already registered in the process
    // and still creates its window from it.
    RegisterClassW(&windowClass);
    mainWindow = CreateWindowW(L"QuiboInstallFlowMainWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // g_hwnd is swapped in, so the flows post to and set timers on this window; TearDown puts back
    // the old handle.
    m_previousMainWindow = g_hwnd;
    g_hwnd = mainWindow;
}

void InstallFlowTest::TearDown()
{
    // What a test left running ends before the next one starts.
    pumpUntil([] { return !isAppUpdateCheckRunning(); });
    // Waiting completions run while the fake is still in place.
    if (operations->pendingDownloads() > 0)
        operations->completePendingDownloads();
    forgetWelcomeState();
    forgetStartupPluginChecks();
    setProductSiteAddress(nullptr);
    g_hwnd = m_previousMainWindow;
    DestroyWindow(mainWindow);
    // Destroyed after the main window, in the reverse order of SetUp.
    boxes.reset();
    operations.reset();
    SetCurrentDirectoryW(m_previousDirectory.c_str());
    ShellSettingsTest::TearDown();
}

// Dispatches everything queued, then sleeps up to 20 ms for new input instead of spinning. The
// unsigned subtraction stays correct across a tick wrap. The final call to done counts a success
// that arrives at the very end.
bool InstallFlowTest::pumpUntil(const std::function<bool()>& done)
{
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < kFlowWaitMs) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return done();
}

std::string InstallFlowTest::pluginFolder() const
{
    return scratch.file("plugins64");
}

// The old script is destroyed before the new one is constructed, so the two never exist at once.
void InstallFlowTest::answerBoxes(std::vector<int> answers)
{
    boxes.reset();
    boxes = std::make_unique<ScriptedMessageBoxes>(std::move(answers));
}
