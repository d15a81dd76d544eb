#pragma once

// The plug-in catalog dialog and its controls, as the resource script
// (app/main/PluginBrowserDialogs.rc) and the code both name them. #define
// lines, because the resource compiler reads neither enums nor constants.
// The four controls are the fallback shown when the embedded browser
// cannot be used; they start hidden.

#define IDD_PLUGIN_BROWSER 214
#define IDC_PLUGIN_BROWSER_MISSING_TEXT 1090
#define IDC_PLUGIN_BROWSER_OPEN_IN_BROWSER 1091
#define IDC_PLUGIN_BROWSER_INSTALL_WEBVIEW2 1092
#define IDC_PLUGIN_BROWSER_OPEN_REQUEST 1240
