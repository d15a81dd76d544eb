#pragma once

#include "clipui/pluginupdates/PluginDownload.h"
#include "clipui/pluginupdates/PluginUpdateCheck.h"

#include <windows.h>

#include <string>
#include <vector>

class ClipboardUI;

// What the install flows (the update sequence, the welcome dialog and the
// install requests) call of the plug-in download, the plug-in update check,
// the loaded plug-ins and the start-up notices. The program uses the real
// ones; a test puts its own in place, so that it decides what a download or
// a check answers and when, without the download dialog or a real check.
// UI thread only.
struct PluginInstallCalls
{
    int (*startDownload)(HWND owner, const PluginManifestView& manifest, PluginDownloadCompletion completion,
                         void* context) = nullptr;
    bool (*downloadInFlight)() = nullptr;
    int (*startCheck)(int mode) = nullptr;
    bool (*checkRunning)() = nullptr;
    int (*resultCount)() = nullptr;
    const PluginUpdateResult* (*results)() = nullptr;
    void (*clearResults)() = nullptr;
    void (*acknowledgeUpdates)() = nullptr;
    bool (*installedVersion)(const char* fileName, std::string* version) = nullptr;
    // The file names (last path element) of the loaded plug-in files.
    std::vector<std::string> (*loadedFileNames)() = nullptr;
    // The display names of the components of the component services, in
    // their order, each once (case ignored).
    std::vector<std::string> (*componentNames)() = nullptr;
    void (*postStartupNotices)(ClipboardUI* owner) = nullptr;
};

// Installs the members the calls give; a member left null keeps the one
// installed before. Null puts the real calls back, all of them.
void setPluginInstallCalls(const PluginInstallCalls* calls);
const PluginInstallCalls& pluginInstallCalls();
