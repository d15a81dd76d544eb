/*
 * Fetches a short URL body synchronously by polling a UrlGrab into a temporary file, then reading
 * the start of that file back into the caller's buffer. grabInto steps the grab every 20 ms until
 * it finishes, fails or runs past 30 s; fetchSmallUrl owns the temporary file, deleting it before
 * reporting any outcome.
 */
#include "net/SmallUrlFetch.h"

#include "base/FileOperations.h"
#include "base/SystemFolders.h"
#include "base/TempFile.h"
#include "net/ProgramUserAgent.h"
#include "net/UrlGrab.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr long long kSmallReplyLimit = 65536;
constexpr size_t kSmallReplyReadBytes = 2047;
constexpr DWORD kSmallFetchStepMs = 20;
constexpr LONG kSmallFetchDeadlineMs = 30000;

int errorOfStatus(int status)
{
    // Only 404 and 410 mean the resource is gone; every other bad status is a plain failure.
    return status == 404 || status == 410 ? kSmallFetchGone : kSmallFetchFailed;
}

// The grabber must be gone (its file closed) before the file is read.
bool grabInto(const char* url, const char* file, int* error)
{
    UrlGrab grab(url, file, kProgramUserAgent, nullptr, nullptr, nullptr);
    grab.setMaxSize(kSmallReplyLimit);
    const DWORD start = GetTickCount();
    for (;;) {
        const GrabResult result = grab.stepDownload();
        if (result == GrabResult::Failed) {
            *error = errorOfStatus(grab.statusCode());
            return false;
        }
        if (result == GrabResult::Done)
            break;
        // Tick counts wrap after 49 days; their difference does not.
        if (static_cast<LONG>(GetTickCount() - start) >= kSmallFetchDeadlineMs)
            return false;
        Sleep(kSmallFetchStepMs);
    }
    const int status = grab.statusCode();
    if (status < 200 || status > 299) {
        *error = errorOfStatus(status);
        return false;
    }
    return true;
}

size_t readHead(const char* file, char* buffer, size_t capacity)
{
    FILE* in = fileOpen(file, "rb");
    if (in == nullptr)
        return 0;
    const size_t n = std::fread(buffer, 1, capacity, in);
    std::fclose(in);
    return n;
}

}

bool fetchSmallUrl(const char* url, char* out, size_t size, int* error)
{
    int ignored = kSmallFetchOk;
    // Binding a reference to a local when no pointer is given lets every path write result
    // unconditionally.
    int& result = error != nullptr ? *error : ignored;
    result = kSmallFetchFailed;
    if (url == nullptr || out == nullptr || size == 0)
        return false;
    out[0] = '\0';
    char temp[kTempPathBytes];
    if (!fileCreateTemp(temp, "qbh", nullptr))
        return false;
    int grabError = kSmallFetchFailed;
    const bool fetched = grabInto(url, temp, &grabError);
    char head[kSmallReplyReadBytes + 1];
    // The file is read only after grabInto returned, when its grabber has been destroyed and the
    // file closed.
    const size_t length = fetched ? readHead(temp, head, kSmallReplyReadBytes) : 0;
    fileDelete(temp);
    if (!fetched) {
        result = grabError;
        return false;
    }
    if (length == 0)
        return false;
    head[length] = '\0';
    // The body is cut to fit: 2047 bytes read into a 100-byte buffer copies 99 and the NUL.
    const size_t copied = length < size - 1 ? length : size - 1;
    std::memcpy(out, head, copied);
    out[copied] = '\0';
    result = kSmallFetchOk;
    return true;
}
