#pragma once

// The key "multiuser" of section "quibo" of the shared settings file says
// where the settings live: -1 the key is absent (a fresh installation), 0
// all users share the shared file, 1 every user has a section of the shared
// file named after the user, 2 every user has a per-user file. The first
// start that loads -1, 0 or 1 moves the settings into the per-user file and
// makes it 2. Until the settings are loaded the value is 1, so that the
// per-user file is the settings file.
extern int g_multiuser;

// The settings files in the data folder: mode 0 the shared file
// "quibo.ini", mode 1 the per-user file "quibo_<user name>.ini", mode -1 the
// file of the current routing (the shared file while "multiuser" is 0, else
// the per-user file). Null for any other mode. Each path is computed once
// and stays valid for the run (it is computed again only when the base
// folder or the portable flag changes, which a run never does after
// start-up).
const char* getSettingsFilePath(int mode);

// The Windows user name in UTF-8, at most 255 bytes; the name of the
// per-user file and of a user's section in the shared file.
const char* settingsUserName();
