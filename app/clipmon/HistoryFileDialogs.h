#pragma once

#include "base/string/String.h"

#include <windows.h>

// The Save and Load dialogs of the history files. They are modal, so they go
// through a seam that tests replace (one test drives the real Save dialog by
// messages). UI thread only.

enum class HistoryFileDialogKind : int
{
    Save,
    Load,
};

// Shows the dialog owned by owner; true with the chosen path (UTF-8), false
// when the user cancelled or the dialog failed.
using HistoryFileDialog = bool (*)(HWND owner, HistoryFileDialogKind kind, String& path);
// Null puts the system's dialogs back.
void setHistoryFileDialog(HistoryFileDialog dialog);
bool chooseHistoryFile(HWND owner, HistoryFileDialogKind kind, String& path);
