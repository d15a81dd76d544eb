#pragma once

#include "base/FourCC.h"

// EncodedStr converts between UTF-8 and other encodings through the
// string-converter services, which live above the base library in the
// service registry. The framework's start installs the source through which
// EncodedStr reaches them; without one, or when no service supports an
// encoding, there is no converter.

// The encodings the framework converts to: UTF-16 for the wide Windows
// functions and the system's ANSI code page for the few ANSI fallbacks.
inline constexpr FourCC kEncodingUtf16 = makeFourCC("u-16");
inline constexpr FourCC kEncodingOsNative = makeFourCC("natv");

// A converter's answer for a conversion that failed for a reason it does not
// name.
inline constexpr int kTextConversionFailed = -1;

// One converter: sizes are bytes with the terminator included; a conversion
// answers a positive byte count or a negative error.
class TextConverter
{
public:
    virtual int toUtf8(FourCC encoding, const void* in, int inBytes, char* out, int outBytes) = 0;
    virtual int toUtf8Size(FourCC encoding, const void* in, int inBytes) = 0;
    virtual int fromUtf8(FourCC encoding, const char* in, int inBytes, void* out, int outBytes) = 0;
    virtual int fromUtf8Size(FourCC encoding, const char* in, int inBytes) = 0;

protected:
    ~TextConverter() = default;
};

class TextConverterSource
{
public:
    // A converter that supports the encoding, held until it is given back;
    // null when there is none.
    virtual TextConverter* borrow(FourCC encoding) = 0;
    virtual void giveBack(TextConverter* converter) = 0;

protected:
    ~TextConverterSource() = default;
};

void setTextConverterSource(TextConverterSource* source);
TextConverterSource* textConverterSource();
