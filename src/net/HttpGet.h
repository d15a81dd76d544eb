#pragma once

#include "base/string/String.h"
#include "net/Connection.h"

#include <string>

struct _SECURITY_FUNCTION_TABLE_W;

enum class HttpState : int
{
    Failed = -1,
    WaitingForStatus = 0,
    RedirectHeaders = 1, // the headers of a 301 or 302
    Headers = 2,
    Body = 3,
};

// What ZRT_HttpGet::readLine took.
enum class LineRead : int
{
    Failed = -1,   // the request failed (the bound, memory)
    Waiting = 0,   // the rest of the line has not come yet
    Line = 1,      // a whole line, its end taken
    EmptyLine = 2, // a line end alone: the end of the header lines
};

// What ZRT_HttpGet::run reports.
enum class HttpRun : int
{
    Failed = -1,
    Running = 0,
    // The reply is complete: the connection has closed (or, over TLS, will
    // once the rest of the body is taken). Body bytes may still wait.
    Complete = 1,
};

// The most redirects one request follows.
inline constexpr int kMaxHttpRedirects = 10;

// The most bytes of header lines one reply may send, line ends included (the
// status line and the empty line that ends them aside): a server whose
// header lines never end would otherwise grow the program's memory for as
// long as it sends, since a body's size limit does not count them and the
// download dialog has no deadline.
inline constexpr int kMaxHttpHeaderBytes = 65536;

// One HTTP GET at a time over a plain or TLS connection that it owns,
// following 301 and 302 replies. It never blocks: run advances it as far as
// the socket allows.
class ZRT_HttpGet
{
public:
    // proxy: null, or host, ":" and port with optional user information, as
    // in a URL without scheme. The SSPI table goes to the TLS connections;
    // null is the system's.
    ZRT_HttpGet(ZRT_NameCache* cache, int receiveCapacity, const char* proxy,
                const _SECURITY_FUNCTION_TABLE_W* sspi = nullptr);
    ~ZRT_HttpGet();
    ZRT_HttpGet(const ZRT_HttpGet&) = delete;
    ZRT_HttpGet& operator=(const ZRT_HttpGet&) = delete;

    // Sent with every request, redirects included. A line holding CR or LF
    // is ignored: it would end the header early.
    void addHeader(const char* line);
    void sendRequest(const char* url, int minorVersion, const char* method);
    HttpRun run();
    // Body bytes waiting in the connection; 0 before the body.
    int bytesAvailable() const;
    int getBytes(void* buffer, int n);
    // The value of the first response header of that name (a trailing ":"
    // optional), compared without case, leading blanks skipped; null when
    // there is none.
    const char* getHeader(const char* name) const;
    // The number after the first blank of the status line; 0 without one.
    int statusCode() const;
    // 301 or 302 once a redirect was followed, else 0.
    int redirectStatus() const { return m_redirectStatus; }
    const char* errorText() const { return m_error.getValueSafe(); }
    // The last redirect location followed; empty when none.
    const char* location() const { return m_location.getValueSafe(); }
    HttpState state() const { return m_state; }

private:
    void startRequest(const char* url, int minorVersion, const char* method);
    void fail(const char* text);
    void dropConnection();
    // How many received bytes the next take of the current line may take:
    // through its end once the end is certain, else the bytes of a piece;
    // 0 while nothing can be taken yet.
    int pieceLength() const;
    // Takes what has come of the current line, counted against
    // kMaxHttpHeaderBytes. A line ends only at its own end, however long it
    // is and however the reply was cut into segments; its pieces wait in
    // m_line until then.
    LineRead readLine(String& line);
    HttpRun parseArrived();
    HttpRun takeStatusLine(const String& line);
    HttpRun takeRedirectHeader(const String& line, bool empty);
    void takeResponseHeader(const String& line, bool empty);
    HttpRun followRedirect(const char* target);
    HttpRun finishAtPeerEnd();

    ZRT_NameCache* m_cache = nullptr;
    ZRT_Connection* m_connection = nullptr;
    const _SECURITY_FUNCTION_TABLE_W* m_sspi = nullptr;
    int m_receiveCapacity = 0;
    HttpState m_state = HttpState::Failed;
    int m_port = 0;
    String m_url;
    String m_location;
    String m_host;
    String m_userInfo;
    String m_path;
    String m_proxyUserInfo;
    String m_proxyHost;
    int m_proxyPort = 0;
    String m_extraHeaders;
    // The response header lines, each ending in a NUL.
    std::string m_headers;
    // Bytes of the current reply's header lines so far (of its status line
    // while that is read).
    int m_headerBytes = 0;
    // The pieces of the line being read, whether one was taken, and whether
    // a zero byte has ended its text.
    String m_line;
    bool m_lineStarted = false;
    bool m_lineCut = false;
    String m_statusLine;
    int m_redirectStatus = 0;
    int m_redirects = 0;
    // Body bytes taken so far, to tell a full body from a short one.
    long long m_bodyTaken = 0;
    String m_error;
};
