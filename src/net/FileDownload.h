#pragma once

#include "base/string/String.h"

#include <cstdint>

// One URL into one file, stepped on the caller's worker thread until it is
// done, failed or cancelled: the loop behind every download the user waits
// for. The header keeps Winsock (and windows.h) out of its callers.

enum class FileDownloadEnd : int
{
    Done = 0,
    Cancelled = 1,
    Failed = 2,
};

// Told, on the downloading thread, whenever the received count changed;
// total is the announced length, 0 when none was announced.
class FileDownloadProgress
{
public:
    virtual ~FileDownloadProgress() = default;
    virtual void onProgress(int64_t received, int64_t total) = 0;
};

// Downloads url into file with the program's user agent, asking every
// 20 ms whether cancelEvent (a Win32 event handle) is signalled. A status
// outside 200..299 fails with "Server returned HTTP %d."; any failure leaves
// its text in error (never empty). The file is the grabber's: it is gone
// after a failure or a cancel.
FileDownloadEnd downloadToFile(const char* url, const char* file, void* cancelEvent, FileDownloadProgress& progress,
                               String& error);
