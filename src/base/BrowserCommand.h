#pragma once

#include "base/WideText.h"
#include "base/string/String.h"

// Opening a link with the web browser Windows has registered for http links,
// started directly instead of through the shell's "open" verb.

// A program and its arguments, both UTF-8, as parseBrowserCommand makes them.
struct ShellExec
{
    String program;
    String arguments;
};

// The registered command of the http browser: the default value of
// HKEY_CLASSES_ROOT "http\shell\open\command", at most 8192 UTF-16
// characters. False when there is none.
bool readRegisteredBrowserCommand(WideText& command);

// Splits the registered command into its program (quotes kept) and its
// argument template, and puts the URL in: in place of the first "%1", else
// appended in double quotes; a command of only a program gets the URL alone.
// The URL comes from outside (a plug-in, the clipboard) and must not add
// arguments or options to the browser's command line: only URLs starting
// with "http://", "https://" or "mailto:" (any case) are taken, and their
// double quotes, backslashes, bytes below 33 and DEL are written as "%XX".
// False, with both outputs empty, for anything else, a missing or empty
// command or one that does not convert to UTF-8.
bool parseBrowserCommand(const wchar_t* command, const char* url, String& program, String& arguments);

// Starts the program (without its quotes) with the command line "program
// arguments" from the current folder and does not wait for it. 1 when the
// process started, else 0.
int runBrowserCommand(const ShellExec& exec);
