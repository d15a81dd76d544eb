#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <cstdint>

// The modeless dialog (206) of a download the user waits for: one URL into
// one file on a worker thread, with progress and Cancel; the file is then
// checked by the caller's verify callback and, when asked, opened (a setup
// program). The file is deleted after a failure, a cancel or a failed
// check. The caller hears the outcome only through the completion callback,
// called exactly once on the UI thread in every case, early failures
// included. UI thread only.

// The private messages of the dialog; the worker posts them.
enum DownloadDialogMessage : UINT
{
    // Progress fields changed (no parameters).
    kDownloadProgressMessage = 0x700,
    // The worker ended; wParam is a DownloadResult.
    kDownloadFinishedMessage = 0x701,
};

enum DownloadResult : int
{
    kDownloadDone = 0,
    kDownloadCancelled = 1,
    kDownloadFailed = 2,
};

// file: the downloaded file, which the dialog holds open without write or
// delete sharing from before this check until it was started (or, when it
// is not to be run, until the completion is called): the check reads it
// through this handle, so what is run is what was checked. False rejects
// it.
using DownloadVerifyFn = bool (*)(void* user, HANDLE file);
using DownloadCompletionFn = void (*)(void* user, bool success);

// URL and target are UTF-8; the URL must stay under 2048 bytes and 2048
// UTF-16 units. verify and completion are optional. With runAfter the
// verified file is opened with runParameters (null or empty for none), by
// the path the system gives the held file (links among its folders
// resolved); a file whose path cannot be had is refused as unverified.
void showDownloadDialog(HWND parent, const char* url, const char* targetPath, DownloadVerifyFn verify,
                        DownloadCompletionFn completion, void* user, bool runAfter, const char* runParameters);

// The status line of a progress report: received bytes of total ("0 or
// less" unknown), and the bar's position in permille (-1 for the marquee
// of an unknown total).
String downloadStatusText(int64_t received, int64_t total, int* permille);
// "%ld B", "%.1f KB" or "%.1f MB".
String downloadSizeText(int64_t bytes);
