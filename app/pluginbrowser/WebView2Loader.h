#pragma once

#include "pluginbrowser/WebView2Interfaces.h"

// The WebView2 loader library ("WebView2Loader.dll"), bound on first use by
// its full path in the program folder, never through the search path: a
// library of that name planted in the current folder or on PATH is never
// loaded. This build ships no loader; a packager puts the vendor's beside
// the program. UI thread only.

inline constexpr char kWebView2LoaderFileName[] = "WebView2Loader.dll";

// The WebView2 runtime can be used: the switch is on ("-no-webview2" turns
// it off), the loader loads and the runtime reports a browser version. The
// loader is probed by a plain call: it comes only from the program folder.
bool isWebView2Available();

// Starts creating an environment with the user data folder (UTF-8); the
// loader's result (E_FAIL without a loader). The handler is called later,
// on the UI thread, unless this fails.
HRESULT createWebView2Environment(const char* userDataFolder,
                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// Where the loader is looked for: a test points it at its stand-in (or at a
// file that is not there); null puts the program folder's back. The loader
// bound before is let go.
void setWebView2LoaderPath(const char* path);
