/*
 * Downloads a URL to a file in a modeless progress dialog, then verifies the file and can start
 * it. showDownloadDialog builds a DownloadJob behind a shared pointer; the dialog keeps one heap
 * copy in DWLP_USER and startDownload gives the worker thread another. The worker reports progress
 * and its end by posted messages, and the dialog reads the values under the job's lock. The
 * completion callback runs once: from finishDownload, from endDownloadDialog when the dialog goes
 * first, or from showDownloadDialog when no dialog starts.
 */
#include "clipui/download/DownloadDialog.h"

#include "api/application/api_application.h"
#include "base/CriticalSection.h"
#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "base/string/EncodedStr.h"
#include "clipui/DialogIds.h"
#include "clipui/DialogLook.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ShellLauncher.h"
#include "net/FileDownload.h"
#include "update/VerifiedInstall.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// Checked both in UTF-8 bytes and in wide characters; both counts must stay below 2048.
constexpr size_t kDownloadUrlLimit = 2048;
constexpr int kDownloadErrorChars = 512;
// Up to 5 seconds for the worker to end; past that the dialog goes on, and the worker's own share
// keeps the job alive.
constexpr DWORD kDownloadWorkerWaitMs = 5000;
constexpr UINT kMarqueeStepMs = 50;
// Progress is kept in thousandths: 0 to 1000 fills the bar.
constexpr int kPermilleFull = 1000;
constexpr char kDownloadFailedTitle[] = "Quibo - Download failed";
constexpr int kDownloadStillRunning = -1;
// The stored int result can be compared with the kDownload constants because they equal the
// FileDownloadEnd values.
static_assert(static_cast<int>(FileDownloadEnd::Done) == kDownloadDone &&
              static_cast<int>(FileDownloadEnd::Cancelled) == kDownloadCancelled &&
              static_cast<int>(FileDownloadEnd::Failed) == kDownloadFailed);

// Shared by the dialog and its worker: whichever lets go last frees it, so
// a worker that outlives the dialog's wait never writes into freed memory.
struct DownloadJob
{
    HWND dialog = nullptr;
    ScopedHandle worker;
    // Manual-reset event: once set by cancel or destruction it stays set for downloadToFile to
    // see.
    ScopedHandle cancel;
    String url;
    String target;
    String runParameters;
    DownloadVerifyFn verify = nullptr;
    DownloadCompletionFn completion = nullptr;
    void* user = nullptr;
    bool runAfter = false;
    // Set before the completion callback runs, so it runs once; only the UI thread reads or writes
    // it.
    bool completionCalled = false;

    CriticalSection lock;
    // Under lock.
    int64_t received = 0;
    int64_t total = 0;
    // kDownloadStillRunning until the worker stores its DownloadResult.
    int result = kDownloadStillRunning;
    String error;
};

using SharedDownloadJob = std::shared_ptr<DownloadJob>;

// Returns a copy, so the job outlives a handler that destroys the dialog: DestroyWindow in
// finishDownload runs endDownloadDialog, which deletes the dialog's copy.
SharedDownloadJob jobOf(HWND dialog)
{
    auto* held = reinterpret_cast<SharedDownloadJob*>(GetWindowLongPtrW(dialog, DWLP_USER));
    return held != nullptr ? *held : SharedDownloadJob();
}

void setDownloadText(HWND dialog, int control, const char* text)
{
    const EncodedStr wide(text);
    SetDlgItemTextW(dialog, control, wide.wideOrDefault(L""));
}

void storeFailure(DownloadJob& job, String text)
{
    text.truncChars(kDownloadErrorChars);
    const CriticalSectionHold hold(job.lock);
    job.error = text;
}

// Progress goes into the job under its lock and to the dialog by message.
class JobProgress : public FileDownloadProgress
{
public:
    explicit JobProgress(DownloadJob& job) : m_job(job) {}

    // Runs on the worker thread. PostMessageW does not wait for the dialog, so the worker never
    // blocks on the UI thread; the dialog reads the latest values whenever the message arrives.
    void onProgress(int64_t received, int64_t total) override
    {
        {
            const CriticalSectionHold hold(m_job.lock);
            m_job.received = received;
            m_job.total = total;
        }
        PostMessageW(m_job.dialog, kDownloadProgressMessage, 0, 0);
    }

private:
    DownloadJob& m_job;
};

DWORD WINAPI downloadWorker(void* parameter)
{
    // Owns the heap copy startDownload made; the worker's share is released when this function
    // returns.
    const std::unique_ptr<SharedDownloadJob> held(static_cast<SharedDownloadJob*>(parameter));
    DownloadJob& job = **held;
    JobProgress progress(job);
    String error;
    const auto result = static_cast<DownloadResult>(
        downloadToFile(job.url.getValue(), job.target.getValue(), job.cancel.get(), progress, error));
    // The error is stored before the result, so the UI thread, once it sees the result, also finds
    // the error.
    if (result == kDownloadFailed)
        storeFailure(job, error);
    {
        const CriticalSectionHold hold(job.lock);
        job.result = result;
    }
    PostMessageW(job.dialog, kDownloadFinishedMessage, static_cast<WPARAM>(result), 0);
    return 0;
}

void showProgress(HWND dialog, DownloadJob& job)
{
    int64_t received = 0;
    int64_t total = 0;
    {
        const CriticalSectionHold hold(job.lock);
        received = job.received;
        total = job.total;
    }
    int permille = 0;
    const String text = downloadStatusText(received, total, &permille);
    HWND bar = GetDlgItem(dialog, IDC_DOWNLOAD_PROGRESS);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    // A total below 1 gives permille -1: the bar switches to marquee once and stays so until a
    // known total arrives.
    if (permille < 0) {
        if ((style & PBS_MARQUEE) == 0) {
            SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
            SendMessageW(bar, PBM_SETMARQUEE, TRUE, kMarqueeStepMs);
        }
    } else {
        if ((style & PBS_MARQUEE) != 0) {
            SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
            SetWindowLongPtrW(bar, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
        }
        SendMessageW(bar, PBM_SETRANGE32, 0, kPermilleFull);
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
    }
    setDownloadText(dialog, IDC_DOWNLOAD_STATUS, text.getValueSafe());
}

// The downloaded file, open for reading with read sharing only: until it is
// closed no other program can change, rename, replace or delete it. A link
// (or other reparse point) is refused, since holding the file it leads to
// would not keep the link from being pointed elsewhere.
ScopedHandle holdDownloadedFile(const char* path)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target, so
    // isReparsePointHandle can see it.
    ScopedHandle file(
        fileCreate(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file && isReparsePointHandle(file.get()))
        file.reset();
    return file;
}

void reportFailureBox(const char* text, const char* title)
{
    showMessageBox(nullptr, text, title, MB_ICONERROR | MB_SETFOREGROUND);
}

// The worker has ended: the job's outcome, told once. The outcome is the one
// the worker stored before it posted, not the message's: any program may
// post to a window.
void finishDownload(HWND dialog)
{
    const SharedDownloadJob job = jobOf(dialog);
    // completionCalled makes a repeated finish message do nothing.
    if (job == nullptr || job->completionCalled)
        return;
    int stored = kDownloadStillRunning;
    {
        const CriticalSectionHold hold(job->lock);
        stored = job->result;
    }
    // A finish message that arrives before the worker stored its result is ignored.
    if (stored == kDownloadStillRunning)
        return;
    // The worker has stored its result and only has to return; the wait lets its thread end before
    // the job is acted on.
    WaitForSingleObject(job->worker.get(), kDownloadWorkerWaitMs);
    job->completionCalled = true;
    const DownloadCompletionFn completion = job->completion;
    void* user = job->user;
    const auto complete = [&](bool success) {
        if (completion != nullptr)
            completion(user, success);
    };
    const char* target = job->target.getValue();
    const auto result = static_cast<DownloadResult>(stored);
    // Cancelled or failed: the partial file is deleted, and only a failure shows a message box.
    if (result != kDownloadDone) {
        String error;
        {
            const CriticalSectionHold hold(job->lock);
            error = job->error;
        }
        fileDelete(target);
        DestroyWindow(dialog);
        if (result == kDownloadFailed)
            reportFailureBox(error.isEmpty() ? "Download failed for an unknown reason." : error.getValue(),
                             kDownloadFailedTitle);
        complete(false);
        return;
    }
    // What is checked is what is run: the file is held from before its check
    // until its program has started, and checked through that handle. The
    // shell starts a path, not a handle, so it is given the path the held
    // file has, with every link and junction among its folders resolved: the
    // path as given could be pointed at another file while this one is held.
    ScopedHandle heldFile = holdDownloadedFile(target);
    // Without a verify function the file counts as verified; with one, the held handle is
    // required.
    const bool verified = job->verify == nullptr || (heldFile && job->verify(user, heldFile.get()));
    String heldPath;
    // Running also needs the held handle and its final path; missing either is reported like a
    // failed check.
    if (!verified || (job->runAfter && (!heldFile || !getFinalPathOfHandle(heldFile.get(), heldPath)))) {
        heldFile.reset();
        fileDelete(target);
        DestroyWindow(dialog);
        reportFailureBox("The download could not be verified (signature check failed) and was not run.",
                         "Quibo - Plugin install");
        complete(false);
        return;
    }
    DestroyWindow(dialog);
    // Not run: the handle is closed and the caller is told of success.
    if (!job->runAfter) {
        heldFile.reset();
        complete(true);
        return;
    }
    ShellLaunch launch;
    launch.verb = "open";
    launch.target = heldPath;
    launch.arguments = job->runParameters;
    launch.show = SW_SHOWNORMAL;
    const INT_PTR launched = shellLauncher().launch(nullptr, launch);
    // Released only after the launch call has returned.
    heldFile.reset();
    // A result above 32 counts as started; 32 or below is shown as the error number.
    if (launched > 32) {
        complete(true);
        return;
    }
    String text = StringPrintf("Downloaded to:\r\n%s\r\n\r\nBut launching it failed (error %d). Try running it manually.",
                               target, static_cast<int>(launched));
    text.truncChars(kDownloadErrorChars);
    reportFailureBox(text.getValue(), "Quibo - Plugin install failed");
    complete(false);
}

void startDownload(HWND dialog, SharedDownloadJob* held)
{
    // Stored first, so a destruction from the failure path below finds the job and tells the
    // caller.
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(held));
    DownloadJob& job = **held;
    job.dialog = dialog;
    setWindowIcons(dialog);
    const char* name = std::strrchr(job.target.getValue(), '\\');
    setDownloadText(dialog, IDC_DOWNLOAD_FILE, name != nullptr ? name + 1 : job.target.getValue());
    setDownloadText(dialog, IDC_DOWNLOAD_URL, job.url.getValue());
    setDownloadText(dialog, IDC_DOWNLOAD_STATUS, "Connecting...");
    HWND bar = GetDlgItem(dialog, IDC_DOWNLOAD_PROGRESS);
    SendMessageW(bar, PBM_SETRANGE32, 0, kPermilleFull);
    SendMessageW(bar, PBM_SETPOS, 0, 0);
    // The worker gets its own heap copy of the shared pointer, which downloadWorker deletes. If
    // the copy or the thread cannot be made, the copy is deleted here; destroying the dialog then
    // runs endDownloadDialog, which calls completion with false.
    auto* workerShare = new (std::nothrow) SharedDownloadJob(*held);
    if (workerShare != nullptr)
        job.worker.reset(CreateThread(nullptr, 0, downloadWorker, workerShare, 0, nullptr));
    if (!job.worker.isValid()) {
        delete workerShare;
        showMessageBox(dialog, "Couldn't start the download thread.", kDownloadFailedTitle, MB_ICONERROR);
        DestroyWindow(dialog);
    }
}

void cancelDownload(HWND dialog)
{
    const SharedDownloadJob job = jobOf(dialog);
    if (job == nullptr)
        return;
    SetEvent(job->cancel.get());
    // Disabled so cancel is sent once; the dialog stays until the worker's finish message arrives.
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    setDownloadText(dialog, IDC_DOWNLOAD_STATUS, "Canceling...");
}

void endDownloadDialog(HWND dialog)
{
    auto* held = reinterpret_cast<SharedDownloadJob*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Cleared first, so messages that arrive during or after destruction get no job from jobOf.
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    if (held == nullptr)
        return;
    const std::unique_ptr<SharedDownloadJob> owner(held);
    DownloadJob& job = **held;
    // The cancel event stops a running worker; its handle is closed after the wait whether or not
    // the worker ended.
    SetEvent(job.cancel.get());
    WaitForSingleObject(job.worker.get(), kDownloadWorkerWaitMs);
    job.worker.reset();
    if (!job.completionCalled) {
        job.completionCalled = true;
        if (job.completion != nullptr)
            job.completion(job.user, false);
    }
    if (KORRIN_API_APP != nullptr)
        KORRIN_API_APP->unregisterDialogWindow(dialog);
}

INT_PTR CALLBACK downloadDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        startDownload(dialog, reinterpret_cast<SharedDownloadJob*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Every command is reported handled; only IDCANCEL acts.
        if (LOWORD(wParam) == IDCANCEL)
            cancelDownload(dialog);
        return TRUE;
    case WM_CLOSE:
        // Closing cancels the download instead of destroying the dialog at once.
        cancelDownload(dialog);
        return TRUE;
    case kDownloadProgressMessage:
        if (const SharedDownloadJob job = jobOf(dialog))
            showProgress(dialog, *job);
        return TRUE;
    case kDownloadFinishedMessage:
        finishDownload(dialog);
        return TRUE;
    case WM_DESTROY:
        endDownloadDialog(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

bool fitsDownloadUrl(const char* url)
{
    if (std::strlen(url) >= kDownloadUrlLimit)
        return false;
    const EncodedStr wide(url);
    return wide.wideLength() < static_cast<int>(kDownloadUrlLimit);
}

}

// E.g. 1023 gives "1023 B", 1536 gives "1.5 KB", and 3145728 gives "3.0 MB".
String downloadSizeText(int64_t bytes)
{
    if (bytes < 1024)
        return StringPrintf("%ld B", static_cast<long>(bytes));
    if (bytes < 1048576)
        return StringPrintf("%.1f KB", static_cast<double>(bytes) / 1024.0);
    return StringPrintf("%.1f MB", static_cast<double>(bytes) / 1048576.0);
}

String downloadStatusText(int64_t received, int64_t total, int* permille)
{
    if (total < 1) {
        *permille = -1;
        return StringPrintf("%s received", downloadSizeText(received).getValueSafe());
    }
    int64_t part = received * kPermilleFull / total;
    if (part > kPermilleFull)
        part = kPermilleFull;
    *permille = static_cast<int>(part);
    return StringPrintf("%s of %s  (%d%%)", downloadSizeText(received).getValueSafe(),
                        downloadSizeText(total).getValueSafe(), *permille / 10);
}

void showDownloadDialog(HWND parent, const char* url, const char* targetPath, DownloadVerifyFn verify,
                        DownloadCompletionFn completion, void* user, bool runAfter, const char* runParameters)
{
    const auto fail = [&] {
        if (completion != nullptr)
            completion(user, false);
    };
    // Each failure before a dialog exists calls completion with false, as every other ending does.
    if (url == nullptr || *url == '\0' || targetPath == nullptr || *targetPath == '\0' || !fitsDownloadUrl(url)) {
        fail();
        return;
    }
    // A DownloadJob that cannot be allocated leaves a null shared pointer, which is rejected like
    // a failed outer allocation.
    auto* held = new (std::nothrow) SharedDownloadJob(new (std::nothrow) DownloadJob());
    if (held == nullptr || *held == nullptr) {
        delete held;
        fail();
        return;
    }
    // Seen after the dialog's destruction, which may come during its
    // creation already.
    const SharedDownloadJob job = *held;
    job->url = url;
    job->target = targetPath;
    if (runParameters != nullptr)
        job->runParameters = runParameters;
    job->verify = verify;
    job->completion = completion;
    job->user = user;
    job->runAfter = runAfter;
    job->cancel.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HINSTANCE instance = KORRIN_API_APP != nullptr ? KORRIN_API_APP->instanceHandle() : GetModuleHandleW(nullptr);
    // The dialog is created only when the cancel event exists.
    HWND dialog = job->cancel.isValid()
                      ? CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_DOWNLOAD), parent, downloadDialogProc,
                                           reinterpret_cast<LPARAM>(held))
                      : nullptr;
    // job->dialog is set only by startDownload in WM_INITDIALOG, so null here means no dialog ever
    // took held; it is deleted here and the caller is told.
    if (job->dialog == nullptr) {
        delete held;
        fail();
        return;
    }
    // A dialog that could not start its worker is gone already, and its
    // destruction told the caller.
    if (dialog == nullptr || !IsWindow(dialog))
        return;
    // Registered with the application API object when one exists; endDownloadDialog unregisters
    // it.
    if (KORRIN_API_APP != nullptr)
        KORRIN_API_APP->registerDialogWindow(dialog);
    ShowWindow(dialog, SW_SHOW);
}
