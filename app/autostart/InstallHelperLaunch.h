#pragma once

#include <windows.h>

// The install helper (quibo-install-helper.exe, beside the program file)
// does what needs administrator rights. It is started through the elevation
// prompt with the switches of one action and answers only through its exit
// code. UI thread only: the wait for it blocks the caller until it ends.

inline constexpr char kInstallHelperFileName[] = "quibo-install-helper.exe";

// The helper's exit codes, and the one its callers give when it could not
// start.
enum InstallHelperExit : int
{
    InstallHelperDone = 0,
    InstallHelperBadRequest = 1,
    InstallHelperFailed = 2,
    // A plug-in file is in use (only when applying plug-in changes).
    InstallHelperFileInUse = 3,
    InstallHelperNotStarted = 4,
};

// How one run of the helper ended: its exit code, and beside
// InstallHelperNotStarted the Windows error (ERROR_CANCELLED when the user
// declined the elevation prompt).
struct InstallHelperRun
{
    int exitCode = InstallHelperNotStarted;
    DWORD error = 0;
};

// Starts the helper with parameters (a UTF-16 command-line tail, or null for
// none), waits for it without a time-out and answers its exit code
// (InstallHelperBadRequest when that cannot be read), or
// InstallHelperNotStarted with error set: ERROR_FILE_NOT_FOUND when the
// program file cannot be had, ERROR_BAD_PATHNAME when it has no folder,
// ERROR_NO_UNICODE_TRANSLATION when the parameters do not convert, else the
// start's own error. error may be null.
int launchInstallHelper(const wchar_t* parameters, DWORD* error);

// Runs the helper with one switch and, when argument is given, the argument
// quoted after a blank; true when it exits with InstallHelperDone. An
// argument that does not convert to UTF-16 starts nothing (run then says
// InstallHelperNotStarted and ERROR_NO_UNICODE_TRANSLATION). run may be null.
bool runInstallHelperSwitch(const char* helperSwitch, const char* argument, InstallHelperRun* run = nullptr);

// Runs "--apply-plugins" with the staging folder; the exit code, or
// InstallHelperBadRequest without starting anything for a null, empty or
// unconvertible folder. error is 0 unless the start failed.
int runInstallHelperApplyPlugins(const char* stagingFolder, DWORD* error);

// Where the helper's start goes: the shell's ShellExecuteEx, or in tests a
// stand-in that declines or fails as a user or the system would. Same
// contract as shellExecuteWithProcess.
class InstallHelperStarter
{
public:
    virtual ~InstallHelperStarter() = default;
    virtual bool start(HWND owner, const char* verb, const char* file, const char* parameters, const char* folder,
                       int show, HANDLE* process) = 0;
};

// Null puts the shell's back; returns the one installed before (null for the
// shell's).
InstallHelperStarter* setInstallHelperStarter(InstallHelperStarter* starter);
