/*
 * Holds a text buffer with its FourCC encoding, byte size and ownership flag. Every change of
 * contents goes through replace, which frees the previous owned buffer and marks the new one
 * owned. UTF-16 text is copied by scanning to its terminator, other encodings by their byte size.
 * Conversions borrow a converter for one encoding from textConverterSource and give it back before
 * returning.
 */
#include "base/string/EncodedStr.h"

#include "base/Assert.h"
#include "base/Memory.h"
#include "base/string/TextConverter.h"

#include <cwchar>

// The buffer is wrapped as is, without a copy.
EncodedStr::EncodedStr(FourCC encoding, void* buffer, int size, int owned)
    : m_encoding(encoding), m_buffer(buffer), m_size(size), m_owned(owned)
{
}

EncodedStr::EncodedStr(const wchar_t* wide) : m_encoding(kEncodingUtf16)
{
    setWide(wide);
}

EncodedStr::EncodedStr(const char* utf8) : m_encoding(kEncodingUtf16)
{
    // With no converter for UTF-16, the object ends empty and the assertion check fails, since
    // that check passes only for kEncodingOsNative.
    convertFromUTF8(kEncodingUtf16, String(utf8));
}

EncodedStr::EncodedStr(const EncodedStr& other) : m_encoding(kEncodingUtf16)
{
    copyFrom(other);
}

void EncodedStr::copyFrom(const EncodedStr& other)
{
    // A UTF-16 or null source goes through setWide, which copies up to the terminator.
    if (other.m_encoding == kEncodingUtf16 || other.m_buffer == nullptr) {
        setWide(static_cast<const wchar_t*>(other.m_buffer));
        return;
    }
    // Text in another encoding is copied by its size: it holds no UTF-16
    // terminator to look for.
    void* copy = other.m_size > 0 ? memAlloc(static_cast<size_t>(other.m_size), false) : nullptr;
    if (copy != nullptr)
        memCopy(copy, other.m_buffer, static_cast<size_t>(other.m_size));
    replace(other.m_encoding, copy, copy != nullptr ? other.m_size : 0);
}

EncodedStr::~EncodedStr()
{
    if (m_owned)
        memFree(m_buffer);
}

EncodedStr& EncodedStr::operator=(const EncodedStr& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void EncodedStr::replace(FourCC encoding, void* buffer, int size)
{
    // Passing the current buffer keeps it alive; whatever is passed is then owned and freed with
    // the object.
    if (m_owned && m_buffer != buffer)
        memFree(m_buffer);
    m_encoding = encoding;
    m_buffer = buffer;
    m_size = size;
    m_owned = 1;
}

void EncodedStr::setWide(const wchar_t* wide)
{
    // Setting the current buffer again leaves the object unchanged.
    if (wide != nullptr && wide == m_buffer)
        return;
    if (wide == nullptr) {
        replace(kEncodingUtf16, nullptr, 0);
        return;
    }
    // The size counts bytes including the terminator: L"ab" gives 3 * 2 = 6.
    const int size = static_cast<int>((std::wcslen(wide) + 1) * sizeof(wchar_t));
    void* copy = memAlloc(static_cast<size_t>(size), false);
    if (copy != nullptr)
        memCopy(copy, wide, static_cast<size_t>(size));
    replace(kEncodingUtf16, copy, copy != nullptr ? size : 0);
}

int EncodedStr::convertFromUTF8(FourCC encodingType, const String& utf8)
{
    TextConverterSource* source = textConverterSource();
    TextConverter* converter = source != nullptr ? source->borrow(encodingType) : nullptr;
    if (converter == nullptr) {
        replace(encodingType, nullptr, 0);
        // Reported in the string-converter service's own terms.
        koAssertCheckWithText(
            encodingType == kEncodingOsNative,
            "EncodedStr::convertFromUTF8: non-OSNATIVE target requested with no string-converter service",
            "encodingType == SvcStrCnv::OSNATIVE", __FILE__, __LINE__);
        return NO_CONVERTER;
    }

    int result = 0;
    void* buffer = nullptr;
    // An empty text converts to no buffer and result 0, but the contents are still replaced with
    // that empty buffer in encodingType.
    if (!utf8.isEmpty()) {
        const char* text = utf8.getValue();
        // inBytes counts the terminator, so the converter sees it as part of the input.
        const int inBytes = utf8.len() + 1;
        const int needed = converter->fromUtf8Size(encodingType, text, inBytes);
        result = needed;
        if (needed > 0) {
            buffer = memAlloc(static_cast<size_t>(needed), true);
            KO_ASSERTX(buffer != NULL, "Malloc failed in string converter\n");
            result = buffer != nullptr ? converter->fromUtf8(encodingType, text, inBytes, buffer, needed)
                                       : kTextConversionFailed;
            // Any result below 1 discards the buffer; the code is still returned and the size is
            // recorded as 0.
            if (result < 1) {
                memFree(buffer);
                buffer = nullptr;
            }
        }
    }
    // The converter goes back before replace, on every path that borrowed one.
    source->giveBack(converter);

    replace(encodingType, buffer, result > 0 ? result : 0);
    return result;
}

int EncodedStr::toUtf8String(String& out) const
{
    TextConverterSource* source = textConverterSource();
    TextConverter* converter = source != nullptr ? source->borrow(m_encoding) : nullptr;
    if (converter == nullptr) {
        // Assigning null leaves out with no value.
        out = nullptr;
        return NO_CONVERTER;
    }
    // With nothing stored, out is left as it was.
    if (m_buffer == nullptr) {
        source->giveBack(converter);
        return 0;
    }

    int result = converter->toUtf8Size(m_encoding, m_buffer, m_size);
    if (result <= 0) {
        out = nullptr;
        result = 0;
    } else {
        const int needed = result;
        char* u8str = static_cast<char*>(memAlloc(static_cast<size_t>(needed), true));
        KO_ASSERTX(u8str != NULL, "Malloc failed in string converter\n");
        result = u8str != nullptr ? converter->toUtf8(m_encoding, m_buffer, m_size, u8str, needed)
                                  : kTextConversionFailed;
        // A non-negative result copies the converted text into out; the temporary buffer is freed
        // either way.
        if (result < 0)
            out = nullptr;
        else
            out = u8str;
        memFree(u8str);
    }
    source->giveBack(converter);
    return result;
}

const wchar_t* EncodedStr::wideOrDefault(const wchar_t* defaultText) const
{
    return m_buffer != nullptr ? static_cast<const wchar_t*>(m_buffer) : defaultText;
}

bool EncodedStr::isEmpty() const
{
    // The first code unit is read as UTF-16, so a null buffer or a leading zero unit counts as
    // empty.
    return m_buffer == nullptr || static_cast<const wchar_t*>(m_buffer)[0] == L'\0';
}

int EncodedStr::wideLength() const
{
    return m_buffer != nullptr ? static_cast<int>(std::wcslen(static_cast<const wchar_t*>(m_buffer))) : 0;
}
