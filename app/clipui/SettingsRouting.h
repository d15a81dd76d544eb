#pragma once

#include "datafolder/SettingsFilePaths.h"

// g_multiuser, the routing this reads and converts, lives with the settings
// file paths it chooses between.

// The start's settings load through the routing: loads the settings and
// the history from where they live, converts the routing, and finishes a
// move of settings copied from an older location. Once per run.
void loadSettingsRouted();

// Saves the settings with the history index into the routed file and, in
// a multi-user mode, leaves the shared file holding the routing flag (and
// only the sections of other users that still wait there for their own
// conversion); in mode 0 the per-user file goes. Then the plug-in
// configuration pages are told. False when the save or the routing flag
// failed.
bool commitSettings();
