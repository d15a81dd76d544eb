#include "clipui/ShellOpenUrl.h"

#include "base/ShellFunctions.h"
#include "base/string/EncodedStr.h"

bool shellOpenUrl(HWND owner, const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    // A URL is no path: it goes to the shell as it is, only widened.
    EncodedStr wide(text);
    return shellExecuteWide(owner, nullptr, wide.wideOrDefault(L""), nullptr, ".", 0) > 32;
}
