#pragma once

#include <windows.h>

// The one road by which a plug-in reaches the computer: a manifest (from
// the update check, an install request or the catalog) is validated, its
// payload downloaded with the download dialog, verified and staged for the
// next start. One plug-in download at a time. UI thread only.

// What callers hand in; a null text counts as empty.
struct PluginManifestView
{
    const char* url = nullptr;
    const char* fileName = nullptr;
    const char* md5 = nullptr;
    const char* sig = nullptr;
    const char* version = nullptr;
    const char* sha256 = nullptr;
    const char* sig2 = nullptr;
    int sdkVersion = 0;
    const char* minimumHostVersion = nullptr;
};

// The validated copy.
struct PluginManifest
{
    char url[2048];
    char fileName[128];
    char md5[64];
    char sig[1024];
    char version[64];
    char sha256[80];
    char sig2[1024];
};

enum ManifestVerdict : int
{
    kManifestValid = 0,
    kManifestInvalid = 1,
    kManifestOlderSdk = 2,
    kManifestNeedsNewerHost = 3,
};

// One of ManifestVerdict; out is cleared first and filled only when valid.
int validateManifest(const PluginManifestView& view, PluginManifest* out, const char* urlPrefix, int lowestSdk,
                     int highestSdk, const char* hostVersion);

enum PluginDownloadStart : int
{
    kPluginDownloadStarted = 0,
    kPluginDownloadBusy = 1,
    kPluginDownloadInvalid = 2,
    kPluginDownloadOlderSdk = 3,
    kPluginDownloadNeedsNewerHost = 4,
    kPluginDownloadNotStarted = 5,
};

enum PluginDownloadResult : int
{
    kPluginDownloadStaged = 0,
    kPluginDownloadFailed = 1,
    kPluginDownloadNotStaged = 2,
};

// Called exactly once, on the UI thread, for every download that started;
// result is a PluginDownloadResult.
using PluginDownloadCompletion = void (*)(void* context, int result);

// One of PluginDownloadStart; only kPluginDownloadStarted shows anything and
// leads to the completion.
int startPluginDownload(HWND owner, const PluginManifestView& manifest, PluginDownloadCompletion completion,
                        void* context);
bool isPluginDownloadInFlight();
