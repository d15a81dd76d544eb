#include "net/HttpGet.h"

#include "net/TlsConnection.h"

#include <wincrypt.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// The most bytes of the status line kept as its text (and as the error text
// of a reply that is no success); the rest of a longer one is read and
// dropped.
constexpr int kMaxStatusLine = 4095;
// The most bytes of a line taken from the receive ring at once.
constexpr int kLinePiece = 4096;
constexpr int kMinReceiveCapacity = 4096;
// The receive ring must hold a whole piece of a long line (see pieceLength).
static_assert(kMinReceiveCapacity >= kLinePiece);
constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr int kMaxPort = 65535;
// Room beyond the request's own parts, as the request text is built.
constexpr int kRequestSlack = 1024;
constexpr int kStatusFound = 302;
constexpr int kStatusMovedPermanently = 301;
constexpr int kStatusOk = 200;
constexpr int kStatusPartialContent = 206;

struct UrlParts
{
    String userInfo;
    String host;
    String path;
    int port = 0;
};

bool startsWithNoCase(const char* text, const char* prefix)
{
    return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

bool isHttpsUrl(const char* url)
{
    return startsWithNoCase(url, "https://");
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Any blank or control byte would let the URL end the request line or
// start a header line of its own.
bool hasUnsafeByte(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte <= ' ' || byte == 0x7F)
            return true;
    }
    return false;
}

// Everything up to "://" is skipped; the path starts at the first "/" (or
// "?") after it; a part up to "@" before it is the user information; the
// rest is the host with an optional ":" and port.
bool parseUrl(const char* url, UrlParts& parts)
{
    if (url == nullptr || hasUnsafeByte(url))
        return false;
    const char* scheme = std::strstr(url, "://");
    const char* authority = scheme != nullptr ? scheme + 3 : url;
    const char* pathStart = std::strpbrk(authority, "/?");
    const char* authorityEnd = pathStart != nullptr ? pathStart : authority + std::strlen(authority);
    if (pathStart == nullptr)
        parts.path = "/";
    else if (*pathStart == '?')
        parts.path = StringPrintf("/%s", pathStart);
    else
        parts.path = pathStart;

    const char* hostStart = authority;
    for (const char* p = authority; p < authorityEnd; ++p) {
        if (*p == '@')
            hostStart = p + 1;
    }
    if (hostStart > authority)
        parts.userInfo.setN(authority, static_cast<size_t>(hostStart - 1 - authority));
    const char* colon = static_cast<const char*>(std::memchr(hostStart, ':', static_cast<size_t>(authorityEnd - hostStart)));
    const char* hostEnd = colon != nullptr ? colon : authorityEnd;
    parts.host.setN(hostStart, static_cast<size_t>(hostEnd - hostStart));
    if (colon != nullptr) {
        String port;
        port.setN(colon + 1, static_cast<size_t>(authorityEnd - colon - 1));
        parts.port = std::atoi(port.getValueSafe());
    } else {
        parts.port = isHttpsUrl(url) ? kHttpsPort : kHttpPort;
    }
    return !parts.host.isEmpty() && parts.port > 0 && parts.port <= kMaxPort;
}

// "Basic " and the Base64 of the user information, as the header wants it.
String basicCredentials(const String& userInfo)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(userInfo.getValueSafe());
    const auto length = static_cast<DWORD>(userInfo.len());
    constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD encodedLength = 0;
    if (!CryptBinaryToStringA(bytes, length, kFlags, nullptr, &encodedLength))
        return String();
    std::string encoded(encodedLength, '\0');
    if (!CryptBinaryToStringA(bytes, length, kFlags, encoded.data(), &encodedLength))
        return String();
    encoded.resize(encodedLength);
    return StringPrintf("Basic %s", encoded.c_str());
}

} // namespace

ZRT_HttpGet::ZRT_HttpGet(ZRT_NameCache* cache, int receiveCapacity, const char* proxy,
                         const _SECURITY_FUNCTION_TABLE_W* sspi)
    : m_cache(cache), m_sspi(sspi), m_receiveCapacity(receiveCapacity)
{
    UrlParts parts;
    if (proxy != nullptr && *proxy != '\0' && parseUrl(proxy, parts)) {
        m_proxyUserInfo = parts.userInfo;
        m_proxyHost = parts.host;
        m_proxyPort = parts.port;
    }
}

ZRT_HttpGet::~ZRT_HttpGet()
{
    dropConnection();
}

void ZRT_HttpGet::dropConnection()
{
    if (m_connection == nullptr)
        return;
    m_connection->close(true);
    delete m_connection;
    m_connection = nullptr;
}

void ZRT_HttpGet::fail(const char* text)
{
    m_state = HttpState::Failed;
    // A copy: the connection that wrote the text may go first.
    m_error = text;
}

void ZRT_HttpGet::addHeader(const char* line)
{
    if (line == nullptr || std::strpbrk(line, "\r\n") != nullptr)
        return;
    m_extraHeaders.cat(line);
    m_extraHeaders.cat("\r\n");
}

void ZRT_HttpGet::sendRequest(const char* url, int minorVersion, const char* method)
{
    m_redirects = 0;
    m_redirectStatus = 0;
    m_location = "";
    startRequest(url, minorVersion, method);
}

void ZRT_HttpGet::startRequest(const char* url, int minorVersion, const char* method)
{
    dropConnection();
    m_headers.clear();
    m_headerBytes = 0;
    m_line = "";
    m_lineStarted = false;
    m_lineCut = false;
    m_statusLine = "";
    m_error = "";
    m_bodyTaken = 0;
    m_state = HttpState::WaitingForStatus;
    m_url = url;

    UrlParts parts;
    if (!parseUrl(url, parts)) {
        fail("invalid URL");
        return;
    }
    const bool https = isHttpsUrl(url);
    const bool viaProxy = !m_proxyHost.isEmpty();
    if (https && viaProxy) {
        fail("https:// via proxy not supported");
        return;
    }
    m_host = parts.host;
    m_userInfo = parts.userInfo;
    m_path = parts.path;
    m_port = parts.port;

    String request;
    request.printf("%s %s HTTP/1.%d\r\nHost:%s\r\n", method, viaProxy ? url : m_path.getValue(), minorVersion,
                   m_host.getValue());
    if (!m_userInfo.isEmpty())
        request.cat(StringPrintf("Authorization: %s\r\n", basicCredentials(m_userInfo).getValueSafe()).getValueSafe());
    if (!m_proxyUserInfo.isEmpty())
        request.cat(StringPrintf("Proxy-Authorization: %s\r\n", basicCredentials(m_proxyUserInfo).getValueSafe()).getValueSafe());
    request.cat(m_extraHeaders.getValueSafe());
    request.cat("\r\n");
    if (request.isEmpty()) {
        fail("error allocating memory");
        return;
    }

    const int sendCapacity = request.len() + 4;
    const int receiveCapacity = std::max(m_receiveCapacity, kMinReceiveCapacity);
    if (https)
        m_connection =
            new (std::nothrow) KOS_TLSConnection(m_host.getValue(), m_cache, sendCapacity, receiveCapacity, m_sspi);
    else
        m_connection = new (std::nothrow) ZRT_Connection(m_cache, sendCapacity, receiveCapacity);
    if (m_connection == nullptr) {
        fail("could not create connection object");
        return;
    }
    if (viaProxy)
        m_connection->connect(m_proxyHost.getValue(), m_proxyPort);
    else
        m_connection->connect(m_host.getValue(), m_port);
    m_connection->queueString(request.getValue());
}

HttpRun ZRT_HttpGet::run()
{
    if (m_state == HttpState::Failed || m_connection == nullptr)
        return HttpRun::Failed;
    m_connection->pump(-1, -1, nullptr, nullptr);
    if (m_connection->state() == ConnectionState::Error) {
        fail(m_connection->errorText());
        return HttpRun::Failed;
    }
    // The lines that came with the close are read before the close counts:
    // a short reply often arrives together with its end.
    const HttpRun parsed = parseArrived();
    if (parsed != HttpRun::Running)
        return parsed;
    if (m_connection->peerEnded())
        return finishAtPeerEnd();
    return HttpRun::Running;
}

int ZRT_HttpGet::pieceLength() const
{
    const int available = m_connection->receivedBytes();
    const int scan = std::min(available, kLinePiece);
    for (int i = 0; i < scan; ++i) {
        const int byte = m_connection->peekByte(i, false);
        if (byte == '\n' || byte == '\r') {
            // The byte after a line end decides whether the two are one end
            // (CR LF, LF CR), so where the next line starts: a line end that
            // is the last byte to have come waits for it, or for the peer's
            // end. The bytes before it can go already.
            return i + 1 < available || m_connection->peerEnded() ? i + 1 : i;
        }
    }
    // A line longer than a piece is taken in pieces as soon as a piece has
    // come: waiting for its end could fill the receive ring (never smaller
    // than a piece) and nothing would move again, with no bound ever
    // reached.
    return scan == kLinePiece ? scan : 0;
}

LineRead ZRT_HttpGet::readLine(String& line)
{
    for (;;) {
        const int length = pieceLength();
        if (length == 0)
            return LineRead::Waiting;
        char piece[kLinePiece + 1];
        const int before = m_connection->receivedBytes();
        const LineTake take = m_connection->takeLine(piece, length);
        // Only a line end taken as the first piece of a line is an empty
        // line; a line of zero bytes is not.
        if (take == LineTake::Ended && length == 1 && !m_lineStarted)
            return LineRead::EmptyLine;
        m_lineStarted = true;
        m_headerBytes += before - m_connection->receivedBytes();
        if (m_headerBytes > kMaxHttpHeaderBytes) {
            fail("response headers too large");
            return LineRead::Failed;
        }
        // A line's text ends at its first zero byte, whichever piece holds
        // it: the pieces after it are not joined on.
        if (!m_lineCut && m_line.cat(piece) == nullptr && piece[0] != '\0') {
            fail("error allocating memory");
            return LineRead::Failed;
        }
        const int textBytes = take == LineTake::Ended ? length - 1 : length;
        if (std::strlen(piece) < static_cast<size_t>(textBytes))
            m_lineCut = true;
        if (take == LineTake::Ended) {
            line = std::move(m_line);
            m_line = "";
            m_lineStarted = false;
            m_lineCut = false;
            return LineRead::Line;
        }
    }
}

HttpRun ZRT_HttpGet::parseArrived()
{
    while (m_connection != nullptr) {
        if (m_state == HttpState::Body)
            return HttpRun::Running;
        if (m_state == HttpState::Failed)
            return HttpRun::Failed;
        String line;
        const LineRead read = readLine(line);
        if (read == LineRead::Waiting)
            return HttpRun::Running;
        if (read == LineRead::Failed)
            return HttpRun::Failed;
        const bool empty = read == LineRead::EmptyLine;
        HttpRun taken = HttpRun::Running;
        if (m_state == HttpState::WaitingForStatus)
            taken = takeStatusLine(line);
        else if (m_state == HttpState::RedirectHeaders)
            taken = takeRedirectHeader(line, empty);
        else
            takeResponseHeader(line, empty);
        if (taken != HttpRun::Running)
            return taken;
    }
    return HttpRun::Running;
}

HttpRun ZRT_HttpGet::takeStatusLine(const String& line)
{
    m_statusLine.setN(line.getValueSafe(), kMaxStatusLine);
    // The bound counts the header lines, not the status line before them.
    m_headerBytes = 0;
    const int status = statusCode();
    if (status == kStatusOk || status == kStatusPartialContent) {
        m_state = HttpState::Headers;
    } else if (status == kStatusMovedPermanently || status == kStatusFound) {
        m_redirectStatus = status;
        m_state = HttpState::RedirectHeaders;
    } else {
        fail(m_statusLine.getValueSafe());
        return HttpRun::Failed;
    }
    return HttpRun::Running;
}

HttpRun ZRT_HttpGet::takeRedirectHeader(const String& line, bool empty)
{
    if (empty) {
        fail("");
        return HttpRun::Failed;
    }
    if (!startsWithNoCase(line.getValueSafe(), "Location:"))
        return HttpRun::Running;
    const char* value = line.getValue() + std::strlen("Location:");
    while (isBlank(*value))
        ++value;
    const char* end = value + std::strlen(value);
    while (end > value && isBlank(end[-1]))
        --end;
    if (end == value)
        return HttpRun::Running;
    String target;
    target.setN(value, static_cast<size_t>(end - value));
    return followRedirect(target.getValue());
}

HttpRun ZRT_HttpGet::followRedirect(const char* target)
{
    // The download dialog has no deadline of its own to end a loop.
    if (m_redirects >= kMaxHttpRedirects) {
        fail("too many redirects");
        return HttpRun::Failed;
    }
    if (isHttpsUrl(m_url.getValueSafe()) && !isHttpsUrl(target)) {
        fail("insecure redirect refused");
        return HttpRun::Failed;
    }
    ++m_redirects;
    m_location = target;
    const String url = m_location;
    startRequest(url.getValue(), 0, "GET");
    return m_state == HttpState::Failed ? HttpRun::Failed : HttpRun::Running;
}

void ZRT_HttpGet::takeResponseHeader(const String& line, bool empty)
{
    if (empty) {
        m_state = HttpState::Body;
        return;
    }
    if (line.isEmpty())
        return;
    m_headers.append(line.getValue());
    m_headers.push_back('\0');
}

HttpRun ZRT_HttpGet::finishAtPeerEnd()
{
    switch (m_state) {
    case HttpState::WaitingForStatus:
        // Status 0: judging it is the caller's task.
        return HttpRun::Complete;
    case HttpState::RedirectHeaders:
    case HttpState::Headers:
        break;
    case HttpState::Body: {
        const char* announced = getHeader("Content-Length");
        const long long received = m_bodyTaken + m_connection->receivedBytes();
        const bool complete = announced != nullptr ? received >= std::strtoll(announced, nullptr, 10)
                                                   : !m_connection->closedAbnormally();
        if (complete)
            return HttpRun::Complete;
        break;
    }
    case HttpState::Failed:
        return HttpRun::Failed;
    }
    fail("connection closed before the reply was complete");
    return HttpRun::Failed;
}

int ZRT_HttpGet::bytesAvailable() const
{
    return m_state == HttpState::Body && m_connection != nullptr ? m_connection->receivedBytes() : 0;
}

int ZRT_HttpGet::getBytes(void* buffer, int n)
{
    if (m_state != HttpState::Body || m_connection == nullptr)
        return 0;
    const int taken = m_connection->takeReceived(buffer, n);
    m_bodyTaken += taken;
    return taken;
}

const char* ZRT_HttpGet::getHeader(const char* name) const
{
    if (name == nullptr || *name == '\0' || m_headers.empty())
        return nullptr;
    size_t nameLength = std::strlen(name);
    if (name[nameLength - 1] == ':')
        --nameLength;
    for (size_t at = 0; at < m_headers.size(); at = m_headers.find('\0', at) + 1) {
        const char* line = m_headers.c_str() + at;
        if (_strnicmp(line, name, nameLength) != 0 || line[nameLength] != ':')
            continue;
        const char* value = line + nameLength + 1;
        while (isBlank(*value))
            ++value;
        return value;
    }
    return nullptr;
}

int ZRT_HttpGet::statusCode() const
{
    const int blank = m_statusLine.findChar(' ');
    return blank >= 0 ? std::atoi(m_statusLine.getValue() + blank + 1) : 0;
}
