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

}

bool httpsDownloadToFile(const char* url, const char* file, DWORD protocols, DWORD& status, bool& created)
{
    status = 0;
    created = false;
    const EncodedStr wideUrl(url);
    if (wideUrl.isEmpty())
        return false;
    URL_COMPONENTS parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wideUrl.wideOrDefault(L""), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTPS && parts.nScheme != INTERNET_SCHEME_HTTP))
        return false;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    if (parts.nScheme == INTERNET_SCHEME_HTTP && !isLoopbackHostName(host))
        return false;
    const DWORD requestFlags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);

    ScopedWinHttpHandle session(WinHttpOpen(L"Quibo Setup", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session || !WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols)))
        return false;
    ScopedWinHttpHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection)
        return false;
    ScopedWinHttpHandle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                                   WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, requestFlags));
    if (!request)
        return false;
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
        return false;
    DWORD code = 0;
    DWORD size = sizeof(code);
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX))
        return false;
    status = code;
    if (code != kHttpStatusOk)
        return true;
    return streamResponseToFile(request.get(), file, created);
}
