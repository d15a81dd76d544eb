/*
 * Converts text between UTF-8 and either UTF-16 or the ANSI code page, using the Win32
 * MultiByteToWideChar and WideCharToMultiByte calls. Each public method passes a sizeOnly flag to
 * one of two common routines, so measuring and converting follow the same steps. ANSI text always
 * goes through a UTF-16 stage held in a WideBuffer, except on code pages 437 and 20127, where it
 * is copied unchanged. When codePageFacts reports no valid UTF-8 code page, the UTF-16 and UTF-8
 * step is handed to another converter taken from a UTF-16 enumeration, and that converter is
 * released afterwards.
 */
#include "api/utf8/svc_str_win32_utf8.h"

#include "api/utf8/CodePageFacts.h"
#include "api/utf8/StringConverterEnum.h"
#include "base/Memory.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// Called right after a failed conversion call and reads that thread's last error; every error
// other than the two named ones becomes ERROR_OTHER.
int mapLastError()
{
    switch (GetLastError()) {
    case ERROR_INVALID_PARAMETER:
        return SvcStrCnv::ERROR_INVALID_PARAMETER_VALUE;
    case ERROR_INSUFFICIENT_BUFFER:
        return SvcStrCnv::ERROR_BUFFER_TOO_SMALL;
    default:
        return SvcStrCnv::ERROR_OTHER;
    }
}

// On the US code pages the native text is taken as it is.
bool nativeIsPlainAscii()
{
    const unsigned acp = codePageFacts().ansiCodePage();
    return acp == 437 || acp == 20127;
}

// The input must be terminated because inBytes is not passed in; "abc" needs 4 bytes, and the
// size-only mode never touches out.
int copyUnchanged(bool sizeOnly, const char* in, char* out, int outBytes)
{
    if (in == nullptr)
        return SvcStrCnv::ERROR_INVALID_PARAMETER_VALUE;
    const int needed = static_cast<int>(std::strlen(in)) + 1;
    if (sizeOnly)
        return needed;
    if (out == nullptr || needed > outBytes)
        return SvcStrCnv::ERROR_BUFFER_TOO_SMALL;
    std::memcpy(out, in, static_cast<size_t>(needed));
    return needed;
}

// A UTF-16 text made by a conversion, always terminated (the input may not
// have brought a terminator of its own).
class WideBuffer
{
public:
    WideBuffer() = default;
    ~WideBuffer() { memFree(m_text); }
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;

    // Frees any earlier text and allocates one unit more than asked, which is room for a
    // terminator.
    wchar_t* allocate(int units)
    {
        memFree(m_text);
        m_text = static_cast<wchar_t*>(memAlloc((static_cast<size_t>(units) + 1) * sizeof(wchar_t), true));
        return m_text;
    }
    const wchar_t* get() const { return m_text; }

private:
    wchar_t* m_text = nullptr;
};

// Converts multi-byte text of a code page to UTF-16; 1 on success, else a
// converter error.
int multiByteToWide(UINT codePage, const char* in, int inBytes, WideBuffer& wide)
{
    // The first call passes a null buffer and gets back only the number of UTF-16 units needed;
    // zero means failure.
    const int units = MultiByteToWideChar(codePage, 0, in, inBytes, nullptr, 0);
    if (units <= 0)
        return mapLastError();
    wchar_t* buffer = wide.allocate(units);
    if (buffer == nullptr)
        return SvcStrCnv::ERROR_OTHER;
    // Writes at most the measured units, leaving the extra unit from allocate unused.
    if (MultiByteToWideChar(codePage, 0, in, inBytes, buffer, units) <= 0)
        return mapLastError();
    return 1;
}

// For example, "ab" gives (2 + 1) * 2 = 6 bytes.
int wideBytesWithTerminator(const wchar_t* text)
{
    return static_cast<int>((std::wcslen(text) + 1) * sizeof(wchar_t));
}

}

int svc_str_win32_utf8::supportsEncoding(FourCC encoding)
{
    // OSNATIVE is always claimed. UTF-16 is claimed only when this converter can do the UTF-8 step
    // itself.
    if (encoding == OSNATIVE)
        return 1;
    if (encoding == UTF16)
        return codePageFacts().utf8CodePageValid() ? 1 : 0;
    return 0;
}

int svc_str_win32_utf8::toUtf8(FourCC encoding, const void* in, int inBytes, char* out, int outBytes)
{
    return toUtf8Common(false, encoding, in, inBytes, out, outBytes);
}

int svc_str_win32_utf8::toUtf8Size(FourCC encoding, const void* in, int inBytes)
{
    return toUtf8Common(true, encoding, in, inBytes, nullptr, 0);
}

int svc_str_win32_utf8::fromUtf8(FourCC encoding, const char* in, int inBytes, void* out, int outBytes)
{
    return fromUtf8Common(false, encoding, in, inBytes, out, outBytes);
}

int svc_str_win32_utf8::fromUtf8Size(FourCC encoding, const char* in, int inBytes)
{
    return fromUtf8Common(true, encoding, in, inBytes, nullptr, 0);
}

int svc_str_win32_utf8::toUtf8Common(bool sizeOnly, FourCC encoding, const void* in, int inBytes, char* out, int outBytes)
{
    // Read once and used by every branch below.
    const bool utf8Valid = codePageFacts().utf8CodePageValid();
    if (encoding == OSNATIVE && nativeIsPlainAscii())
        return copyUnchanged(sizeOnly, static_cast<const char*>(in), out, outBytes);

    WideBuffer converted;
    const wchar_t* wide = nullptr;
    if (encoding == OSNATIVE) {
        const int status = multiByteToWide(CP_ACP, static_cast<const char*>(in), inBytes, converted);
        if (status < 0)
            return status;
        wide = converted.get();
    } else if (encoding == UTF16) {
        wide = static_cast<const wchar_t*>(in);
        // A null UTF-16 input answers 0, not an error code.
        if (wide == nullptr)
            return 0;
    } else {
        return ERROR_UNSUPPORTED_ENCODING;
    }

    if (utf8Valid) {
        // A length of -1 makes Windows read up to the terminator and count it, so inBytes is
        // ignored for UTF-16 input.
        const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (sizeOnly)
            return needed != 0 ? needed : mapLastError();
        // Checked before writing, so a short buffer gets ERROR_BUFFER_TOO_SMALL and no partial
        // output.
        if (needed > outBytes)
            return ERROR_BUFFER_TOO_SMALL;
        const int written = WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, outBytes, nullptr, nullptr);
        return written >= 1 ? written : mapLastError();
    }
    // Without the UTF-8 code page, UTF-16 input is refused here; only widened ANSI text is handed
    // on.
    if (encoding == UTF16)
        return ERROR_UNSUPPORTED_ENCODING;

    StringConverterEnum others(UTF16);
    svc_stringConverter* other = others.getNext(1);
    if (other == nullptr)
        return ERROR_UNSUPPORTED_ENCODING;
    // The delegate receives a byte count that includes the terminator, as svc_stringConverter
    // sizes require.
    const int bytes = wideBytesWithTerminator(wide);
    const int result = sizeOnly ? other->toUtf8Size(UTF16, wide, bytes) : other->toUtf8(UTF16, wide, bytes, out, outBytes);
    others.release(other);
    return result;
}

int svc_str_win32_utf8::fromUtf8Common(bool sizeOnly, FourCC encoding, const char* in, int inBytes, void* out, int outBytes)
{
    const bool utf8Valid = codePageFacts().utf8CodePageValid();
    if (encoding == OSNATIVE && nativeIsPlainAscii())
        return copyUnchanged(sizeOnly, in, static_cast<char*>(out), outBytes);

    if (encoding == UTF16) {
        if (!utf8Valid)
            return ERROR_UNSUPPORTED_ENCODING;
        // outBytes / 2 turns bytes into UTF-16 units, and units * 2 turns the result back into
        // bytes; 3 units give 6.
        const int units = sizeOnly ? MultiByteToWideChar(CP_UTF8, 0, in, inBytes, nullptr, 0)
                                   : MultiByteToWideChar(CP_UTF8, 0, in, inBytes, static_cast<wchar_t*>(out), outBytes / 2);
        return units > 0 ? units * 2 : mapLastError();
    }
    if (encoding != OSNATIVE)
        return ERROR_UNSUPPORTED_ENCODING;

    // ANSI output takes two steps, UTF-8 to UTF-16 and then UTF-16 to the ANSI code page.
    WideBuffer wide;
    if (utf8Valid) {
        const int status = multiByteToWide(CP_UTF8, in, inBytes, wide);
        if (status < 0)
            return status;
    } else {
        StringConverterEnum others(UTF16);
        svc_stringConverter* other = others.getNext(1);
        if (other == nullptr)
            return ERROR_UNSUPPORTED_ENCODING;
        // The delegate is measured first. For 6 bytes, 6 / 2 + 1 = 4 units are allocated, and the
        // conversion writes at most 6 bytes.
        int status = other->fromUtf8Size(UTF16, in, inBytes);
        if (status > 0) {
            const int bytes = status;
            wchar_t* buffer = wide.allocate(bytes / 2 + 1);
            status = buffer != nullptr ? other->fromUtf8(UTF16, in, inBytes, buffer, bytes) : ERROR_OTHER;
        }
        others.release(other);
        // The delegate is released before returning. Any error, or a zero size, stops the
        // conversion here.
        if (status < 1)
            return status;
    }

    // Reads the widened text up to its terminator, so the count includes the terminator byte.
    const int bytes = sizeOnly ? WideCharToMultiByte(CP_ACP, 0, wide.get(), -1, nullptr, 0, nullptr, nullptr)
                               : WideCharToMultiByte(CP_ACP, 0, wide.get(), -1, static_cast<char*>(out), outBytes, nullptr, nullptr);
    return bytes >= 1 ? bytes : mapLastError();
}
