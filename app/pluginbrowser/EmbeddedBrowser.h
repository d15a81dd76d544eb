#pragma once

#include "base/ScopedHandles.h"
#include "pluginbrowser/WebView2Interfaces.h"

#include <memory>
#include <string>
#include <vector>

// A WebView2 web view in a window of the program, locked to the product's
// site: navigations elsewhere are cancelled, new windows open in the
// default browser (web links only), downloads are cancelled and only the
// site's web messages reach the host. Creation is asynchronous; what the
// program asks of it before the web view is ready waits and is delivered,
// in order, once it is. UI thread only: the runtime calls back on it.
//
// Member map: EmbeddedBrowser.cpp (creation, the calls, the handlers),
// BrowserSitePolicy.cpp (isAllowedBrowserSource).

// What an embedded browser tells its owner.
class WebView2Host
{
public:
    virtual ~WebView2Host() = default;
    // A web message of the site, in its JSON form, as UTF-8.
    virtual void onMessage(const char* json) = 0;
    // The web view is set up; what waited has been delivered.
    virtual void onReady() = 0;
    // The environment or the controller could not be created.
    virtual void onCreationFailed(HRESULT error, ICoreWebView2Environment* environment);
};

// "about:blank" (ignoring case), or an https URI on the product's site (its
// scheme, host ignoring case, and port as configured; "www." in front is
// another host).
bool isAllowedBrowserSource(const char* uri);

class EmbeddedBrowser
{
public:
    // Starts creating the web view over the parent's client area.
    EmbeddedBrowser(HWND parent, WebView2Host* host);
    // Late completions and events of the runtime find the browser gone and
    // do nothing.
    ~EmbeddedBrowser();
    EmbeddedBrowser(const EmbeddedBrowser&) = delete;
    EmbeddedBrowser& operator=(const EmbeddedBrowser&) = delete;

    // Navigates now, or once ready (a later call replaces a waiting one).
    void navigate(const char* url);
    // Posts a web message in its JSON form now, or once ready (in order).
    void postJson(const char* json);
    // The controller over the parent's whole client area.
    void resize();
    bool isReady() const { return m_ready; }

    // The shared flag the runtime's handlers look at before they touch the
    // browser; cleared by the destructor.
    struct Link
    {
        bool alive = true;
        EmbeddedBrowser* browser = nullptr;
    };

private:
    friend struct EmbeddedBrowserCallbacks;
    void onEnvironment(HRESULT error, ICoreWebView2Environment* environment);
    void onController(HRESULT error, ICoreWebView2Controller* controller);
    void applySettings();
    void addHandlers();
    void creationFailed(HRESULT error);

    HWND m_parent = nullptr;
    WebView2Host* m_host = nullptr;
    ScopedComPtr<ICoreWebView2Environment> m_environment;
    ScopedComPtr<ICoreWebView2Controller> m_controller;
    ScopedComPtr<ICoreWebView2> m_webView;
    bool m_ready = false;
    std::wstring m_pendingNavigation;
    bool m_hasPendingNavigation = false;
    std::vector<std::wstring> m_queuedJson;
    std::shared_ptr<Link> m_link;
};

// The user data folder of the web view: the local application data folder
// and "Quibo\WebView2"; ".\WebView2" when that cannot be formed.
std::string webViewUserDataFolder();
