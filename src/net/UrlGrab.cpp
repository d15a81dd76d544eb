/*
 * Runs one HTTP GET through a ZRT_HttpGet in non-blocking steps. The body is collected in a
 * growable memory block and, when an output file was given, flushed to that file in large batches.
 * The first stepDownload sends the request. Each later step runs the request, takes the bytes
 * available in 4096-byte chunks, enforces the size limit, and writes the remainder on completion.
 * finish copies the status, headers, error text and redirect data out of the request object and
 * deletes it. It also closes the file and frees an owned cache, so the accessors read the live
 * request while it exists and the saved copies afterwards. Failed and Done are both final, and the
 * destructor removes a disk file the download did not complete.
 */
#include "net/UrlGrab.h"

#include "api/application/api_application.h"
#include "api/service/RedirectEnum.h"
#include "base/Assert.h"
#include "base/FileOperations.h"
#include "base/TimeFunctions.h"
#include "net/NameCache.h"
#include "net/Winsock.h"

#include <io.h>

#include <algorithm>
#include <new>

namespace {

// This is the receive ring size handed to ZRT_HttpGet.
constexpr int kReceiveCapacity = 16384;
constexpr int kInitialBlockSize = 65552;
constexpr int kTakeChunk = 4096;
// Buffered body bytes beyond this go to the output file.
constexpr int kFileWriteThreshold = 65536;
constexpr char kWriteFailed[] = "could not write the output file";

String defaultUserAgent()
{
    // Without the application interface, a fixed agent string is sent.
    if (KORRIN_API_APP == nullptr)
        return String("User-Agent:Quibo");
    return StringPrintf("User-Agent:%s build %i (Mozilla)", KORRIN_API_APP->appTitleWithVersion(),
                        KORRIN_API_APP->buildNumber());
}

bool isDiskFile(FILE* file)
{
    // The CRT stream is mapped to its OS handle, and GetFileType tells a disk file apart from a
    // character device or a pipe.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

} // namespace

UrlGrab::UrlGrab(const char* url, const char* outputFile, const char* userAgent, const char* referer,
                 const char* proxy, ZRT_NameCache* cache)
{
    // startWinsock returns true on failure, so the flag is set only for a start that the
    // destructor must balance with WSACleanup.
    m_winsockStarted = !startWinsock();
    KO_ASSERT(url != nullptr);
    m_url = RedirectEnum::rewriteName(url, "Url");
    if (cache == nullptr) {
        // A failed allocation leaves m_cache null and m_ownsCache false, so finish never deletes
        // it.
        m_cache = new (std::nothrow) ZRT_NameCache(kNameCacheEntries);
        m_ownsCache = m_cache != nullptr;
    } else {
        m_cache = cache;
    }
    m_effectiveUrl = m_url;
    // A null m_http is reported by the first stepDownload, and the accessors then fall back to the
    // saved fields.
    m_http = new (std::nothrow) ZRT_HttpGet(m_cache, kReceiveCapacity, proxy);
    m_block.resize(kInitialBlockSize);

    if (m_http != nullptr) {
        m_http->addHeader(userAgent != nullptr ? StringPrintf("User-Agent:%s", userAgent).getValueSafe()
                                               : defaultUserAgent().getValueSafe());
        if (referer != nullptr && *referer != '\0') {
            m_referer = referer;
            m_http->addHeader(StringPrintf("Referer: %s", referer).getValueSafe());
        }
        m_http->addHeader("Accept:*/*");
    }

    if (outputFile != nullptr) {
        m_fileName = outputFile;
        m_file = fileOpen(outputFile, "wb");
        // Reported by the first step: a constructor has no result.
        m_fileFailed = m_file == nullptr;
        m_deleteOnFailure = m_file != nullptr && isDiskFile(m_file);
    }
    m_startTime = getPerfTimeSeconds();
}

UrlGrab::~UrlGrab()
{
    // finish can run more than once: after failWith or Done, the second call finds nothing left to
    // free.
    finish();
    // The file is deleted only after finish has closed it.
    if (m_result != GrabResult::Done && m_deleteOnFailure)
        fileDelete(m_fileName.getValue());
    if (m_winsockStarted)
        WSACleanup();
}

int UrlGrab::statusCode() const
{
    // Before the request is sent, the status comes from m_status, which stays -1 until finish
    // saves a real one.
    if (m_http != nullptr && m_started)
        return m_http->statusCode();
    return m_status;
}

long long UrlGrab::contentLength() const
{
    if (m_http != nullptr) {
        const char* length = m_http->getHeader("content-length");
        // strtoll turns a non-numeric header into 0.
        return length != nullptr ? std::strtoll(length, nullptr, 10) : 0;
    }
    return m_contentLength;
}

const char* UrlGrab::errorText() const
{
    // An empty m_error falls through to the request's own text, so failWith("") reports whatever
    // error ZRT_HttpGet recorded.
    return m_http != nullptr && m_error.isEmpty() ? m_http->errorText() : m_error.getValueSafe();
}

int UrlGrab::redirectStatus() const
{
    return m_http != nullptr ? m_http->redirectStatus() : m_redirectStatus;
}

void UrlGrab::finish()
{
    if (m_http != nullptr) {
        // This is why failWith("") works: an empty saved text is replaced by the request's text
        // before the request is deleted.
        if (m_error.isEmpty())
            m_error = m_http->errorText();
        if (*m_http->location() != '\0')
            m_effectiveUrl = m_http->location();
        m_etag = m_http->getHeader("ETag");
        m_lastModified = m_http->getHeader("Last-Modified");
        // -1 when the request was never sent.
        m_status = m_started ? m_http->statusCode() : -1;
        m_redirectStatus = m_http->redirectStatus();
        // This must run before the delete below, because contentLength reads the header from
        // m_http while it exists.
        m_contentLength = contentLength();
        delete m_http;
        m_http = nullptr;
    }
    if (m_ownsCache) {
        delete m_cache;
        m_ownsCache = false;
    }
    // A borrowed cache pointer is dropped as well; its owner keeps the cache.
    m_cache = nullptr;
    if (m_file != nullptr) {
        fileClose(m_file);
        m_file = nullptr;
    }
    m_started = false;
}

GrabResult UrlGrab::failWith(const char* text)
{
    m_error = text;
    finish();
    m_result = GrabResult::Failed;
    return m_result;
}

bool UrlGrab::bufferBody(const void* bytes, int n)
{
    // The block grows only when the next n bytes would reach its size. For example, with size
    // 65552, 62000 buffered and n 4096, 66096 ≥ 65552, so it is resized to 62000 + 16384 = 78384.
    if (m_block.getSize() <= m_buffered + n && m_block.resize(m_buffered + 4 * n) == nullptr)
        return false;
    m_block.copyIn(bytes, n, m_buffered);
    m_buffered += n;
    return true;
}

// A write the system refused, or one that went out short, must fail the
// download: a file with a hole in it is no download.
bool UrlGrab::writeBuffered()
{
    if (m_buffered == 0)
        return true;
    // The flush is part of the test, so an error that only shows on flush also fails the write.
    const size_t written = fileWrite(m_block.getMemory(), 1, static_cast<size_t>(m_buffered), m_file);
    const bool whole = written == static_cast<size_t>(m_buffered) && std::fflush(m_file) == 0;
    // The block is reused from its start; m_buffered marks its used part.
    m_block.zeroFill();
    m_buffered = 0;
    return whole;
}

GrabResult UrlGrab::stepDownload()
{
    if (m_result != GrabResult::Running)
        return m_result;
    if (m_http == nullptr)
        return failWith("error allocating memory");
    if (!m_started) {
        // A file that could not be opened in the constructor is reported here, before any request
        // goes out.
        if (m_fileFailed)
            return failWith(kWriteFailed);
        // HTTP/1.0: the body ends when the server closes.
        m_http->sendRequest(m_url.getValueSafe(), 0, "GET");
        m_started = true;
        return GrabResult::Running;
    }
    const HttpRun run = m_http->run();
    if (run == HttpRun::Failed)
        return failWith("");

    char chunk[kTakeChunk];
    while (m_http->bytesAvailable() > 0) {
        const int taken = m_http->getBytes(chunk, std::min(m_http->bytesAvailable(), kTakeChunk));
        // The limit is checked before the bytes are counted. For example, with limit 10000, 8000
        // received and 4096 taken, 12096 > 10000 fails, and the error text is the request's own.
        if (m_limit > 0 && m_received + taken > m_limit)
            return failWith("");
        m_received += taken;
        if (!bufferBody(chunk, taken))
            return failWith("error allocating memory");
        // Only a download with a file flushes; a body kept in memory keeps growing, bounded only
        // by m_limit.
        if (m_file != nullptr && m_buffered > kFileWriteThreshold && !writeBuffered())
            return failWith(kWriteFailed);
    }
    // Body bytes are taken on every step, not only at completion, so the request's receive ring
    // keeps draining.
    if (run != HttpRun::Complete)
        return GrabResult::Running;
    // This writes the tail that stayed under the flush threshold.
    if (m_file != nullptr && !writeBuffered())
        return failWith(kWriteFailed);
    // The file is closed before the result becomes Done, and Done keeps the destructor from
    // deleting it.
    finish();
    m_result = GrabResult::Done;
    return m_result;
}
