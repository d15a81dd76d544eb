#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "base/string/TextConverter.h"

// A string encoding converter (service type 'utf8'): converts between UTF-8
// and another encoding. Sizes are bytes with the terminator included; the
// conversion codes answer a positive byte count or one of the errors below.
class svc_stringConverter : public Dispatchable
{
public:
    enum : int
    {
        SUPPORTS_ENCODING = 0,
        TO_UTF8 = 1,
        TO_UTF8_SIZE = 2,
        FROM_UTF8 = 3,
        FROM_UTF8_SIZE = 4,
    };

    // Encodings.
    static constexpr FourCC OSNATIVE = kEncodingOsNative;
    static constexpr FourCC UTF16 = kEncodingUtf16;

    enum : int
    {
        ERROR_OTHER = kTextConversionFailed,
        ERROR_BUFFER_TOO_SMALL = -2,
        ERROR_INVALID_PARAMETER_VALUE = -3,
        ERROR_UNSUPPORTED_ENCODING = -4,
    };

    int supportsEncoding(FourCC encoding) { return dispatchCall(this, SUPPORTS_ENCODING, 0, encoding); }
    int toUtf8(FourCC encoding, const void* in, int inBytes, char* out, int outBytes)
    {
        return dispatchCall(this, TO_UTF8, 0, encoding, in, inBytes, out, outBytes);
    }
    int toUtf8Size(FourCC encoding, const void* in, int inBytes) { return dispatchCall(this, TO_UTF8_SIZE, 0, encoding, in, inBytes); }
    int fromUtf8(FourCC encoding, const char* in, int inBytes, void* out, int outBytes)
    {
        return dispatchCall(this, FROM_UTF8, 0, encoding, in, inBytes, out, outBytes);
    }
    int fromUtf8Size(FourCC encoding, const char* in, int inBytes)
    {
        return dispatchCall(this, FROM_UTF8_SIZE, 0, encoding, in, inBytes);
    }
};

using SvcStrCnv = svc_stringConverter;

// Maps the codes to virtual operations.
class svc_stringConverterX : public svc_stringConverter
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual int supportsEncoding(FourCC encoding) = 0;
    virtual int toUtf8(FourCC encoding, const void* in, int inBytes, char* out, int outBytes) = 0;
    virtual int toUtf8Size(FourCC encoding, const void* in, int inBytes) = 0;
    virtual int fromUtf8(FourCC encoding, const char* in, int inBytes, void* out, int outBytes) = 0;
    virtual int fromUtf8Size(FourCC encoding, const char* in, int inBytes) = 0;
};
