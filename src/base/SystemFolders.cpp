/*
 * Fetches the current directory, the temp, Windows and app-data folders, module and process image
 * paths and the user name as UTF-8, from the wide Win32 calls. Wide results come from
 * querySystemText or a doubling loop and are passed through LongPathName by systemPathToString.
 * The variants that fill a caller's char buffer first build a String, then copy it out with
 * copyOut. copyOut leaves the buffer empty and sets ERROR_INSUFFICIENT_BUFFER when the text does
 * not fit. isUnicodeFileApiAvailable probes once whether CreateFileW is implemented and keeps the
 * answer in a static atomic, so later calls skip the probe.
 */
#include "base/SystemFolders.h"

#include "base/Assert.h"
#include "base/LongPathName.h"
#include "base/MemBlock.h"
#include "base/Utf8FromWide.h"
#include "base/WideText.h"
#include "base/string/StringFunctions.h"
#include "base/string/TextConverter.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>

namespace {

// The starting buffer size in characters for the queries whose buffer grows.
constexpr DWORD kFirstBufferChars = 256;

// Calls a function of the GetCurrentDirectoryW kind (buffer size in, needed
// size out) with a buffer that grows until the text fits.
template <typename QueryFn>
bool querySystemText(QueryFn query, WideText& out)
{
    DWORD chars = kFirstBufferChars;
    // At most eight attempts; each one sizes the buffer to what the previous call asked for.
    for (int attempt = 0; attempt < 8; ++attempt) {
        MemBlock buffer(static_cast<int>(chars * sizeof(wchar_t)));
        wchar_t* text = static_cast<wchar_t*>(buffer.getMemory());
        if (text == nullptr)
            return false;
        // These functions return 0 on failure. When the text fits they return its length without
        // the terminator; otherwise they return the size needed, terminator included.
        const DWORD result = query(text, chars);
        if (result == 0)
            return false;
        // With 256 characters, a 300-character path returns 301, which is not below 256. The next
        // attempt uses 302 characters and gets 300.
        if (result < chars) {
            out = WideText::fromWide(text, static_cast<int>(result));
            return !out.isNull();
        }
        chars = result + 1;
    }
    return false;
}

bool systemPathToString(const wchar_t* wide, String& out)
{
    // A path that LongPathName rejects leaves out untouched and returns false.
    LongPathName name(wide);
    if (!name.isValid())
        return false;
    out = name.utf8();
    return true;
}

int copyOut(const String& text, char* buffer, int size)
{
    const int length = text.len();
    // The text plus its terminator must fit; otherwise the buffer is emptied. A 10-byte path needs
    // a size of 11.
    if (length + 1 > size) {
        buffer[0] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.getValueSafe(), static_cast<size_t>(length) + 1);
    // Returns the length without the terminator.
    return length;
}

}

int widePathToUtf8(const wchar_t* wide, char* buffer, int size)
{
    // A null buffer returns 0 here, without an assertion.
    if (buffer == nullptr || size < 1)
        return 0;
    // Emptied first, so every failure leaves an empty string.
    buffer[0] = '\0';
    String path;
    if (!systemPathToString(wide, path))
        return 0;
    return copyOut(path, buffer, size);
}

int getCurrentDirectoryUtf8(char* str, int size)
{
    if (!KO_ASSERT(str != NULL) || size < 1)
        return 0;
    str[0] = '\0';
    String current;
    if (!getCurrentDirectoryString(current))
        return 0;
    return copyOut(current, str, size);
}

bool getCurrentDirectoryString(String& out)
{
    WideText current;
    return getCurrentDirectoryWide(current) && systemPathToString(current.get(), out);
}

bool getCurrentDirectoryWide(WideText& out)
{
    return querySystemText([](wchar_t* text, DWORD chars) { return GetCurrentDirectoryW(chars, text); }, out);
}

bool setCurrentDirectoryUtf8(const char* str)
{
    if (!KO_ASSERT(str != NULL))
        return false;
    EncodedStr wide(static_cast<const wchar_t*>(nullptr));
    // Only when there is no converter does it fall back to the ANSI call with the raw UTF-8 bytes;
    // any other conversion result goes to SetCurrentDirectoryW.
    if (wide.convertFromUTF8(kEncodingUtf16, String(str)) == EncodedStr::NO_CONVERTER)
        return SetCurrentDirectoryA(str) != FALSE;
    return SetCurrentDirectoryW(wide.wideOrDefault(L"")) != FALSE;
}

bool getTempDirString(String& out)
{
    WideText temp;
    if (!querySystemText([](wchar_t* text, DWORD chars) { return GetTempPathW(chars, text); }, temp))
        return false;
    return systemPathToString(temp.get(), out);
}

int getTempDirUtf8(int size, char* dst)
{
    if (!KO_ASSERT(dst != NULL) || size < 1)
        return 0;
    dst[0] = '\0';
    String temp;
    if (!getTempDirString(temp))
        return 0;
    return copyOut(temp, dst, size);
}

// The same as the other overload, with the arguments swapped.
int getTempDirUtf8(char* dst, int size)
{
    return getTempDirUtf8(size, dst);
}

bool getLocalAppDataDir(char* str, int size)
{
    if (!KO_ASSERT(str != NULL) || size < 1)
        return false;
    str[0] = '\0';
    // SHGetFolderPathW writes into a buffer of MAX_PATH characters.
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return false;
    return widePathToUtf8(folder, str, size) > 0;
}

bool getRoamingAppDataDir(String& out)
{
    wchar_t* folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
    bool ok = SUCCEEDED(result) && folder != nullptr && systemPathToString(folder, out);
    // The string is freed on every path, including failure, where it may still be null.
    CoTaskMemFree(folder);
    return ok;
}

bool getWindowsDirUtf8(String& out)
{
    WideText windows;
    // Each lambda adapts its function to the (buffer, size) order that querySystemText calls with.
    if (!querySystemText([](wchar_t* text, DWORD chars) { return static_cast<DWORD>(GetWindowsDirectoryW(text, chars)); }, windows))
        return false;
    return systemPathToString(windows.get(), out);
}

bool getModulePathWide(HMODULE module, EncodedStr& out)
{
    // GetModuleFileNameW cuts a name that does not fit and returns the
    // buffer's size, so a full buffer means: try a larger one.
    for (DWORD chars = kFirstBufferChars; chars <= 65536; chars *= 2) {
        MemBlock buffer(static_cast<int>(chars * sizeof(wchar_t)));
        wchar_t* text = static_cast<wchar_t*>(buffer.getMemory());
        if (text == nullptr)
            return false;
        const DWORD length = GetModuleFileNameW(module, text, chars);
        if (length == 0)
            return false;
        // Sizes run 256, 512 and so on up to 65536 characters; a length below the buffer size
        // means the name was not cut.
        if (length < chars) {
            LongPathName name(text);
            if (!name.isValid())
                return false;
            out = name.plain();
            // Success also needs out to hold a buffer after the assignment.
            return out.buffer() != nullptr;
        }
    }
    return false;
}

bool getModulePath(HMODULE module, String& out)
{
    EncodedStr wide(static_cast<const wchar_t*>(nullptr));
    if (!getModulePathWide(module, wide))
        return false;
    // The wide path is converted to UTF-8 only after the module name has passed LongPathName.
    return utf8FromWide(wide.wideOrDefault(L""), out);
}

int getModulePathBuffer(HMODULE module, char* str, int size)
{
    if (!KO_ASSERT(str != NULL) || size < 1)
        return 0;
    str[0] = '\0';
    String path;
    if (!getModulePath(module, path))
        return 0;
    return copyOut(path, str, size);
}

bool getProcessImagePath(HANDLE process, String& out)
{
    for (DWORD chars = kFirstBufferChars; chars <= 65536; chars *= 2) {
        MemBlock buffer(static_cast<int>(chars * sizeof(wchar_t)));
        wchar_t* text = static_cast<wchar_t*>(buffer.getMemory());
        if (text == nullptr)
            return false;
        // length carries the buffer size in and the written length out.
        DWORD length = chars;
        if (QueryFullProcessImageNameW(process, 0, text, &length))
            return systemPathToString(text, out);
        // Only a too-small buffer leads to another try at twice the size; any other error ends the
        // search.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return false;
    }
    return false;
}

bool getUserNameUtf8(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return false;
    buffer[0] = '\0';
    // The wide call is tried only when the probe found a working wide API; if it fails, the ANSI
    // call below runs instead.
    if (isUnicodeFileApiAvailable(kFileApiEncodingUtf16)) {
        // Room for a user name of up to 256 characters plus its terminator.
        wchar_t name[257] = {};
        DWORD chars = 257;
        String utf8;
        if (GetUserNameW(name, &chars) && utf8FromWide(name, utf8)) {
            // A name longer than size-1 bytes is cut, and the last byte is set explicitly so the
            // result is always terminated.
            strCopyN(buffer, utf8.getValueSafe(), static_cast<size_t>(size - 1));
            buffer[size - 1] = '\0';
            return true;
        }
    }
    char name[257] = {};
    DWORD chars = 257;
    if (!GetUserNameA(name, &chars))
        return false;
    strCopyN(buffer, name, static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
    return true;
}

int isUnicodeFileApiAvailable(unsigned encoding)
{
    // Any other encoding value gives 0 without probing.
    if (encoding != kFileApiEncodingNative && encoding != kFileApiEncodingUtf16)
        return 0;
    // 0 not probed yet, 1 available, 2 missing.
    static std::atomic<int> probed{0};
    int state = probed.load();
    if (state == 0) {
        // An invalid disposition makes an implemented CreateFileW fail with
        // "invalid parameter"; a stub answers "not implemented".
        HANDLE file = CreateFileW(L"", 0, 0, nullptr, 0, 0, nullptr);
        // The error is read right after the probe, before CloseHandle can change it.
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        // Any error other than ERROR_CALL_NOT_IMPLEMENTED counts as available. Threads that race
        // here only repeat the probe.
        state = error == ERROR_CALL_NOT_IMPLEMENTED ? 2 : 1;
        probed.store(state);
    }
    // Only state 1 reports the API as available.
    return state == 1 ? 1 : 0;
}
