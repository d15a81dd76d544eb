/*
 * Recognises plug-in install requests, either as link text or as a small request file, and
 * extracts a validated identifier into a zeroed 64-byte record. Every parse zeroes the record
 * first and leaves it zeroed on failure, so callers never see a partial identifier. The
 * command-line scan stops at the first argument that looks like a request, whether valid or not.
 * forwardInstallRequest hands an identifier to another window through WM_COPYDATA.
 */
#include "installrequest/InstallRequest.h"

#include "base/FileOperations.h"
#include "base/LongPathName.h"
#include "base/MemBlock.h"
#include "base/PathText.h"
#include "base/Utf8FromWide.h"
#include "base/string/StringFunctions.h"

#include <shellapi.h>

#include <cstring>

namespace {

constexpr char kUriPrefix[] = "quibo:install?v=1&manifest=";
// Length without the terminator, since sizeof counts it.
constexpr int kUriPrefixLength = sizeof(kUriPrefix) - 1;
constexpr int kRequestFileLimit = 4096;
constexpr int kRequestPathLimit = 260;
constexpr DWORD kHandOverTimeoutMs = 5000;
// Lower-case only, so an upper-case identifier is rejected rather than folded.
bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isRequestFilePath(const char* path)
{
    if (!LongPathName(path, kRequestPathLimit).isValid())
        return false;
    const char* extension = getExtension(path);
    return extension != nullptr && strEqualNoCase(extension, "quiboplugin");
}

}

bool isValidInstallRequestId(const char* identifier)
{
    if (identifier == nullptr || *identifier == '\0')
        return false;
    int length = 0;
    for (const char* p = identifier; *p != '\0'; ++p, ++length) {
        // Rejecting at the 64th character caps the identifier at 63, which leaves room for the
        // terminator in the record.
        if (length >= kInstallRequestSize - 1 || !isIdentifierChar(*p))
            return false;
    }
    return true;
}

bool parseInstallRequestUri(const char* text, int length, InstallRequestId identifier)
{
    std::memset(identifier, 0, kInstallRequestSize);
    if (text == nullptr)
        return false;
    // Drops a trailing newline, which a request file usually ends with. The text is read by
    // length, so it need not be terminated.
    while (length > 0 && isBlank(text[length - 1]))
        --length;
    // The prefix is compared ignoring case, and at least one identifier character must follow it.
    if (length < kUriPrefixLength + 1 || strCompareNoCaseN(text, kUriPrefix, kUriPrefixLength) != 0)
        return false;
    const int idLength = length - kUriPrefixLength;
    // 63 characters pass and 64 are refused, so the copy below always leaves the final byte zero.
    if (idLength >= kInstallRequestSize)
        return false;
    for (int i = 0; i < idLength; ++i) {
        if (!isIdentifierChar(text[kUriPrefixLength + i]))
            return false;
    }
    // The record was zeroed first, so it is terminated without an explicit write.
    std::memcpy(identifier, text + kUriPrefixLength, static_cast<size_t>(idLength));
    if (isValidInstallRequestId(identifier))
        return true;
    std::memset(identifier, 0, kInstallRequestSize);
    return false;
}

bool readInstallRequestFile(const char* path, InstallRequestId identifier)
{
    std::memset(identifier, 0, kInstallRequestSize);
    MemBlock bytes;
    if (!fileReadAll(path, bytes, kRequestFileLimit))
        return false;
    // Raw file bytes with their size, so parseInstallRequestUri needs no terminator.
    return parseInstallRequestUri(static_cast<const char*>(bytes.getMemory()), bytes.getSize(), identifier);
}

int parseCommandLineInstallRequest(InstallRequestId identifier)
{
    std::memset(identifier, 0, kInstallRequestSize);
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr)
        return 0;
    int result = 0;
    // Index 0 is the program name. The loop ends as soon as any argument gave a result, so an
    // invalid first request yields 2 without trying later arguments.
    for (int i = 1; i < count && result == 0; ++i) {
        String argument;
        if (!utf8FromWide(arguments[i], argument))
            continue;
        const char* text = argument.getValueSafe();
        if (strCompareNoCaseN(text, "quibo:", 6) == 0)
            result = parseInstallRequestUri(text, argument.len(), identifier) ? 1 : 2;
        else if (isRequestFilePath(text))
            result = readInstallRequestFile(text, identifier) ? 1 : 2;
    }
    // CommandLineToArgvW's array must be freed with LocalFree.
    LocalFree(arguments);
    return result;
}

bool forwardInstallRequest(HWND window, const char* identifier)
{
    if (!isValidInstallRequestId(identifier))
        return false;
    COPYDATASTRUCT data = {};
    data.dwData = kInstallRequestCopyDataTag;
    // The size includes the terminator, so the receiver gets a terminated string.
    data.cbData = static_cast<DWORD>(std::strlen(identifier) + 1);
    data.lpData = const_cast<char*>(identifier);
    DWORD_PTR answer = 0;
    const LRESULT delivered = SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                                  SMTO_ABORTIFHUNG | SMTO_BLOCK, kHandOverTimeoutMs, &answer);
    // Succeeds only when the message was delivered within the timeout and the receiver answered
    // non-zero.
    return delivered != 0 && answer != 0;
}
