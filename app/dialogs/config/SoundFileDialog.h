#pragma once

#include "base/string/String.h"

#include <windows.h>

// The open-file dialog of the General page's capture sound. It is modal, so
// it goes through a seam that tests replace. UI thread only.

// Shows the dialog owned by owner, starting at startPath; true with the
// chosen file (UTF-8), false when the user cancelled or it failed.
using SoundFileDialog = bool (*)(HWND owner, const char* startPath, String& chosen);
// Null puts the system's dialog back.
void setSoundFileDialog(SoundFileDialog dialog);
bool chooseSoundFile(HWND owner, const char* startPath, String& chosen);
