#include "clipui/InstallRequestQueue.h"

#include "base/HandOverSlot.h"
#include "base/ScopedHandles.h"
#include "base/ShellFunctions.h"
#include "base/VersionCompare.h"
#include "clipui/BoundClipboardUI.h"
#include "clipui/ClipboardUI.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/RestartApplication.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/UpdateSettings.h"
#include "clipui/welcome/PluginInstallCalls.h"
#include "installrequest/InstallRequest.h"
#include "net/SmallUrlFetch.h"
#include "update/AsciiText.h"
#include "update/DownloadUrlPolicy.h"
#include "update/ProductSite.h"
#include "update/ReplyFields.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace {

constexpr char kBoxTitle[] = "Quibo";
constexpr int kUpdatesPageRow = 8;
constexpr size_t kManifestUrlSize = 2048;
constexpr size_t kManifestFileNameLimit = 128;
// The timer of messageBoxToFront on the box: 'QBFX'.
constexpr UINT_PTR kBoxToFrontTimer = ('Q' << 24) | ('B' << 16) | ('F' << 8) | 'X';

// Requests waiting for the main window's MSG_INSTALL_REQUEST_QUEUED, oldest
// first. UI thread only: the main window queues and serves them.
std::deque<std::string> g_queuedRequests;

// A request between its confirmation and the end of its install. UI thread.
bool g_requestBusy = false;

// One confirmed request on its way through the manifest fetch.
struct InstallRequestJob
{
    InstallRequestId identifier = {};
    std::string url;
    // The main window, taken on the UI thread.
    HWND window = nullptr;
    char reply[4096] = {};
    bool fetched = false;
};

// The fetched job waits here for MSG_INSTALL_REQUEST_FETCHED: like the
// queued requests, the message carries nothing the handler trusts. One
// request is fetched at a time.
HandOverSlot<InstallRequestJob> g_fetchedJob;

bool systemFileChooser(HWND owner, String& path)
{
    return browseForOpenFile(owner, L"Quibo plugin install requests (*.quiboplugin)\0*.quiboplugin\0", path);
}

InstallRequestFileChooser g_fileChooser = nullptr;

// The hook that brings the system's box to the front once it activates.
HHOOK g_boxHook = nullptr;

void removeBoxHook()
{
    if (g_boxHook != nullptr) {
        UnhookWindowsHookEx(g_boxHook);
        g_boxHook = nullptr;
    }
}

void CALLBACK boxToFrontTimer(HWND box, UINT, UINT_PTR id, DWORD)
{
    KillTimer(box, id);
    bringWindowToFront(box);
}

LRESULT CALLBACK boxActivationHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = g_boxHook;
    if (code == HCBT_ACTIVATE) {
        removeBoxHook();
        const HWND box = reinterpret_cast<HWND>(wParam);
        // From the box's own loop, once it is up; directly when no timer.
        if (SetTimer(box, kBoxToFrontTimer, 0, boxToFrontTimer) == 0)
            bringWindowToFront(box);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

bool boxesGoToSink()
{
    MessageBoxSink* sink = setMessageBoxSink(nullptr);
    setMessageBoxSink(sink);
    return sink != nullptr;
}

void showBusyBox()
{
    messageBoxToFront("Another plugin install is already in progress.", MB_ICONINFORMATION);
}

DWORD WINAPI fetchManifestThread(void* parameter)
{
    auto* job = static_cast<InstallRequestJob*>(parameter);
    job->fetched = fetchSmallUrl(job->url.c_str(), job->reply, sizeof(job->reply), nullptr);
    const HWND window = job->window;
    g_fetchedJob.handOver(job, window, MSG_INSTALL_REQUEST_FETCHED, 0);
    return 0;
}

void confirmRequest(const char* identifier)
{
    if (!isValidInstallRequestId(identifier))
        return;
    if (g_requestBusy || pluginInstallCalls().downloadInFlight()) {
        showBusyBox();
        return;
    }
    g_requestBusy = true;
    const String question = StringPrintf("Install plugin \"%s\" with Quibo?", identifier);
    if (messageBoxToFront(question.getValue(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        g_requestBusy = false;
        return;
    }
    auto job = std::make_unique<InstallRequestJob>();
    std::strncpy(job->identifier, identifier, sizeof(job->identifier) - 1);
    // Never the beta channel: the catalog offers the released build.
    job->window = g_hwnd;
    job->url = productSitePage(StringPrintf("/dist/latest64_%s", identifier).getValue()).getValueSafe();
    const ScopedHandle thread(CreateThread(nullptr, 0, fetchManifestThread, job.get(), 0, nullptr));
    if (!thread.isValid()) {
        g_requestBusy = false;
        messageBoxToFront("Quibo could not start the plugin request.", MB_ICONERROR);
        return;
    }
    job.release();
}

std::unique_ptr<InstallRequestJob> takeFetchedJob()
{
    return std::unique_ptr<InstallRequestJob>(g_fetchedJob.take());
}

void onRequestDownloadDone(void*, int result)
{
    if (result == kPluginDownloadStaged) {
        if (messageBoxToFront("The plugin is ready to install. Restart Quibo now to finish?",
                              MB_YESNO | MB_ICONQUESTION) == IDYES &&
            !restartApplication())
            messageBoxToFront("Quibo could not restart automatically. The plugin will be installed next time Quibo "
                              "starts.",
                              MB_ICONINFORMATION);
    } else if (result == kPluginDownloadNotStaged) {
        messageBoxToFront("The plugin was verified but could not be staged. Check that the Quibo profile is "
                          "writable.",
                          MB_ICONERROR);
    } else {
        messageBoxToFront("The plugin download failed or did not pass signature verification.", MB_ICONERROR);
    }
    g_requestBusy = false;
}

bool isDisabledPluginFile(const char* fileName)
{
    for (int i = 0; i < rejectedPluginCount(); ++i) {
        const RejectedPlugin* plugin = rejectedPluginAt(i);
        if (plugin != nullptr && asciiEqualNoCase(plugin->fileName.getValueSafe(), fileName))
            return true;
    }
    return false;
}

bool isSameOrNewerInstalled(const char* fileName, const char* version)
{
    if (isDisabledPluginFile(fileName))
        return false;
    std::string installed;
    return pluginInstallCalls().installedVersion(fileName, &installed) &&
           compareVersions(installed.c_str(), version) >= 0;
}

void offerAppUpdate()
{
    if (messageBoxToFront("This plugin requires a newer version of Quibo. Update it?", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // The check first: opening the configuration dialog may not return
    // before the dialog closes.
    startAppUpdateCheck(true, getAppUpdateBetas() != 0);
    openConfigDialogAtPage(boundClipboardUI(), kUpdatesPageRow);
}

// Installs the fetched manifest's plug-in; true when its download started,
// which then owns the busy request.
bool installFetchedManifest(InstallRequestJob& job)
{
    if (!job.fetched) {
        messageBoxToFront("Quibo could not retrieve this plugin's catalog manifest.", MB_ICONERROR);
        return false;
    }
    char* fields[kMaxReplyFields] = {};
    const int count = splitReplyFields(job.reply, fields);
    char url[kManifestUrlSize] = {};
    if (count < kLookupFieldCount || !isValidPluginFileName(fields[kLookupFileName], kManifestFileNameLimit) ||
        !pluginPayloadUrl(productSiteAddress(), fields[kLookupPath],
                          static_cast<int>(DownloadSource::ExternalPluginRequest), url, sizeof(url))) {
        messageBoxToFront("This plugin catalog manifest is invalid.", MB_ICONERROR);
        return false;
    }
    if (isSameOrNewerInstalled(fields[kLookupFileName], fields[kLookupVersion])) {
        messageBoxToFront("This version of the plugin is already installed, or a newer version is present.",
                          MB_ICONINFORMATION);
        return false;
    }
    PluginManifestView manifest;
    manifest.url = url;
    manifest.fileName = fields[kLookupFileName];
    manifest.md5 = fields[kLookupMd5];
    manifest.sig = fields[kLookupSig];
    manifest.version = fields[kLookupVersion];
    manifest.sha256 = fields[kLookupSha256];
    manifest.sig2 = fields[kLookupSig2];
    manifest.sdkVersion = static_cast<int>(std::strtol(fields[kLookupSdk], nullptr, 10));
    manifest.minimumHostVersion = fields[kLookupMinimumHost];
    switch (pluginInstallCalls().startDownload(g_hwnd, manifest, onRequestDownloadDone, nullptr)) {
    case kPluginDownloadStarted:
        return true;
    case kPluginDownloadBusy:
        messageBoxToFront("Another plugin install started before this request was ready. Please try again.",
                          MB_ICONINFORMATION);
        return false;
    case kPluginDownloadNeedsNewerHost:
        offerAppUpdate();
        return false;
    default:
        messageBoxToFront("This plugin manifest is invalid or incompatible with this version of Quibo.", MB_ICONERROR);
        return false;
    }
}

void onManifestFetched()
{
    // A message that some other program posted finds no job.
    std::unique_ptr<InstallRequestJob> job = takeFetchedJob();
    if (job == nullptr)
        return;
    if (!installFetchedManifest(*job))
        g_requestBusy = false;
}

}

bool onInstallRequestCopyData(const COPYDATASTRUCT* data)
{
    if (data == nullptr || data->dwData != kInstallRequestCopyDataTag || data->lpData == nullptr || data->cbData < 2 ||
        data->cbData > kInstallRequestSize)
        return false;
    const char* bytes = static_cast<const char*>(data->lpData);
    const size_t size = data->cbData;
    // The sender is another process: its text must end where it says.
    if (bytes[size - 1] != '\0' || std::memchr(bytes, '\0', size - 1) != nullptr)
        return false;
    if (!isValidInstallRequestId(bytes))
        return false;
    return queueInstallRequest(bytes);
}

bool queueInstallRequest(const char* identifier)
{
    if (!isValidInstallRequestId(identifier) || g_hwnd == nullptr)
        return false;
    // The request waits here, not behind a pointer in the message: any
    // program on the desktop can post MSG_INSTALL_REQUEST_QUEUED, and a
    // pointer it makes up must never reach the heap.
    g_queuedRequests.emplace_back(identifier);
    if (PostMessageW(g_hwnd, MSG_INSTALL_REQUEST_QUEUED, 0, 0))
        return true;
    g_queuedRequests.pop_back();
    return false;
}

bool onInstallRequestMessage(UINT message, WPARAM, LPARAM)
{
    if (message == MSG_INSTALL_REQUEST_FETCHED) {
        onManifestFetched();
        return true;
    }
    if (message != MSG_INSTALL_REQUEST_QUEUED)
        return false;
    // A message that some other program posted finds the queue empty.
    if (g_queuedRequests.empty())
        return true;
    const std::string identifier = std::move(g_queuedRequests.front());
    g_queuedRequests.pop_front();
    confirmRequest(identifier.c_str());
    return true;
}

void openInstallRequestFile(HWND owner)
{
    String path;
    const bool chosen = g_fileChooser != nullptr ? g_fileChooser(owner, path) : systemFileChooser(owner, path);
    // Cancelling the choice is no mistake to report.
    if (!chosen)
        return;
    InstallRequestId identifier = {};
    if (readInstallRequestFile(path.getValue(), identifier) && queueInstallRequest(identifier))
        return;
    showMessageBox(owner, "This is not a valid Quibo plugin install request.", kBoxTitle, MB_ICONERROR);
}

bool isInstallRequestBusy()
{
    return g_requestBusy;
}

int messageBoxToFront(const char* text, unsigned flags)
{
    const unsigned style = flags | MB_SETFOREGROUND;
    if (boxesGoToSink())
        return showMessageBox(nullptr, text, kBoxTitle, style);
    if (g_boxHook == nullptr)
        g_boxHook = SetWindowsHookExW(WH_CBT, boxActivationHook, nullptr, GetCurrentThreadId());
    const int pressed = showMessageBox(nullptr, text, kBoxTitle, style);
    removeBoxHook();
    return pressed;
}

InstallRequestFileChooser setInstallRequestFileChooser(InstallRequestFileChooser chooser)
{
    InstallRequestFileChooser previous = g_fileChooser;
    g_fileChooser = chooser;
    return previous;
}
