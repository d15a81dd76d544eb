#pragma once

#include "base/string/String.h"
#include "installhelper/PluginChangeError.h"
#include "update/PluginFileName.h"

#include <windows.h>

// "--apply-plugins": the plug-in changes the program queued in its staging
// folder but could not make itself, because standard users may not write
// the plug-in folder "plugins64" beside the helper. The removal list is
// carried out first (so an update that renames a plug-in frees the old file
// first), then the install list, each payload verified against its sidecar
// again. Each list keeps only the lines that failed; the staged files of
// the installs that succeeded go.
//
// The helper runs elevated in a folder the user can write, so it follows no
// link there: a staging folder that is a reparse point is refused, and
// lists, payloads and sidecars are opened as what they are, a reparse point
// refused (ERROR_STOPPED_ON_SYMLINK).

// HelperDone, HelperBadRequest (an unusable folder), HelperFailed (a change
// or a list failed) or HelperFileInUse (a plug-in file was in use); the
// first failure goes to error.
int applyQueuedPluginChanges(const char* stagingFolder, PluginChangeError& error);

// The helper's folder followed by "plugins64", without a trailing
// separator; false with the Windows error when the module path cannot be
// had or has no folder.
bool getHelperPluginDirectory(String& folder, DWORD& windowsError);
