/*
 * Runs the plug-in catalog and turns its answer into a PluginBrowserResult; any other answer
 * counts as nothing.
 */
#include "dialogs/config/PluginManagementCalls.h"

#include "pluginbrowser/PluginBrowserDialog.h"

int showPluginBrowser(HWND owner)
{
    switch (showPluginCatalog(owner)) {
    case kPluginCatalogRestart:
        return kPluginBrowserRestart;
    case kPluginCatalogAppUpdate:
        return kPluginBrowserAppUpdate;
    default:
        return kPluginBrowserNothing;
    }
}
