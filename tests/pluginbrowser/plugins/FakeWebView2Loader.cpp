// A stand-in for the WebView2 loader library, built by the test build as
// "WebView2Loader.dll" in the folder "fakewebview2" beside the suite. It
// implements the program's declarations of the runtime's interfaces,
// records what the program asks of them as lines of text, and lets the
// test raise what the runtime would: the completions of creation, and the
// events of the web view. Completions and events run on the thread that
// created the environment (the program's UI thread), as the runtime calls
// back; a test thread's request is sent there.
//
// The log's lines:
//   environment <user data folder>
//   controller
//   setting <name> <0|1>
//   bounds <left> <top> <right> <bottom>
//   navigate <uri>
//   post <json>
//   close
//   open-window <uri> (none: the program handles new windows itself)

#include "pluginbrowser/WebView2Interfaces.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <mutex>
#include <string>

// Each slot name that the interface header's slot macros pass in becomes an override answering
// E_NOTIMPL. Every member the fake does not implement below still fills its vtable slot, and it
// reports "not implemented" if it is called.
#define FAKE_WEBVIEW2_STUB(name) \
    HRESULT STDMETHODCALLTYPE name##_unused() override { return E_NOTIMPL; }

namespace {

// Results of raising an event.
constexpr int kNoHandler = -1;

// Guards g_log only. The UI thread appends to it while a test thread clears or copies it through
// fakeWebView2Reset and fakeWebView2Log.
std::mutex g_logLock;
// Newline-separated lines in the format listed at the top; it grows until fakeWebView2Reset clears
// it.
std::string g_log;
// Nonzero makes GetAvailableCoreWebView2BrowserVersionString report a runtime; 0 makes it fail
// with file-not-found.
int g_available = 1;
// Result handed to the next environment completion. fakeWebView2Complete puts it back to S_OK
// after one use, so a failure set by fakeWebView2FailCreation hits exactly one completion.
HRESULT g_environmentFailure = S_OK;
// The same one-shot rule, for the next controller completion.
HRESULT g_controllerFailure = S_OK;
// Message-only window on the UI thread, through which test threads run code there; null until the
// program first asks for an environment.
HWND g_callbackWindow = nullptr;
// Id of the thread that made g_callbackWindow, compared against in onUiThread.
DWORD g_uiThread = 0;
// Private message id whose lParam points at a std::function<void()> to run.
constexpr UINT kRunOnUiThread = WM_APP + 1;

// Converts to UTF-8 for the log, and null gives an empty string. With -1 as the length, the first
// call counts the terminator, so L"ab" yields size 3 and a string of 2 chars. The second call
// writes size bytes, the last being the terminator, which lands at out's own trailing null. A
// failed conversion (size 0) also gives an empty string.
std::string utf8(const wchar_t* text)
{
    if (text == nullptr)
        return "";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

// Appends one line and its newline under the lock, so lines from different threads never
// interleave.
void logLine(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(g_logLock);
    g_log += line;
    g_log += '\n';
}

// Strings handed out through LPWSTR* go in CoTaskMemAlloc memory, which the receiver frees with
// CoTaskMemFree. The copy includes the terminator, and an allocation failure returns null.
LPWSTR taskText(const std::wstring& text)
{
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy != nullptr)
        std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Runs the function that onUiThread sent and answers 1, which onUiThread takes as proof that the
// call ran; other messages get default handling.
LRESULT CALLBACK callbackWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunOnUiThread) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Created once, by whichever thread first requests an environment, and that thread becomes the UI
// thread for every later completion and event. Later calls return at once, so the first caller's
// thread stays the UI thread.
void makeCallbackWindow()
{
    if (g_callbackWindow != nullptr)
        return;
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = callbackWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FakeWebView2Callbacks";
    RegisterClassW(&windowClass);
    // HWND_MESSAGE makes this a message-only window: it is never shown, but it receives sent
    // messages on this thread.
    g_callbackWindow = CreateWindowExW(0, L"FakeWebView2Callbacks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    g_uiThread = GetCurrentThreadId();
}

// Runs call on the UI thread and waits for it.
bool onUiThread(const std::function<void()>& call)
{
    // No environment was ever requested, so there is no UI thread yet. The call is skipped and
    // false is returned, which leaves each caller's result at its default (0 or kNoHandler).
    if (g_callbackWindow == nullptr)
        return false;
    // Calls made on the UI thread itself run at once, without a message.
    if (GetCurrentThreadId() == g_uiThread) {
        call();
        return true;
    }
    // SendMessageW blocks until the UI thread's message loop has run the window procedure, so this
    // local copy outlives the call and the lambda's captured references stay valid. If the UI
    // thread stops pumping messages, the test thread waits. The copy is a non-const object that
    // the window procedure can call through its cast.
    std::function<void()> copy = call;
    return SendMessageW(g_callbackWindow, kRunOnUiThread, 0, reinterpret_cast<LPARAM>(&copy)) == 1;
}

// A reference-counted object of one interface chain.
template <typename Interface>
class Counted : public Interface
{
public:
    // Succeeds only for IUnknown and for the IIDs a subclass lists in answers(), returning the
    // most-derived interface of the chain. On success the caller gets a reference of its own; on
    // failure *object is set to null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || answers(iid)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    // Deletes the object when the last reference goes; the virtual destructor lets subclasses such
    // as FakeWebView free what they hold.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~Counted() = default;
    virtual bool answers(REFIID) const { return false; }

private:
    // Starts at 1: the creator owns one reference and must Release it, as release() below does.
    LONG m_references = 1;
};

// Releases the object and nulls the pointer, so calling it again on the same variable does
// nothing.
template <typename T>
void release(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// Records each setting the program writes as a "setting" log line and keeps no values; every other
// settings member answers E_NOTIMPL. Besides IUnknown, QueryInterface answers only the Settings4
// to Settings6 IIDs.
class FakeSettings final : public Counted<ICoreWebView2Settings6>
{
public:
    WEBVIEW2_SETTINGS_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS_SLOTS_2(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS_SLOTS_3(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS_SLOTS_4(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS_SLOTS_5(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS_SLOTS_6(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS_SLOTS_7(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS2_SLOTS(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS3_SLOTS(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS4_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS4_SLOTS_2(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS5_SLOTS(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_SETTINGS6_SLOTS(FAKE_WEBVIEW2_STUB)

    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL on) override { return set("IsWebMessageEnabled", on); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL on) override
    {
        return set("AreDefaultScriptDialogsEnabled", on);
    }
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL on) override { return set("IsStatusBarEnabled", on); }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL on) override { return set("AreDevToolsEnabled", on); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL on) override
    {
        return set("AreDefaultContextMenusEnabled", on);
    }
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL on) override { return set("IsZoomControlEnabled", on); }
    HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL on) override
    {
        return set("IsPasswordAutosaveEnabled", on);
    }
    HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL on) override
    {
        return set("IsGeneralAutofillEnabled", on);
    }
    HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL on) override { return set("IsPinchZoomEnabled", on); }
    HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL on) override
    {
        return set("IsSwipeNavigationEnabled", on);
    }

private:
    bool answers(REFIID iid) const override
    {
        return IsEqualIID(iid, kIID_ICoreWebView2Settings4) || IsEqualIID(iid, kIID_ICoreWebView2Settings5) ||
               IsEqualIID(iid, kIID_ICoreWebView2Settings6);
    }
    // BOOL is tested for nonzero, so any true value logs 1.
    static HRESULT set(const char* name, BOOL on)
    {
        logLine(std::string("setting ") + name + (on ? " 1" : " 0"));
        return S_OK;
    }
};

// Arguments of one navigation event. get_Uri gives a fresh copy for the receiver to free, and
// put_Cancel records the program's answer in cancelled, which fakeWebView2Navigate reads after the
// handler returns.
class FakeNavigationArgs final : public Counted<ICoreWebView2NavigationStartingEventArgs>
{
public:
    explicit FakeNavigationArgs(std::wstring uri) : m_uri(std::move(uri)) {}
    WEBVIEW2_NAVIGATION_STARTING_ARGS_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_NAVIGATION_STARTING_ARGS_SLOTS_2(FAKE_WEBVIEW2_STUB)
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override
    {
        *uri = taskText(m_uri);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override
    {
        cancelled = cancel != FALSE;
        return S_OK;
    }
    bool cancelled = false;

private:
    std::wstring m_uri;
};

// The same pattern for a new-window request; fakeWebView2NewWindow reads handled.
class FakeNewWindowArgs final : public Counted<ICoreWebView2NewWindowRequestedEventArgs>
{
public:
    explicit FakeNewWindowArgs(std::wstring uri) : m_uri(std::move(uri)) {}
    WEBVIEW2_NEW_WINDOW_ARGS_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_NEW_WINDOW_ARGS_SLOTS_2(FAKE_WEBVIEW2_STUB)
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override
    {
        *uri = taskText(m_uri);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override
    {
        this->handled = handled != FALSE;
        return S_OK;
    }
    bool handled = false;

private:
    std::wstring m_uri;
};

// Carries the page's source and JSON; each getter hands out a new CoTaskMem copy.
class FakeWebMessageArgs final : public Counted<ICoreWebView2WebMessageReceivedEventArgs>
{
public:
    FakeWebMessageArgs(std::wstring source, std::wstring json) : m_source(std::move(source)), m_json(std::move(json))
    {
    }
    WEBVIEW2_WEB_MESSAGE_ARGS_SLOTS(FAKE_WEBVIEW2_STUB)
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override
    {
        *source = taskText(m_source);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override
    {
        *json = taskText(m_json);
        return S_OK;
    }

private:
    std::wstring m_source;
    std::wstring m_json;
};

// The program may set either flag or both; fakeWebView2Download folds them into bits.
class FakeDownloadArgs final : public Counted<ICoreWebView2DownloadStartingEventArgs>
{
public:
    WEBVIEW2_DOWNLOAD_ARGS_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_DOWNLOAD_ARGS_SLOTS_2(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_DOWNLOAD_ARGS_SLOTS_3(FAKE_WEBVIEW2_STUB)
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override
    {
        cancelled = cancel != FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override
    {
        this->handled = handled != FALSE;
        return S_OK;
    }
    bool cancelled = false;
    bool handled = false;
};

// One web view whose four event slots each hold at most one handler, with a reference of its own.
// The exported test functions invoke those handlers directly.
class FakeWebView final : public Counted<ICoreWebView2_4>
{
public:
    WEBVIEW2_WEBVIEW_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW_SLOTS_2(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW_SLOTS_3(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW_SLOTS_4(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW_SLOTS_5(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW_SLOTS_6(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW2_SLOTS(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW3_SLOTS(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW4_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_WEBVIEW4_SLOTS_2(FAKE_WEBVIEW2_STUB)

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override
    {
        *settings = new FakeSettings();
        // The new object's single reference passes to the caller. Each call makes a separate
        // object, and settings written to it reach only the log.
        return S_OK;
    }
    // Only logs; no NavigationStarting event follows, so tests raise one themselves with
    // fakeWebView2Navigate.
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override
    {
        logLine("navigate " + utf8(uri));
        return S_OK;
    }
    // Messages the program posts to the page appear only as "post" lines.
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override
    {
        logLine("post " + utf8(json));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                     WebView2EventToken* token) override
    {
        return keep(navigationStarting, handler, token);
    }
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                     WebView2EventToken* token) override
    {
        return keep(webMessageReceived, handler, token);
    }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                     WebView2EventToken* token) override
    {
        return keep(newWindowRequested, handler, token);
    }
    HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                   WebView2EventToken* token) override
    {
        return keep(downloadStarting, handler, token);
    }

    // Handlers the program registered, each holding one reference; null until registered and again
    // after dropHandlers.
    ICoreWebView2NavigationStartingEventHandler* navigationStarting = nullptr;
    ICoreWebView2WebMessageReceivedEventHandler* webMessageReceived = nullptr;
    ICoreWebView2NewWindowRequestedEventHandler* newWindowRequested = nullptr;
    ICoreWebView2DownloadStartingEventHandler* downloadStarting = nullptr;

    // Releases all four handlers so that no later event reaches the program; used by Close,
    // fakeWebView2Reset and the destructor.
    void dropHandlers()
    {
        release(navigationStarting);
        release(webMessageReceived);
        release(newWindowRequested);
        release(downloadStarting);
    }

private:
    ~FakeWebView() override { dropHandlers(); }
    bool answers(REFIID iid) const override { return IsEqualIID(iid, kIID_ICoreWebView2_4); }

    // A null handler or token is rejected before the slot changes. A second registration replaces
    // and releases the first, so only the latest handler hears the event. Every token gets the
    // value 1.
    template <typename Handler>
    static HRESULT keep(Handler*& slot, Handler* handler, WebView2EventToken* token)
    {
        if (handler == nullptr || token == nullptr)
            return E_INVALIDARG;
        release(slot);
        handler->AddRef();
        slot = handler;
        token->value = 1;
        return S_OK;
    }
};

// The one current web view, held by this global with one reference. A successful controller
// completion replaces it, and Close or fakeWebView2Reset releases it; after that, every event
// function returns kNoHandler.
FakeWebView* g_webView = nullptr;

// QueryInterface answers only IUnknown here, since answers() is not overridden.
class FakeController final : public Counted<ICoreWebView2Controller>
{
public:
    WEBVIEW2_CONTROLLER_SLOTS_1(FAKE_WEBVIEW2_STUB)
    WEBVIEW2_CONTROLLER_SLOTS_2(FAKE_WEBVIEW2_STUB)

    HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override
    {
        // Logged as left, top, right, bottom, e.g. an 800 by 600 area at the origin gives "bounds
        // 0 0 800 600".
        logLine("bounds " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                " " + std::to_string(r.bottom));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override
    {
        logLine("close");
        // The runtime's web view stops raising events once closed.
        if (g_webView != nullptr)
            g_webView->dropHandlers();
        // From here on get_CoreWebView2 fails with E_FAIL, though the controller object itself
        // lives while the program holds it.
        release(g_webView);
        return S_OK;
    }
    // The caller receives its own reference to the shared web view.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** webView) override
    {
        if (g_webView == nullptr)
            return E_FAIL;
        g_webView->AddRef();
        *webView = g_webView;
        return S_OK;
    }
};

// The creation step waiting for the test to complete it.
ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* g_environmentHandler = nullptr;
// Pending controller request. As with the environment, at most one is kept: a newer request
// releases the older one, which then never completes.
ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* g_controllerHandler = nullptr;

// Its only working member is CreateCoreWebView2Controller; the parent window is ignored, and
// creation waits for fakeWebView2Complete.
class FakeEnvironment final : public Counted<ICoreWebView2Environment>
{
public:
    WEBVIEW2_ENVIRONMENT_SLOTS(FAKE_WEBVIEW2_STUB)

    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override
    {
        if (handler == nullptr)
            return E_INVALIDARG;
        logLine("controller");
        release(g_controllerHandler);
        handler->AddRef();
        g_controllerHandler = handler;
        return S_OK;
    }
};

}

extern "C" {

// Runs on the program's thread, which this first call makes the UI thread. The first argument and
// the options are ignored, and only the user data folder is logged (null logs as empty). The
// completion is held, not invoked, until a test calls fakeWebView2Complete, and a repeat request
// drops the earlier handler.
__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR userDataFolder, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
{
    if (handler == nullptr)
        return E_INVALIDARG;
    makeCallbackWindow();
    logLine("environment " + utf8(userDataFolder));
    release(g_environmentHandler);
    handler->AddRef();
    g_environmentHandler = handler;
    return S_OK;
}

// The out pointer is nulled before any failure, so the caller never frees a stale value. When the
// runtime is available, the fixed version string is allocated with CoTaskMemAlloc for the caller
// to free.
__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version)
{
    if (version == nullptr)
        return E_POINTER;
    *version = nullptr;
    if (g_available == 0)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *version = taskText(L"120.0.2210.91");
    return S_OK;
}

// Starts over: an empty log, the runtime available or not, no failures.
__declspec(dllexport) void fakeWebView2Reset(int available)
{
    // Handlers and the web view are released on the UI thread, where the program's handlers are
    // called. Before any environment request nothing is pending, so the skipped call loses
    // nothing.
    onUiThread([] {
        release(g_environmentHandler);
        release(g_controllerHandler);
        if (g_webView != nullptr)
            g_webView->dropHandlers();
        release(g_webView);
    });
    // The flags are set under the log lock, together with the clear.
    const std::lock_guard<std::mutex> lock(g_logLock);
    g_log.clear();
    g_available = available;
    g_environmentFailure = S_OK;
    g_controllerFailure = S_OK;
}

// Changes only availability; the log and any pending requests stay.
__declspec(dllexport) void fakeWebView2SetAvailable(int available)
{
    g_available = available;
}

// The next environment (stage 1) or controller (stage 2) completion fails.
__declspec(dllexport) void fakeWebView2FailCreation(int stage)
{
    (stage == 1 ? g_environmentFailure : g_controllerFailure) = E_FAIL;
}

// Completes the waiting creation step (the environment, else the
// controller); 1 when one waited.
__declspec(dllexport) int fakeWebView2Complete()
{
    // Stays 0 when nothing waits, or when no environment was ever requested, since then onUiThread
    // runs nothing.
    int completed = 0;
    onUiThread([&completed] {
        if (g_environmentHandler != nullptr) {
            // The handler leaves the global before Invoke, so the program may request a controller
            // inside this completion without its new handler being released. A second
            // fakeWebView2Complete then completes that controller: after an environment request,
            // Complete returns 1, then 1 for the controller, then 0.
            ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler = g_environmentHandler;
            g_environmentHandler = nullptr;
            // After a set failure, the program gets E_FAIL with a null environment.
            FakeEnvironment* environment = SUCCEEDED(g_environmentFailure) ? new FakeEnvironment() : nullptr;
            handler->Invoke(g_environmentFailure, environment);
            g_environmentFailure = S_OK;
            // Drops the creator's reference; the program keeps the environment only if it added a
            // reference of its own during Invoke.
            release(environment);
            release(handler);
            completed = 1;
        } else if (g_controllerHandler != nullptr) {
            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler = g_controllerHandler;
            g_controllerHandler = nullptr;
            FakeController* controller = nullptr;
            if (SUCCEEDED(g_controllerFailure)) {
                // The old web view goes before a new one is made, so from then on events reach
                // only handlers registered on the new one.
                release(g_webView);
                g_webView = new FakeWebView();
                controller = new FakeController();
            }
            handler->Invoke(g_controllerFailure, controller);
            g_controllerFailure = S_OK;
            // The program keeps the controller only through a reference it took during Invoke.
            release(controller);
            release(handler);
            completed = 1;
        }
    });
    return completed;
}

// A navigation starting to uri: 1 cancelled, 0 let through, -1 no handler.
__declspec(dllexport) int fakeWebView2Navigate(const wchar_t* uri)
{
    // Stays unchanged when there is no web view or no NavigationStarting handler.
    int result = kNoHandler;
    onUiThread([&] {
        if (g_webView == nullptr || g_webView->navigationStarting == nullptr)
            return;
        // The arguments start with one reference, released after the flag is read; a handler that
        // keeps them must add its own.
        auto* args = new FakeNavigationArgs(uri);
        g_webView->navigationStarting->Invoke(g_webView, args);
        result = args->cancelled ? 1 : 0;
        args->Release();
    });
    return result;
}

// A page asking for a new window on uri: 1 handled, 0 not (the runtime
// would open one), -1 no handler.
__declspec(dllexport) int fakeWebView2NewWindow(const wchar_t* uri)
{
    int result = kNoHandler;
    onUiThread([&] {
        if (g_webView == nullptr || g_webView->newWindowRequested == nullptr)
            return;
        auto* args = new FakeNewWindowArgs(uri);
        g_webView->newWindowRequested->Invoke(g_webView, args);
        result = args->handled ? 1 : 0;
        // Unhandled, the runtime would open a window itself, so only that case leaves an
        // "open-window" line.
        if (!args->handled)
            logLine("open-window " + utf8(uri));
        args->Release();
    });
    return result;
}

// A web message (its JSON form) from the page at source; 0 delivered to the
// handler, -1 no handler.
__declspec(dllexport) int fakeWebView2Message(const wchar_t* source, const wchar_t* json)
{
    int result = kNoHandler;
    onUiThread([&] {
        if (g_webView == nullptr || g_webView->webMessageReceived == nullptr)
            return;
        auto* args = new FakeWebMessageArgs(source, json);
        g_webView->webMessageReceived->Invoke(g_webView, args);
        // 0 is reported whatever the handler does with the message.
        result = 0;
        args->Release();
    });
    return result;
}

// A download starting: 1 cancelled, 2 marked handled (both: 3), -1 no
// handler.
__declspec(dllexport) int fakeWebView2Download()
{
    int result = kNoHandler;
    onUiThread([&] {
        if (g_webView == nullptr || g_webView->downloadStarting == nullptr)
            return;
        auto* args = new FakeDownloadArgs();
        g_webView->downloadStarting->Invoke(g_webView, args);
        // Cancelled and handled gives 1|2 = 3; a handler that sets neither gives 0.
        result = (args->cancelled ? 1 : 0) | (args->handled ? 2 : 0);
        args->Release();
    });
    return result;
}

// The log so far, copied into buffer (truncated to size); its full length.
__declspec(dllexport) int fakeWebView2Log(char* buffer, int size)
{
    // Takes the same lock as logLine, so the copy never sees a half-written line.
    const std::lock_guard<std::mutex> lock(g_logLock);
    if (buffer != nullptr && size > 0) {
        // Leaves room for the terminator. Log "close\n" with size 4 copies "clo" and still returns
        // 6, so a caller can allocate the returned length plus one and ask again.
        const size_t n = std::min(g_log.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, g_log.data(), n);
        buffer[n] = '\0';
    }
    // A null buffer or a size of 0 or less copies nothing and only reports the length.
    return static_cast<int>(g_log.size());
}

}
