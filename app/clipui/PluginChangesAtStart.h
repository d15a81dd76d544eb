#pragma once

#include "base/string/String.h"

#include <windows.h>

// Settling the queued plug-in changes at start, before any plug-in loads:
// removals and installs are carried out when the program may write the
// plug-in folder; otherwise they wait for the install helper. Lines that
// cannot be carried out stay on their list (rewritten atomically, deleted
// when empty) with their staged files; everything applied leaves no trace.
// UI thread only.

// The current directory with its separator, the folder name and a separator.
String pluginFolderPath(const char* folderName);

// With the staging folder and the plug-in folder (both ending with their
// separator): deletes the plug-ins on the removal list; installs the
// verified payloads on the install list.
void applyPendingPluginRemovals(const char* stagingFolder, const char* pluginFolder);
void applyPendingPluginInstalls(const char* stagingFolder, const char* pluginFolder);
// The program's: its data folder and the plug-in folder of that name.
void applyPendingPluginRemovals(const char* folderName);
void applyPendingPluginInstalls(const char* folderName);

// Every transaction of a name on the install list could be recovered (a
// line that is no plug-in file name is skipped with the warning the
// install at start gives it); false when the list cannot be read.
bool canRecoverQueuedInstalls(const char* stagingFolder);
bool canRecoverQueuedInstalls();

// What the pending notice says after the install helper answered result
// (its exit code; error: why it could not be started).
const char* pluginHelperFailureText(int result, DWORD error);
// Records the helper's answer in the change state: failure code and text
// for a non-zero result, pending while anything is still queued.
void notePluginHelperResult(int result, DWORD error);

class ClipboardUI;

// The start-up notices: the shell's warnings and the "updated" notice, the
// pending or failed plug-in changes, the outdated plug-ins; then the
// periodic update checks are scheduled.
void postStartupNotices(ClipboardUI* ui);
