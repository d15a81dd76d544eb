#pragma once

#include "api/utf8/svc_stringConverter.h"

// The framework's converter between UTF-8 and the two encodings of the
// Windows API: UTF-16 and the system's ANSI code page. Where Windows lacks
// the UTF-8 code page it hands the UTF-16 step to another converter. It has
// no state and may be called from any thread.
class svc_str_win32_utf8 : public svc_stringConverterX
{
public:
    virtual ~svc_str_win32_utf8() = default;

    int supportsEncoding(FourCC encoding) override;
    int toUtf8(FourCC encoding, const void* in, int inBytes, char* out, int outBytes) override;
    int toUtf8Size(FourCC encoding, const void* in, int inBytes) override;
    int fromUtf8(FourCC encoding, const char* in, int inBytes, void* out, int outBytes) override;
    int fromUtf8Size(FourCC encoding, const char* in, int inBytes) override;

private:
    int toUtf8Common(bool sizeOnly, FourCC encoding, const void* in, int inBytes, char* out, int outBytes);
    int fromUtf8Common(bool sizeOnly, FourCC encoding, const char* in, int inBytes, void* out, int outBytes);
};
