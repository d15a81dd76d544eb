#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "net/HttpGet.h"

#include <cstdio>

// What UrlGrab::stepDownload reports.
enum class GrabResult : int
{
    Failed = -1,
    Running = 0,
    Done = 1,
};

// The HTTP and HTTPS download behind every network fetch of the program:
// one ZRT_HttpGet whose body goes to memory or to a file. The caller's
// worker thread steps it (every 20 ms) until it is done or failed and
// applies its own deadline or cancellation; stepping never blocks.
class UrlGrab
{
public:
    // url passes through the name redirectors of the context "Url". Without
    // an output file the body stays in memory. A null user agent sends the
    // application's title, version and build; a null cache makes the grabber
    // own one.
    UrlGrab(const char* url, const char* outputFile, const char* userAgent, const char* referer, const char* proxy,
            ZRT_NameCache* cache);
    // A download that did not end done loses the file it was writing.
    ~UrlGrab();
    UrlGrab(const UrlGrab&) = delete;
    UrlGrab& operator=(const UrlGrab&) = delete;

    // Once the result is set, every further call returns it.
    GrabResult stepDownload();
    // The most body bytes accepted; 0 or less is no limit.
    void setMaxSize(long long n) { m_limit = n > 0 ? n : 0; }
    // For a reply that ended done but that the caller refuses (one without
    // a status line, say): from now on the download counts as failed, and
    // its file goes as after any failure.
    void markFailed()
    {
        if (m_result == GrabResult::Done)
            m_result = GrabResult::Failed;
    }

    // -1 before the status line is known.
    int statusCode() const;
    // The Content-Length header as a number; 0 without one.
    long long contentLength() const;
    // The live text while the request runs, the saved one afterwards.
    const char* errorText() const;
    const char* etag() const { return m_etag.getValueSafe(); }
    const char* lastModified() const { return m_lastModified.getValueSafe(); }
    // The last redirect location followed, else the URL.
    const char* effectiveUrl() const { return m_effectiveUrl.getValueSafe(); }
    int redirectStatus() const;
    long long bytesReceived() const { return m_received; }
    // The body when no output file was given.
    const void* body() const { return m_fileName.isEmpty() ? m_block.getMemory() : nullptr; }
    int bodySize() const { return m_fileName.isEmpty() ? m_buffered : 0; }

private:
    GrabResult failWith(const char* text);
    void finish();
    bool bufferBody(const void* bytes, int n);
    bool writeBuffered();

    MemBlock m_block;
    ZRT_HttpGet* m_http = nullptr;
    ZRT_NameCache* m_cache = nullptr;
    bool m_ownsCache = false;
    FILE* m_file = nullptr;
    // Only a file on disk that the grabber opened is deleted after a
    // failure; a device (NUL, Wine's /dev/full) is never removed.
    bool m_deleteOnFailure = false;
    bool m_fileFailed = false;
    bool m_winsockStarted = false;
    String m_url;
    String m_fileName;
    String m_effectiveUrl;
    String m_referer;
    String m_error;
    String m_etag;
    String m_lastModified;
    int m_status = -1;
    int m_redirectStatus = 0;
    long long m_contentLength = 0;
    bool m_started = false;
    GrabResult m_result = GrabResult::Running;
    long long m_received = 0;
    long long m_limit = 0;
    int m_buffered = 0;
    double m_startTime = 0;
};
