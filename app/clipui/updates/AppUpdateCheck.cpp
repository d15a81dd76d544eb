/*
 * Runs the program's version check on its own thread and turns the reply into the published update
 * state, a notice and, on request, a verified download. startAppUpdateCheck allocates a job and
 * starts a thread that fetches the reply into the job's buffer, trying a fallback URL when the
 * first fetch fails. The thread hands the job back through g_finishedCheck with
 * MSG_APP_CHECK_DONE. On the UI thread, onAppUpdateCheckDone takes the job, records the check
 * time, parses the reply into g_offer and publishes the outcome. g_runningCheck allows one check
 * at a time.
 */
#include "clipui/updates/AppUpdateCheck.h"

#include "base/HandOverSlot.h"
#include "base/ScopedHandles.h"
#include "base/SystemFolders.h"
#include "base/VersionCompare.h"
#include "base/string/EncodedStr.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramVersion.h"
#include "clipui/SettingsSession.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/download/DownloadDialog.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/updates/AppUpdateState.h"
#include "clipui/updates/UpdateSettings.h"
#include "net/SmallUrlFetch.h"
#include "update/AsciiText.h"
#include "update/DownloadUrlPolicy.h"
#include "update/ProductSite.h"
#include "update/ReplyFields.h"
#include "update/SignedPayload.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <new>

namespace {

// One day in seconds, the least time between two automatic checks.
constexpr int kAppUpdateCheckInterval = 86400;
constexpr size_t kCheckReplyBytes = 2048;
constexpr size_t kAppUpdateUrlBytes = 2048;
// Version, location, md5 and sig are required; sha256 and sig2 may be missing and are then held as
// empty.
constexpr int kMinimumReplyFields = 4;
constexpr DWORD kCheckThreadWaitMs = 5000;
constexpr char kFallbackSetupName[] = "quibo-setup.exe";
constexpr char kSilentSetupSwitch[] = "/S";

// The fields of a version-check reply, by their place in it, and the room
// each has: a field that does not fit makes the reply unusable, since a cut
// signature or location is a wrong one.
enum ReplyField : int
{
    kReplyVersion = 0,
    kReplyLocation = 1,
    kReplyMd5 = 2,
    kReplySig = 3,
    kReplySha256 = 4,
    kReplySig2 = 5,
    kReplyFieldCount = 6,
};

// Each room counts the terminator: a value whose length equals its room is rejected, so a
// 64-character version fails while a 63-character one passes.
constexpr size_t kReplyFieldBytes[kReplyFieldCount] = {64, 2048, 64, 1024, 80, 1024};

// What the last good reply offered.
struct AppUpdateOffer
{
    String fields[kReplyFieldCount];
};

// Replaced only by a reply that readReply accepts in full; a failed check leaves the previous
// offer in place.
AppUpdateOffer g_offer;
// Compared without regard to ASCII case against each new offer's version; it is held for this run
// only.
String g_acknowledgedVersion;

struct AppUpdateCheckJob
{
    ScopedHandle thread;
    HWND window = nullptr;
    bool interactive = false;
    String firstUrl;
    String fallbackUrl;
    char reply[kCheckReplyBytes] = {};
};

// The check running, owned by the UI thread from its start to its end. It is
// not freed while its thread may still run: at exit it is left to the
// process.
AppUpdateCheckJob* g_runningCheck = nullptr;
// The check its thread finished, handed over with MSG_APP_CHECK_DONE.
HandOverSlot<AppUpdateCheckJob> g_finishedCheck;

// Signatures of the offered setup program, kept for the download's check
// after the offer may have changed.
struct SetupSignatures
{
    String md5;
    String sig;
    String version;
    String sha256;
    String sig2;
};

// The current time in seconds, cut to int for the settings' int field.
int nowSeconds()
{
    return static_cast<int>(std::time(nullptr));
}

String versionCheckUrl(const char* channel)
{
    return StringPrintf("%s/versioncheck.php?c=%s", productSiteAddress(), channel);
}

DWORD WINAPI appUpdateCheckThread(void* parameter)
{
    auto* job = static_cast<AppUpdateCheckJob*>(parameter);
    // The buffer is cleared first, so a check in which no fetch writes anything reads as an empty
    // reply and fails.
    job->reply[0] = '\0';
    // The fallback is tried only when the first fetch fails and a fallback URL was set, which
    // happens only for beta checks. It writes into the same buffer.
    if (!fetchSmallUrl(job->firstUrl.getValue(), job->reply, sizeof(job->reply), nullptr) &&
        !job->fallbackUrl.isEmpty())
        fetchSmallUrl(job->fallbackUrl.getValue(), job->reply, sizeof(job->reply), nullptr);
    // The window and flag are copied before the hand-over, because once the job is handed over the
    // UI thread may take and free it.
    const HWND window = job->window;
    const WPARAM interactive = job->interactive ? 1 : 0;
    g_finishedCheck.handOver(job, window, MSG_APP_CHECK_DONE, interactive);
    return 0;
}

void postAppUpdateNotice()
{
    const String text = StringPrintf("Version %s is available. Click Install to update.",
                                     g_offer.fields[kReplyVersion].getValueSafe());
    postNotice(kNoticeAppUpdate, "Quibo update available", text.getValue());
}

// The reply's fields when it is usable: at least four, a version, and each
// field within its room.
bool readReply(char* reply, AppUpdateOffer& offer)
{
    if (reply[0] == '\0')
        return false;
    char* fields[kMaxReplyFields];
    const int count = splitReplyFields(reply, fields);
    // Fewer than four fields, or an empty version, makes the whole reply unusable.
    if (count < kMinimumReplyFields || fields[kReplyVersion][0] == '\0')
        return false;
    for (int i = 0; i < kReplyFieldCount; ++i) {
        // A reply with exactly four fields leaves sha256 and sig2 as empty strings.
        const char* value = i < count ? fields[i] : "";
        if (std::strlen(value) >= kReplyFieldBytes[i])
            return false;
        // Values go into the caller's local offer, so a field rejected late leaves g_offer
        // untouched.
        offer.fields[i] = value;
    }
    return true;
}

void publishOffer(bool available)
{
    // Starts from the current state so that fields not set here keep their values.
    AppUpdateState state = appUpdateState();
    state.checkRunning = false;
    state.updateAvailable = available;
    state.availableVersion = g_offer.fields[kReplyVersion];
    state.lastCheck = AppUpdateCheckOutcome::Answered;
    publishAppUpdateState(state);
}

void settleCheck(AppUpdateCheckJob& job)
{
    AppUpdateOffer offer;
    if (!readReply(job.reply, offer)) {
        AppUpdateState state = appUpdateState();
        state.checkRunning = false;
        state.lastCheck = AppUpdateCheckOutcome::Failed;
        publishAppUpdateState(state);
        // Only an interactive check reports failure in a message box; a silent one just publishes
        // Failed.
        if (job.interactive)
            showMessageBox(g_hwnd, "Couldn't check for updates. Please try again later.", "Quibo",
                           MB_ICONINFORMATION | MB_SETFOREGROUND);
        return;
    }
    g_offer = offer;
    const char* version = g_offer.fields[kReplyVersion].getValue();
    // When the running version is equal or newer, no update is published, though the offered
    // version still is.
    if (compareVersions(kProgramVersionText, version) >= 0) {
        publishOffer(false);
        return;
    }
    publishOffer(true);
    // The notice is posted only for a version other than the one acknowledged in this run.
    if (!asciiEqualNoCase(version, g_acknowledgedVersion.getValueSafe()))
        postAppUpdateNotice();
}

bool verifySetupProgram(void* user, HANDLE file)
{
    const auto* signatures = static_cast<const SetupSignatures*>(user);
    SignatureRefs refs;
    // Only md5 becomes null when empty; the other references are passed as strings even when
    // empty.
    refs.md5 = signatures->md5.isEmpty() ? nullptr : signatures->md5.getValue();
    refs.sig = signatures->sig.getValueSafe();
    refs.version = signatures->version.getValueSafe();
    refs.sha256 = signatures->sha256.getValueSafe();
    refs.sig2 = signatures->sig2.getValueSafe();
    return verifyOpenFileSignatures(file, refs);
}

void releaseSetupSignatures(void* user, bool)
{
    // Frees the SetupSignatures allocated in downloadAndRunAppUpdate; the flag is ignored.
    delete static_cast<SetupSignatures*>(user);
}

}

bool isAppUpdateCheckDue(int lastCheck, int now)
{
    // The difference as a signed 32-bit number, so that a clock set back
    // does not make the check due.
    const auto elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(lastCheck));
    // A last check of 0 is always due. With a last check of 1000 and a now of 500, elapsed is
    // -500, so the check is not due.
    return lastCheck == 0 || elapsed >= kAppUpdateCheckInterval;
}

void scheduleAppUpdateCheck()
{
    // The silent check follows the beta setting; the timer is set whether or not a check started.
    if (isAppUpdateCheckEnabled() && isAppUpdateCheckDue(appUpdateLastCheck(), nowSeconds()))
        startAppUpdateCheck(false, getAppUpdateBetas() != 0);
    if (g_hwnd != nullptr)
        SetTimer(g_hwnd, kAppUpdateTimer, kUpdateCheckTimerMs, nullptr);
}

void onAppUpdateTimer()
{
    // The running flag is checked here as well, though startAppUpdateCheck also refuses while
    // g_runningCheck is set.
    if (isAppUpdateCheckEnabled() && !isAppUpdateCheckRunning() &&
        isAppUpdateCheckDue(appUpdateLastCheck(), nowSeconds()))
        startAppUpdateCheck(false, getAppUpdateBetas() != 0);
}

void startAppUpdateCheck(bool interactive, bool betas)
{
    // These cases return silently, so an interactive caller gets no message box either.
    if (g_runningCheck != nullptr || g_hwnd == nullptr || isWelcomeDialogPending())
        return;
    auto* job = new (std::nothrow) AppUpdateCheckJob();
    if (job == nullptr)
        return;
    job->window = g_hwnd;
    job->interactive = interactive;
    job->firstUrl = versionCheckUrl(betas ? "64b" : "64s");
    if (betas)
        job->fallbackUrl = versionCheckUrl("64s");
    job->thread.reset(CreateThread(nullptr, 0, appUpdateCheckThread, job, 0, nullptr));
    if (!job->thread.isValid()) {
        // The job is freed here because no thread took it.
        delete job;
        return;
    }
    // Set only after the thread has started, so a failed start leaves no check marked as running.
    g_runningCheck = job;
    AppUpdateState state = appUpdateState();
    state.checkRunning = true;
    publishAppUpdateState(state);
}

void onAppUpdateCheckDone(WPARAM, LPARAM)
{
    // take returns the job the thread handed over, or null when there is none.
    const std::unique_ptr<AppUpdateCheckJob> job(g_finishedCheck.take());
    if (job == nullptr)
        return;
    // Cleared first so that a new check may start from the code that follows.
    g_runningCheck = nullptr;
    // The thread has only its return left.
    WaitForSingleObject(job->thread.get(), kCheckThreadWaitMs);
    // The time is recorded before the reply is judged, so a failed check also waits a day before
    // the next automatic one.
    setAppUpdateLastCheck(nowSeconds());
    settleCheck(*job);
    saveAppUpdateSettings();
}

void acknowledgeAppUpdate()
{
    // With nothing offered, there is nothing to acknowledge.
    if (g_offer.fields[kReplyVersion].isEmpty())
        return;
    g_acknowledgedVersion = g_offer.fields[kReplyVersion];
    AppUpdateState state = appUpdateState();
    // With updateAvailable cleared, reshowAppUpdateNotice posts nothing for the rest of the run.
    state.updateAvailable = false;
    publishAppUpdateState(state);
}

void reshowAppUpdateNotice()
{
    if (isAppUpdateAvailable())
        postAppUpdateNotice();
}

String appUpdateFileName(const char* url)
{
    char name[MAX_PATH];
    // Falls back to kFallbackSetupName when lastUrlSegment yields no name.
    return String(lastUrlSegment(url, name, sizeof(name)) ? name : kFallbackSetupName);
}

void downloadAndRunAppUpdate()
{
    if (!isAppUpdateAvailable() || g_offer.fields[kReplyLocation].isEmpty())
        return;
    char url[kAppUpdateUrlBytes];
    // The offered location must resolve to a download URL, or nothing is downloaded.
    if (!resolveAppUpdateUrl(g_offer.fields[kReplyLocation].getValue(), url, sizeof(url)))
        return;
    String folder;
    if (!getTempDirString(folder) || folder.isEmpty())
        return;
    const String target = StringFromPieces(folder.getValue(), appUpdateFileName(url).getValue());
    // The download dialog owns this allocation from here on and frees it through
    // releaseSetupSignatures.
    auto* signatures = new (std::nothrow) SetupSignatures();
    if (signatures == nullptr)
        return;
    signatures->md5 = g_offer.fields[kReplyMd5];
    signatures->sig = g_offer.fields[kReplySig];
    signatures->version = g_offer.fields[kReplyVersion];
    signatures->sha256 = g_offer.fields[kReplySha256];
    signatures->sig2 = g_offer.fields[kReplySig2];
    showDownloadDialog(g_hwnd, url, target.getValue(), verifySetupProgram, releaseSetupSignatures, signatures, true,
                       kSilentSetupSwitch);
}

void resetAppUpdateCheck()
{
    // Clears the offer, the acknowledged version and the published state; a check that is still
    // running is not touched.
    g_offer = AppUpdateOffer();
    g_acknowledgedVersion = String();
    publishAppUpdateState(AppUpdateState());
}
