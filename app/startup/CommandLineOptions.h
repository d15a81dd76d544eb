#pragma once

// The switches of the program's command line, compared ignoring case:
// "-p" portable (data beside the program), "-restart" (wait for the
// instance this one replaces), "-utf8test" (the UTF-8 self-test) and
// "-no-webview2" (no embedded browser). Other arguments are left to the
// install-request parser.
struct CommandLineOptions
{
    int portable = 0;
    int restart = 0;
    int utf8test = 0;
    int noWebView2 = 0;
};

// The switches among the arguments of the process command line after the
// program name.
CommandLineOptions readCommandLineOptions();
