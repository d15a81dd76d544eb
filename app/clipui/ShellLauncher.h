#pragma once

#include "base/BrowserCommand.h"
#include "base/WideText.h"
#include "base/string/String.h"

#include <windows.h>

// Everything the shell starts on the user's behalf (links, command lines of
// plug-ins, the browser registered for http links) goes through one
// launcher. The program's launcher calls the shell and CreateProcess; a test
// installs one that records what would have started, so that no browser
// opens during a test run. UI thread only.

// One start through the shell's ShellExecute.
struct ShellLaunch
{
    // Null for the default verb.
    String verb;
    // A link goes to the shell as it is; a program path goes through the
    // long-path form first.
    String target;
    bool targetIsLink = false;
    String arguments;
    // Null for none.
    String folder;
    int show = SW_SHOWNORMAL;
    // When set, the start keeps the new process's handle here, for the
    // caller to wait on and close: null when the start failed or the shell
    // started no process of its own (a running program took the target over).
    HANDLE* process = nullptr;
};

class ShellLauncher
{
public:
    virtual ~ShellLauncher() = default;
    // ShellExecute's result: above 32 when the shell started it.
    virtual INT_PTR launch(HWND owner, const ShellLaunch& launch) = 0;
    // The registered command of the http browser (readRegisteredBrowserCommand).
    virtual bool readBrowserCommand(WideText& command) = 0;
    // 1 when the browser started (runBrowserCommand).
    virtual int runBrowser(const ShellExec& exec) = 0;
};

ShellLauncher& shellLauncher();
// Installs the launcher every later start goes through; null puts the
// program's own back. Returns the one installed before (null for the
// program's own).
ShellLauncher* setShellLauncher(ShellLauncher* launcher);
