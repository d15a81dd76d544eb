#include "cliphost/HostCall.h"

int copyTextToBuffer(char* out, int length, const char* text)
{
    if (out == nullptr || length < 1)
        return 0;
    if (text == nullptr)
        text = "";
    size_t count = strnlen(text, static_cast<size_t>(length - 1));
    // A cut inside a character would hand the plug-in invalid UTF-8.
    if (text[count] != '\0') {
        while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
            --count;
    }
    std::memmove(out, text, count);
    out[count] = '\0';
    return static_cast<int>(count);
}
