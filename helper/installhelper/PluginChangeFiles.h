#pragma once

#include "base/ScopedHandles.h"
#include "base/string/String.h"
#include "installhelper/PluginChangeError.h"

#include <windows.h>

// The file steps of applying queued plug-in changes.

// Deletes a plug-in file: Done when it is gone or was not there; InUse for
// a sharing or lock violation, or access denied while another process holds
// it; Failed otherwise, with the Windows error.
PluginEntryResult removePluginFile(const char* path, DWORD& windowsError);

// Replaces the list at path with text atomically (bare line feeds), or
// deletes it when text is empty (a missing list is fine); false with the
// Windows error.
bool rewriteQueuedList(const char* path, const char* text, DWORD& windowsError);

// Deletes path through a handle on the file itself: a link is removed, and
// what it points at stays. True when it is gone or was not there.
bool deleteWithoutFollowing(const char* path);

// Opens the folder at path for the rest of the run (not shared for delete,
// so it cannot be renamed or replaced meanwhile) when it exists. False with
// ERROR_STOPPED_ON_SYMLINK for a reparse point, or the error of the open;
// true with no handle when the folder does not exist.
bool holdFolderWithoutFollowing(const char* path, ScopedHandle& folder, DWORD& windowsError);
