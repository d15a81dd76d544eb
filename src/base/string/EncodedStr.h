#pragma once

#include "base/FourCC.h"
#include "base/string/String.h"

// A byte buffer tagged with the encoding of the text in it: UTF-16 ('u-16')
// for the wide Windows functions or the system's ANSI code page ('natv').
// It is where the program converts between its UTF-8 text and those
// encodings, always through the string-converter service (reached through
// the source of base/string/TextConverter.h), so that the conversion lives in
// one place.
class EncodedStr
{
public:
    // Wraps a buffer; with owned 1 it is freed with the object (it must then
    // come from the framework allocator).
    EncodedStr(FourCC encoding, void* buffer, int size, int owned);
    // An owned copy of a UTF-16 text.
    explicit EncodedStr(const wchar_t* wide);
    // The UTF-16 form of a UTF-8 text (null taken as empty).
    explicit EncodedStr(const char* utf8);
    EncodedStr(const EncodedStr& other);
    ~EncodedStr();

    // Takes an owned copy of other's UTF-16 text.
    EncodedStr& operator=(const EncodedStr& other);

    // Replaces the contents by the text converted to encodingType. Answers the
    // converted size in bytes, 0 for an empty text, a negative converter
    // error, or -5 when there is no converter for the encoding.
    int convertFromUTF8(FourCC encodingType, const String& utf8);
    // Converts the contents to UTF-8 into out; answers its size, 0 when there
    // is nothing to convert, a negative converter error, or -5 without a
    // converter.
    int toUtf8String(String& out) const;

    FourCC encoding() const { return m_encoding; }
    void* buffer() const { return m_buffer; }
    int size() const { return m_size; }
    const wchar_t* wideOrDefault(const wchar_t* defaultText) const;
    bool isEmpty() const;
    // UTF-16 code units before the terminator.
    int wideLength() const;

    static constexpr int NO_CONVERTER = -5;

private:
    void copyFrom(const EncodedStr& other);
    void setWide(const wchar_t* wide);
    void replace(FourCC encoding, void* buffer, int size);

    FourCC m_encoding;
    void* m_buffer = nullptr;
    int m_size = 0;
    int m_owned = 1;
};
