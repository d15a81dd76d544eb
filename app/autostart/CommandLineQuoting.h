#pragma once

#include <string>

// One argument of a Windows command line, quoted so that the system's
// parser (CommandLineToArgvW, the C run-time's) reads back exactly text:
// inside the quotes, backslashes stand for themselves unless they precede a
// double quote or the closing quote, where each must be doubled. Null gives
// an empty argument (""). Wide, because a command line is a UTF-16 text of
// the process it starts.
std::wstring quoteCommandLineArgument(const wchar_t* text);
