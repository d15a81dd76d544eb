#pragma once

// The key "multiuser" of section "quibo" of the shared settings file says
// where the settings live: -1 the key is absent (a fresh installation), 0
// all users share the shared file, 1 every user has a section of the shared
// file named after the user, 2 every user has a per-user file. The first
// start that loads -1, 0 or 1 moves the settings into the per-user file and
// makes it 2. Until the settings are loaded the value is 1, so that the
// per-user file is the settings file.
extern int g_multiuser;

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
