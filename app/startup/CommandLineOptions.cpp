/*
 * Reads the known switches from the process command line. CommandLineToArgvW splits the line, and
 * each argument is converted to UTF-8 before it is compared.
 */
#include "startup/CommandLineOptions.h"

#include "base/Utf8FromWide.h"
#include "base/string/StringFunctions.h"

#include <windows.h>
#include <shellapi.h>

CommandLineOptions readCommandLineOptions()
{
    CommandLineOptions options;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the line cannot be split, every switch stays 0.
    if (arguments == nullptr)
        return options;
    for (int i = 1; i < count; ++i) {
        String argument;
        // An argument that does not convert is skipped, not treated as an error.
        if (!utf8FromWide(arguments[i], argument))
            continue;
        const char* text = argument.getValueSafe();
        if (strEqualNoCase(text, "-p"))
            options.portable = 1;
        else if (strEqualNoCase(text, "-restart"))
            options.restart = 1;
        else if (strEqualNoCase(text, "-utf8test"))
            options.utf8test = 1;
        else if (strEqualNoCase(text, "-no-webview2"))
            options.noWebView2 = 1;
    }
    // The array from CommandLineToArgvW is released with LocalFree, as that API requires.
    LocalFree(arguments);
    return options;
}
