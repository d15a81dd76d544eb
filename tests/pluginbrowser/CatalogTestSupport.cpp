/*
 * Support for the catalog dialog tests. A fake web view runtime is loaded from the test program
 * folder and driven through its exports, and a shell launcher records launches. The fixture points
 * the catalog at the fake and a fixed site. onDialogThread sends a private message to a
 * message-only window created on the test's thread, so the call runs there synchronously.
 * runCatalog shows the dialog on that same thread while a DialogScript drives it, and the helpers
 * read the dialog's controls and the fake's log.
 */
#include "CatalogTestSupport.h"

#include "clipui/catalog/PluginBrowserSettings.h"
#include "pluginbrowser/PluginBrowserDialog.h"
#include "pluginbrowser/PluginBrowserIds.h"
#include "pluginbrowser/WebView2Loader.h"
#include "update/ProductSite.h"

#include "fixtures/MessageOnlyWindow.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <sstream>

namespace {

// lParam of this message points to the std::function to run.
constexpr UINT kRunCall = WM_APP + 7;
constexpr unsigned long kWaitMs = 30000;

LRESULT CALLBACK callWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunCall) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND callWindow()
{
    // Made on the test's thread by the fixture's SetUp before any script.
    static HWND window = createMessageOnlyWindow(L"QuiboCatalogTestCalls", callWindowProc);
    return window;
}

}

FakeWebView2& FakeWebView2::instance()
{
    // A single instance per process, so the fake DLL is loaded only once.
    static FakeWebView2 fake;
    return fake;
}

FakeWebView2::FakeWebView2() : m_path(testProgramFolder() + "\\fakewebview2\\WebView2Loader.dll")
{
    m_module = LoadLibraryW(toWide(m_path).c_str());
}

template <typename Fn>
Fn FakeWebView2::bind(const char* name) const
{
    // Looks the export up on each call and casts it through void* to Fn, which must match the
    // export's signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
}

void FakeWebView2::reset(bool available)
{
    bind<void (*)(int)>("fakeWebView2Reset")(available ? 1 : 0);
}

void FakeWebView2::setAvailable(bool available)
{
    bind<void (*)(int)>("fakeWebView2SetAvailable")(available ? 1 : 0);
}

void FakeWebView2::failCreation(int stage)
{
    bind<void (*)(int)>("fakeWebView2FailCreation")(stage);
}

bool FakeWebView2::complete()
{
    return bind<int (*)()>("fakeWebView2Complete")() == 1;
}

int FakeWebView2::navigate(const wchar_t* uri)
{
    return bind<int (*)(const wchar_t*)>("fakeWebView2Navigate")(uri);
}

int FakeWebView2::newWindow(const wchar_t* uri)
{
    return bind<int (*)(const wchar_t*)>("fakeWebView2NewWindow")(uri);
}

int FakeWebView2::message(const wchar_t* source, const wchar_t* json)
{
    return bind<int (*)(const wchar_t*, const wchar_t*)>("fakeWebView2Message")(source, json);
}

int FakeWebView2::download()
{
    return bind<int (*)()>("fakeWebView2Download")();
}

std::string FakeWebView2::log()
{
    const auto read = bind<int (*)(char*, int)>("fakeWebView2Log");
    // A size query comes first: a null buffer returns the log's length. The extra byte holds the
    // terminator, which resize then drops, so a 10-character log uses an 11-byte buffer and
    // returns 10 characters.
    std::string text(static_cast<size_t>(read(nullptr, 0)) + 1, '\0');
    read(text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    return text;
}

std::vector<std::string> FakeWebView2::logLines()
{
    std::vector<std::string> lines;
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> FakeWebView2::linesAfter(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : logLines()) {
        // Keeps only lines that begin with the prefix, with the prefix removed: "post {}" with
        // prefix "post " yields "{}".
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line.substr(prefix.size()));
    }
    return found;
}

// Installs itself as the launcher and keeps the previous one, which the destructor puts back.
RecordingShell::RecordingShell() : m_previous(setShellLauncher(this)) {}

RecordingShell::~RecordingShell()
{
    setShellLauncher(m_previous);
}

INT_PTR RecordingShell::launch(HWND, const ShellLaunch& launch)
{
    started.push_back(std::string(launch.verb.getValueSafe()) + " " + launch.target.getValueSafe());
    if (launch.process != nullptr)
        *launch.process = answer > 32 && startProcess ? startProcess() : nullptr;
    return answer;
}

void CatalogTest::SetUp()
{
    ShellSettingsTest::SetUp();
    ASSERT_TRUE(fake.loaded()) << fake.path();
    ASSERT_NE(callWindow(), nullptr);
    setProductSiteAddress(kTestSite);
    setWebView2Enabled(1);
    setWebView2LoaderPath(fake.path().c_str());
    fake.reset(true);
    // Resets the saved window placement so a position from one test does not carry into the next.
    pluginBrowserPlacement() = PluginBrowserPlacement();
}

void CatalogTest::TearDown()
{
    fake.reset(true);
    setWebView2LoaderPath(nullptr);
    setWebView2Enabled(1);
    setProductSiteAddress(nullptr);
    pluginBrowserPlacement() = PluginBrowserPlacement();
    ShellSettingsTest::TearDown();
}

int CatalogTest::runCatalog(const DialogScript::Script& script, HWND owner)
{
    DialogScript driver(kCatalogCaption, script);
    // Runs modally on this thread while the driver acts on the window with the catalog caption.
    // found records whether the driver found it.
    const int result = showPluginCatalog(owner);
    found = driver.found();
    return result;
}

void onDialogThread(const std::function<void()>& call)
{
    SendMessageW(callWindow(), kRunCall, 0, reinterpret_cast<LPARAM>(&call));
}

bool waitFor(const std::function<bool()>& condition)
{
    return waitUntil(condition, kWaitMs);
}

bool isShown(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

HWND hostWindow(HWND dialog)
{
    return FindWindowExW(dialog, nullptr, L"QuiboPluginBrowserHost", nullptr);
}

bool showsFallback(HWND dialog)
{
    for (int id : {IDC_PLUGIN_BROWSER_MISSING_TEXT, IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER,
                   IDC_PLUGIN_BROWSER_OPEN_REQUEST, IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2}) {
        if (!isShown(dialog, id))
            return false;
    }
    // The fallback counts only when all four controls are visible and no web view host window
    // exists.
    return hostWindow(dialog) == nullptr;
}

std::wstring siteUri(const char* path)
{
    return toWide(std::string(productSiteAddress()) + path);
}
