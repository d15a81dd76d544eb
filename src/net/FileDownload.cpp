#include "net/FileDownload.h"

#include "net/ProgramUserAgent.h"
#include "net/UrlGrab.h"

#include <memory>
#include <new>

namespace {

constexpr DWORD kFileDownloadStepMs = 20;

}

FileDownloadEnd downloadToFile(const char* url, const char* file, void* cancelEvent, FileDownloadProgress& progress,
                               String& error)
{
    const std::unique_ptr<UrlGrab> grab(new (std::nothrow)
                                            UrlGrab(url, file, kProgramUserAgent, nullptr, nullptr, nullptr));
    if (grab == nullptr) {
        error = "Couldn't allocate the URL grabber.";
        return FileDownloadEnd::Failed;
    }
    int64_t reported = 0;
    for (;;) {
        if (WaitForSingleObject(static_cast<HANDLE>(cancelEvent), 0) == WAIT_OBJECT_0)
            return FileDownloadEnd::Cancelled;
        const GrabResult step = grab->stepDownload();
        // The HTTP client itself fails a reply with an error status; either
        // way the user is told the status, not the raw status line.
        const int status = grab->statusCode();
        const bool statusKnown = status > 0;
        const bool statusOk = status >= 200 && status <= 299;
        if (step == GrabResult::Done && statusOk)
            return FileDownloadEnd::Done;
        // A server that closed before its status line ends the request done
        // with status 0: no download, and no file to leave behind.
        if (step == GrabResult::Done)
            grab->markFailed();
        if (step != GrabResult::Running && statusKnown && !statusOk) {
            error = StringPrintf("Server returned HTTP %d.", status);
            return FileDownloadEnd::Failed;
        }
        if (step != GrabResult::Running) {
            const char* text = grab->errorText();
            error = text != nullptr && *text != '\0' ? text : "Download failed (unspecified error).";
            return FileDownloadEnd::Failed;
        }
        const int64_t received = grab->bytesReceived();
        if (received != reported) {
            reported = received;
            progress.onProgress(received, grab->contentLength());
        }
        Sleep(kFileDownloadStepMs);
    }
}
