#pragma once

#include "base/string/String.h"

#include <windows.h>

// The first failure of a run of "--apply-plugins": the only one the user is
// shown (one message box); later ones only count in the exit code.

enum class PluginChangeKind : int
{
    None = 0,
    Removal = 1,        // a plug-in could not be removed
    Install = 2,        // a plug-in could not be installed
    ListUnreadable = 3, // a pending list could not be read
    ListNotWritten = 4, // a pending list could not be rewritten
    FolderUnusable = 5, // the plug-in folder or the staging folder cannot be used
};

// What one removal or install came to.
enum class PluginEntryResult : int
{
    Done = 0,
    Failed = 1,
    // The staged data is missing, unreadable, a link, or does not verify.
    NotVerified = 2,
    InUse = 3,
};

struct PluginChangeError
{
    PluginChangeKind kind = PluginChangeKind::None;
    int result = 0;
    DWORD windowsError = 0;
    String entry;  // the list line, the list's file name, or empty
    String path;   // the file or folder concerned

    bool isRecorded() const { return kind != PluginChangeKind::None; }
    // Keeps the first failure only; an error of 0 is kept as
    // ERROR_GEN_FAILURE, so the message never says "success".
    void record(PluginChangeKind failedKind, int failedResult, DWORD error, const char* failedEntry,
                const char* failedPath);
};

// The text of the failure's message box: what failed, the system's text of
// the Windows error, and that the change is still queued.
String pluginChangeFailureText(const PluginChangeError& error);

// Shows that text in a message box without owner, in the foreground, with
// the caption "Quibo Install Helper - Plugin change failed".
void showPluginChangeFailure(const PluginChangeError& error);
