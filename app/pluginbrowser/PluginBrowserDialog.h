#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <cstdint>

class EmbeddedBrowser;

// The plug-in catalog: a modal dialog whose client area an embedded
// browser covers, showing the catalog page of the product's site. Without
// a usable WebView2 runtime it offers the catalog in the default browser,
// an install request file, or installing the runtime (after which the
// catalog appears in the same dialog). One at a time; UI thread only.

// Private messages of the catalog dialog.
enum PluginBrowserMessage : UINT
{
    // The WebView2 runtime installer the dialog started has ended.
    MSG_WEBVIEW2_INSTALLER_ENDED = 0x781,
    // The embedded browser could not be created.
    MSG_PLUGIN_BROWSER_CREATION_FAILED = 0x782,
    // A message of the page waits to be served (no parameters).
    MSG_PLUGIN_BROWSER_PAGE_MESSAGE = 0x783,
    // The process the shell started for the catalog's address has ended.
    MSG_PLUGIN_BROWSER_LINK_ENDED = 0x784,
};

// What the catalog's closing asks of its caller.
enum PluginCatalogResult : int
{
    kPluginCatalogClosed = 0,
    kPluginCatalogRestart = 1,
    kPluginCatalogAppUpdate = 2,
};

// Shows the catalog owned by owner until it closes; a PluginCatalogResult.
int showPluginCatalog(HWND owner);

// For the message protocol: the open catalog dialog (null when none), its
// browser (null when none) and its restart-needed flag.
HWND pluginCatalogDialog();
EmbeddedBrowser* pluginCatalogBrowser();
void setPluginCatalogRestartNeeded();

// The catalog page, and the same catalog for the default browser.
String pluginCatalogPageUrl();
String pluginCatalogBrowserUrl();

// What a start of the runtime installer gave.
struct WebView2InstallerStart
{
    // The started process (the caller closes it), or null when the shell
    // started no process of its own (a running browser took the link).
    HANDLE process = nullptr;
    // The start opened the installer's link: the process is whatever the
    // shell started for it, a link opener or the user's browser itself.
    // Otherwise it is the installer, whose end is its result.
    bool throughLink = false;
};
// Where the runtime installer starts: the shell's ShellExecuteEx with the
// verb "open" on the installer's link, or in tests a stand-in. True when it
// started.
using WebView2InstallerStarter = bool (*)(HWND owner, WebView2InstallerStart* start);
// Null puts the shell's back; returns the one installed before (null for
// the shell's).
WebView2InstallerStarter setWebView2InstallerStarter(WebView2InstallerStarter starter);

// How soon after its start, in milliseconds, the end with an error of a
// process the shell started for a link still tells that the start failed. A
// launcher that hands the link to a running browser, or a link opener that
// finds no browser, ends within a second or two even on a busy machine.
// But the shell may as well have started the user's browser itself, which
// shows the link and runs on until it is closed or crashes, maybe hours
// later: that exit code says nothing about the start. Five seconds leave a
// slow hand-off room and end long before anyone is done with the page.
inline constexpr uint64_t kPluginCatalogLinkHandOverMs = 5000;

// The time the catalog judges a started link's end by: the system's tick
// count, or in tests a clock moved by hand. Read on the UI thread.
class PluginCatalogClock
{
public:
    virtual ~PluginCatalogClock() = default;
    // Milliseconds from any fixed point.
    virtual uint64_t milliseconds() = 0;
};
// Null puts the system's back; returns the one installed before (null for
// the system's).
PluginCatalogClock* setPluginCatalogClock(PluginCatalogClock* clock);
