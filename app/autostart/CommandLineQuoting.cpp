/*
 * Builds one quoted argument by counting each run of backslashes and writing it only once the
 * character that ends the run is known.
 */
#include "autostart/CommandLineQuoting.h"

std::wstring quoteCommandLineArgument(const wchar_t* text)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t* at = text != nullptr ? text : L""; *at != L'\0'; ++at) {
        if (*at == L'\\') {
            ++backslashes;
            continue;
        }
        if (*at == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        quoted += *at;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}
