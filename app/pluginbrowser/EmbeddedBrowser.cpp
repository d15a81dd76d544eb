/*
 * Creates and drives a WebView2 browser in three asynchronous steps. The constructor asks the
 * loader for an environment, that completion asks the environment for a controller, and the
 * controller's completion fetches the web view, applies the settings and handlers, then delivers
 * the waiting navigation and JSON messages. Every runtime handler holds the shared Link rather
 * than the browser, and the destructor clears it so that late calls do nothing. A failure at any
 * step reaches the host through creationFailed. The handlers cancel downloads and off-site
 * navigations, hand new windows' web links to the shell, and pass only the site's messages on.
 */
#include "pluginbrowser/EmbeddedBrowser.h"

#include "base/LongPathName.h"
#include "base/SystemFolders.h"
#include "base/Utf8Conversions.h"
#include "base/string/EncodedStr.h"
#include "clipui/ShellOpenUrl.h"
#include "pluginbrowser/WebView2Loader.h"

#include <functional>
#include <utility>

namespace {

// One COM handler of the runtime's: reference counted, answering to its own
// interface, calling a function of the program.
template <typename Interface, const GUID& Iid, typename... Args>
class BrowserCallback final : public Interface
{
public:
    // The count starts at 1, the reference of the pointer that created the object; the last
    // Release deletes it.
    explicit BrowserCallback(std::function<HRESULT(Args...)> call) : m_call(std::move(call)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Only IUnknown and the handler's own interface are answered, and each success adds a
        // reference the caller releases.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Iid)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The interlocked count stays exact whatever thread releases, and left is a local, so
        // returning it after delete this reads no freed memory.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return m_call(args...); }

private:
    // Private, so the object can only end through Release.
    ~BrowserCallback() = default;

    std::function<HRESULT(Args...)> m_call;
    LONG m_references = 1;
};

using EnvironmentCallback = BrowserCallback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                            kIID_EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;
using ControllerCallback = BrowserCallback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                           kIID_ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using NavigationCallback = BrowserCallback<ICoreWebView2NavigationStartingEventHandler,
                                           kIID_NavigationStartingEventHandler, ICoreWebView2*,
                                           ICoreWebView2NavigationStartingEventArgs*>;
using NewWindowCallback = BrowserCallback<ICoreWebView2NewWindowRequestedEventHandler,
                                          kIID_NewWindowRequestedEventHandler, ICoreWebView2*,
                                          ICoreWebView2NewWindowRequestedEventArgs*>;
using WebMessageCallback = BrowserCallback<ICoreWebView2WebMessageReceivedEventHandler,
                                           kIID_WebMessageReceivedEventHandler, ICoreWebView2*,
                                           ICoreWebView2WebMessageReceivedEventArgs*>;
using DownloadCallback = BrowserCallback<ICoreWebView2DownloadStartingEventHandler, kIID_DownloadStartingEventHandler,
                                         ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*>;

// A text the runtime handed out, in UTF-8; the runtime's copy is freed.
String takeRuntimeText(LPWSTR text)
{
    String utf8;
    // A null text gives an empty String and frees nothing.
    if (text != nullptr) {
        wideToUtf8(text, utf8);
        CoTaskMemFree(text);
    }
    return utf8;
}

std::wstring wideOf(const char* utf8)
{
    // A null pointer is taken as empty text, and a text that cannot be converted also gives an
    // empty wide string.
    const EncodedStr wide(utf8 != nullptr ? utf8 : "");
    return std::wstring(wide.wideOrDefault(L""));
}

bool isWebLink(const char* uri)
{
    return _strnicmp(uri, "https://", 8) == 0 || _strnicmp(uri, "http://", 7) == 0;
}

RECT clientRect(HWND window)
{
    // Zeroed so that a failing GetClientRect leaves an empty rectangle rather than garbage.
    RECT client = {};
    GetClientRect(window, &client);
    return client;
}

}

// The runtime's calls into the browser, each behind the shared link: once
// the browser is gone they do nothing.
struct EmbeddedBrowserCallbacks
{
    static void environmentCreated(const std::shared_ptr<EmbeddedBrowser::Link>& link, HRESULT error,
                                   ICoreWebView2Environment* environment)
    {
        if (link->alive)
            link->browser->onEnvironment(error, environment);
    }

    static void controllerCreated(const std::shared_ptr<EmbeddedBrowser::Link>& link, HRESULT error,
                                  ICoreWebView2Controller* controller)
    {
        // The browser is gone, so the controller is closed here rather than kept.
        if (!link->alive) {
            // Nobody will show it: let the runtime tear it down.
            if (controller != nullptr)
                controller->Close();
            return;
        }
        link->browser->onController(error, controller);
    }

    static void webMessage(const std::shared_ptr<EmbeddedBrowser::Link>& link,
                           ICoreWebView2WebMessageReceivedEventArgs* args)
    {
        if (!link->alive || args == nullptr)
            return;
        LPWSTR source = nullptr;
        // The source is checked before the body is read, so a message from any other origin never
        // reaches the host.
        if (FAILED(args->get_Source(&source)))
            return;
        if (!isAllowedBrowserSource(takeRuntimeText(source).getValueSafe()))
            return;
        LPWSTR json = nullptr;
        if (FAILED(args->get_WebMessageAsJson(&json)))
            return;
        const String text = takeRuntimeText(json);
        link->browser->m_host->onMessage(text.getValueSafe());
    }
};

// The default ignores failures; a host that must react overrides it.
void WebView2Host::onCreationFailed(HRESULT, ICoreWebView2Environment*) {}

EmbeddedBrowser::EmbeddedBrowser(HWND parent, WebView2Host* host)
    : m_parent(parent), m_host(host), m_link(std::make_shared<Link>())
{
    // The Link knows the browser before any handler can run, and each lambda copies the
    // shared_ptr, so the Link outlives the browser for late callbacks.
    m_link->browser = this;
    std::shared_ptr<Link> link = m_link;
    ScopedComPtr<EnvironmentCallback> handler(new EnvironmentCallback(
        [link](HRESULT error, ICoreWebView2Environment* environment) {
            EmbeddedBrowserCallbacks::environmentCreated(link, error, environment);
            return S_OK;
        }));
    const std::string folder = webViewUserDataFolder();
    const HRESULT started = createWebView2Environment(folder.c_str(), handler.get());
    // A synchronous failure is reported from inside the constructor with no environment yet, so
    // the host's onCreationFailed must cope with being called during construction.
    if (FAILED(started))
        creationFailed(started);
}

EmbeddedBrowser::~EmbeddedBrowser()
{
    // The link is cleared first so that any callback arriving during Close finds the browser gone.
    m_link->alive = false;
    m_link->browser = nullptr;
    if (m_controller)
        m_controller->Close();
    m_queuedJson.clear();
    m_hasPendingNavigation = false;
    m_webView.reset();
    m_controller.reset();
    m_environment.reset();
}

void EmbeddedBrowser::creationFailed(HRESULT error)
{
    if (m_host != nullptr)
        m_host->onCreationFailed(error, m_environment.get());
}

void EmbeddedBrowser::onEnvironment(HRESULT error, ICoreWebView2Environment* environment)
{
    if (FAILED(error) || environment == nullptr) {
        // A success that hands over no object is reported as E_POINTER.
        creationFailed(FAILED(error) ? error : E_POINTER);
        return;
    }
    // The argument is only lent for the call; the AddRef gives m_environment its own reference to
    // keep.
    environment->AddRef();
    m_environment.reset(environment);
    std::shared_ptr<Link> link = m_link;
    ScopedComPtr<ControllerCallback> handler(
        new ControllerCallback([link](HRESULT result, ICoreWebView2Controller* controller) {
            EmbeddedBrowserCallbacks::controllerCreated(link, result, controller);
            return S_OK;
        }));
    // The controller is created over the parent window and its result comes back through
    // controllerCreated.
    const HRESULT started = m_environment->CreateCoreWebView2Controller(m_parent, handler.get());
    if (FAILED(started))
        creationFailed(started);
}

void EmbeddedBrowser::onController(HRESULT error, ICoreWebView2Controller* controller)
{
    if (FAILED(error) || controller == nullptr) {
        creationFailed(FAILED(error) ? error : E_POINTER);
        return;
    }
    controller->AddRef();
    m_controller.reset(controller);
    // A controller without a web view counts as a failed creation.
    if (FAILED(m_controller->get_CoreWebView2(m_webView.receive())) || !m_webView) {
        creationFailed(E_NOINTERFACE);
        return;
    }
    // Settings and handlers are in place before the waiting navigation runs, so even the first
    // navigation passes the NavigationStarting check.
    applySettings();
    addHandlers();
    m_controller->put_Bounds(clientRect(m_parent));
    // From here navigate and postJson act at once, including calls made by the host's onReady.
    m_ready = true;
    if (m_hasPendingNavigation) {
        m_hasPendingNavigation = false;
        m_webView->Navigate(m_pendingNavigation.c_str());
    }
    // Moving the queue out and clearing it leaves m_queuedJson in a known empty state.
    std::vector<std::wstring> queued = std::move(m_queuedJson);
    m_queuedJson.clear();
    for (const std::wstring& json : queued)
        m_webView->PostWebMessageAsJson(json.c_str());
    // onReady comes last, after what waited has been delivered.
    if (m_host != nullptr)
        m_host->onReady();
}

void EmbeddedBrowser::applySettings()
{
    ScopedComPtr<ICoreWebView2Settings> settings;
    // Without a settings object the runtime's defaults stay, and nothing is reported.
    if (FAILED(m_webView->get_Settings(settings.receive())) || !settings)
        return;
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_AreDefaultScriptDialogsEnabled(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    // The newer settings exist only in newer runtimes.
    ScopedComPtr<ICoreWebView2Settings4> settings4;
    // The newer interfaces are optional; an older runtime simply skips these settings.
    if (SUCCEEDED(settings->QueryInterface(kIID_ICoreWebView2Settings4, settings4.receiveVoid())) && settings4) {
        settings4->put_IsPasswordAutosaveEnabled(FALSE);
        settings4->put_IsGeneralAutofillEnabled(FALSE);
    }
    ScopedComPtr<ICoreWebView2Settings5> settings5;
    if (SUCCEEDED(settings->QueryInterface(kIID_ICoreWebView2Settings5, settings5.receiveVoid())) && settings5)
        settings5->put_IsPinchZoomEnabled(FALSE);
    ScopedComPtr<ICoreWebView2Settings6> settings6;
    if (SUCCEEDED(settings->QueryInterface(kIID_ICoreWebView2Settings6, settings6.receiveVoid())) && settings6)
        settings6->put_IsSwipeNavigationEnabled(FALSE);
}

void EmbeddedBrowser::addHandlers()
{
    std::shared_ptr<Link> link = m_link;
    // One token receives each registration in turn.
    WebView2EventToken token = {};
    ScopedComPtr<ICoreWebView2_4> webView4;
    // Downloads can be cancelled only through ICoreWebView2_4; each one is cancelled and marked
    // handled.
    if (SUCCEEDED(m_webView->QueryInterface(kIID_ICoreWebView2_4, webView4.receiveVoid())) && webView4) {
        ScopedComPtr<DownloadCallback> downloads(
            new DownloadCallback([](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                if (args != nullptr) {
                    args->put_Cancel(TRUE);
                    args->put_Handled(TRUE);
                }
                return S_OK;
            }));
        webView4->add_DownloadStarting(downloads.get(), &token);
    }
    ScopedComPtr<WebMessageCallback> messages(
        new WebMessageCallback([link](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            EmbeddedBrowserCallbacks::webMessage(link, args);
            return S_OK;
        }));
    m_webView->add_WebMessageReceived(messages.get(), &token);
    // The lambda needs no link: any URI that isAllowedBrowserSource rejects is cancelled, such as
    // the site over http or another host.
    ScopedComPtr<NavigationCallback> navigations(
        new NavigationCallback([](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            if (args != nullptr && SUCCEEDED(args->get_Uri(&uri))) {
                if (!isAllowedBrowserSource(takeRuntimeText(uri).getValueSafe()))
                    args->put_Cancel(TRUE);
            }
            return S_OK;
        }));
    m_webView->add_NavigationStarting(navigations.get(), &token);
    // The parent handle is copied so the lambda never reads the browser; link->alive still gates
    // opening the link.
    HWND parent = m_parent;
    ScopedComPtr<NewWindowCallback> windows(
        new NewWindowCallback([link, parent](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            if (args == nullptr)
                return S_OK;
            // The catalog never gets a second window of its own.
            args->put_Handled(TRUE);
            LPWSTR uri = nullptr;
            if (link->alive && SUCCEEDED(args->get_Uri(&uri))) {
                const String target = takeRuntimeText(uri);
                // Only http and https links go to the shell, so "javascript:" or "file:" targets
                // open nothing.
                if (isWebLink(target.getValueSafe()))
                    shellOpenUrl(parent, target.getValueSafe(), "open");
            }
            return S_OK;
        }));
    m_webView->add_NewWindowRequested(windows.get(), &token);
}

void EmbeddedBrowser::navigate(const char* url)
{
    std::wstring wide = wideOf(url);
    if (m_ready && m_webView) {
        m_webView->Navigate(wide.c_str());
        return;
    }
    // Before readiness only the latest navigation is kept: two early calls with A then B navigate
    // only to B.
    m_pendingNavigation = std::move(wide);
    m_hasPendingNavigation = true;
}

void EmbeddedBrowser::postJson(const char* json)
{
    std::wstring wide = wideOf(json);
    if (m_ready && m_webView) {
        m_webView->PostWebMessageAsJson(wide.c_str());
        return;
    }
    // Messages wait in call order and are posted in that order by onController.
    m_queuedJson.push_back(std::move(wide));
}

void EmbeddedBrowser::resize()
{
    // Before a controller exists this does nothing; onController sets the bounds itself.
    if (m_controller)
        m_controller->put_Bounds(clientRect(m_parent));
}

std::string webViewUserDataFolder()
{
    // The buffer holds UTF-8, so it allows up to four bytes per character of a MAX_PATH path.
    char local[MAX_PATH * 4] = {};
    // The empty check also keeps folder.back() from running on an empty string.
    if (getLocalAppDataDir(local, sizeof(local)) && local[0] != '\0') {
        std::string folder = local;
        // A separator is added only if missing: "C:\Data" and "C:\Data\" both become
        // "C:\Data\Quibo\WebView2".
        if (folder.back() != '\\' && folder.back() != '/')
            folder += '\\';
        folder += "Quibo\\WebView2";
        const LongPathName path(folder.c_str());
        if (path.isValid())
            return folder;
    }
    // The fallback is relative, so it resolves against the process's current directory.
    return ".\\WebView2";
}
