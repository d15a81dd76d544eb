#include "installhelper/HttpsDownload.h"

#include "base/FileOperations.h"
#include "base/MemBlock.h"
#include "base/ScopedHandles.h"
#include "base/ScopedWinHttp.h"
#include "base/Utf8FromWide.h"
#include "base/string/EncodedStr.h"
#include "update/ProductSite.h"

#include <winhttp.h>

#include <string>

namespace {

constexpr DWORD kBufferBytes = 64 * 1024;
// As many as WinHTTP follows by itself.
constexpr int kMaxRedirects = 10;

// The body's length as the reply announces it; false when it announces
// none (a body that ends with the connection).
bool announcedLength(HINTERNET request, DWORD& length)
{
    DWORD size = sizeof(length);
    return WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX) != FALSE;
}

// Copies the reply's body into the file in pieces of at most the buffer's
// size, then flushes it. A connection closed or reset in the body ends it
// as if it were whole (so Wine's WinHTTP does): a body short of its
// announced length is a failed download, not a smaller installer.
bool streamResponseToFile(HINTERNET request, const char* path, bool& created)
{
    DWORD announced = 0;
    const bool lengthKnown = announcedLength(request, announced);
    ULONGLONG received = 0;
    ScopedHandle file(fileCreate(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file)
        return false;
    created = true;
    MemBlock buffer(static_cast<int>(kBufferBytes));
    if (buffer.getMemory() == nullptr)
        return false;
    while (true) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available))
            return false;
        if (available == 0)
            return (!lengthKnown || received == announced) && FlushFileBuffers(file.get()) != FALSE;
        while (available > 0) {
            const DWORD piece = available < kBufferBytes ? available : kBufferBytes;
            DWORD read = 0;
            if (!WinHttpReadData(request, buffer.getMemory(), piece, &read) || read == 0)
                return false;
            DWORD written = 0;
            if (!WriteFile(file.get(), buffer.getMemory(), read, &written, nullptr) || written != read)
                return false;
            received += read;
            available -= read;
        }
    }
}

// Whether the URL's host is the loopback host by one of its names, the only
// host plain HTTP may reach: the tests' server, never a host on the network.
bool isLoopbackHostName(const std::wstring& host)
{
    String name;
    return utf8FromWide(host.c_str(), name) && isLoopbackHost(name.getValue());
}

// What a request needs of its URL.
struct UrlParts
{
    INTERNET_SCHEME scheme = INTERNET_SCHEME_HTTPS;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path; // with the query
};

// False for a URL WinHttpCrackUrl refuses or one of a scheme other than
// http and https.
bool splitUrl(const std::wstring& url, UrlParts& parts)
{
    URL_COMPONENTS cracked = {};
    cracked.dwStructSize = sizeof(cracked);
    cracked.dwHostNameLength = static_cast<DWORD>(-1);
    cracked.dwUrlPathLength = static_cast<DWORD>(-1);
    cracked.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &cracked) ||
        (cracked.nScheme != INTERNET_SCHEME_HTTPS && cracked.nScheme != INTERNET_SCHEME_HTTP))
        return false;
    parts.scheme = cracked.nScheme;
    parts.host.assign(cracked.lpszHostName, cracked.dwHostNameLength);
    parts.port = cracked.nPort;
    parts.path.assign(cracked.lpszUrlPath, cracked.dwUrlPathLength);
    parts.path.append(cracked.lpszExtraInfo, cracked.dwExtraInfoLength);
    return true;
}

bool isRedirect(DWORD status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The reply's Location; false when it has none.
bool locationOf(HINTERNET request, std::wstring& location)
{
    DWORD bytes = 0;
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                            &bytes, WINHTTP_NO_HEADER_INDEX) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0)
        return false;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &bytes,
                             WINHTTP_NO_HEADER_INDEX))
        return false;
    value.resize(bytes / sizeof(wchar_t));
    location = value;
    return !location.empty();
}

// The URL a Location names, read against the URL of the reply that gave
// it: one with a scheme (a colon before any "/", "?" or "#") as it is, one
// without ("//host/path"), a path from the root or one beside the current
// path. Only the plain-HTTP start follows redirects here, and it reaches
// only the tests' loopback server, which sends no other form: a query or a
// fragment alone is taken as a path beside the current one, and dot
// segments are left to the server.
std::wstring resolveLocation(const UrlParts& current, const std::wstring& location)
{
    const size_t colon = location.find(L':');
    if (colon != std::wstring::npos && colon < location.find_first_of(L"/?#"))
        return location;
    const std::wstring scheme = current.scheme == INTERNET_SCHEME_HTTPS ? L"https:" : L"http:";
    if (location.compare(0, 2, L"//") == 0)
        return scheme + location;
    const std::wstring origin = scheme + L"//" + current.host + L":" + std::to_wstring(current.port);
    if (location[0] == L'/')
        return origin + location;
    const std::wstring path = current.path.substr(0, current.path.find_first_of(L"?#"));
    const size_t slash = path.rfind(L'/');
    return origin + (slash == std::wstring::npos ? L"/" : path.substr(0, slash + 1)) + location;
}

// A request sent and its reply's headers received.
struct Exchange
{
    ScopedWinHttpHandle connection;
    ScopedWinHttpHandle request;
};

bool exchange(HINTERNET session, const UrlParts& url, Exchange& done)
{
    done.connection.reset(WinHttpConnect(session, url.host.c_str(), url.port, 0));
    if (!done.connection)
        return false;
    const DWORD flags = url.scheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    done.request.reset(WinHttpOpenRequest(done.connection.get(), L"GET", url.path.c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    return done.request &&
           WinHttpSendRequest(done.request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
           WinHttpReceiveResponse(done.request.get(), nullptr);
}

}

bool httpsDownloadToFile(const char* url, const char* file, DWORD protocols, DWORD& status, bool& created)
{
    status = 0;
    created = false;
    const EncodedStr wideUrl(url);
    UrlParts hop;
    if (wideUrl.isEmpty() || !splitUrl(wideUrl.wideOrDefault(L""), hop))
        return false;
    const bool plainStart = hop.scheme == INTERNET_SCHEME_HTTP;

    ScopedWinHttpHandle session(WinHttpOpen(L"Quibo Setup", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session || !WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols)))
        return false;
    // From HTTPS WinHTTP follows redirects itself and never to plain HTTP.
    // From plain HTTP every hop must stay on the loopback host by name,
    // which WinHTTP cannot be told, so those redirects are followed here.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (plainStart && !WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never)))
        return false;
    for (int redirects = 0;; ++redirects) {
        if (plainStart && !isLoopbackHostName(hop.host))
            return false;
        Exchange reply;
        if (!exchange(session.get(), hop, reply))
            return false;
        DWORD code = 0;
        DWORD size = sizeof(code);
        if (!WinHttpQueryHeaders(reply.request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX))
            return false;
        std::wstring location;
        if (plainStart && isRedirect(code) && locationOf(reply.request.get(), location)) {
            if (redirects == kMaxRedirects || !splitUrl(resolveLocation(hop, location), hop))
                return false;
            continue;
        }
        status = code;
        if (code != kHttpStatusOk)
            return true;
        return streamResponseToFile(reply.request.get(), file, created);
    }
}
