#pragma once

#include "base/string/String.h"

#include <cstdint>

// The configuration store: every setting of the program and its plug-ins
// lives in one INI file, the canonical settings file. Writers never change it
// in place: an edit session copies it to a working copy ("%s.tmp" after it),
// writes go there, and the commit moves the copy over the canonical file in
// one replace with write-through. Readers read the working copy while a
// session is open, else the read override when one is set, else the
// canonical file. UI thread only.

// The canonical settings file; null gives the empty path, with which the
// store may not be used.
void setCanonicalConfigPath(const char* path);

// Opens the one edit session (its writes batched when batch is set). The
// session token, never 0; 0 when a session is open or the copy failed.
uint32_t beginConfigEdit(bool batch);
// 1 when written; 0 for a token other than the open session's (nothing is
// touched) or a failed write.
int writeConfigInt(uint32_t token, const char* section, const char* key, int value);
// A null text deletes the key.
int writeConfigString(uint32_t token, const char* section, const char* key, const char* text);
int deleteConfigSection(uint32_t token, const char* section);
// The working copy while a session is open, else null. Callers that write
// many keys write straight into it with IniFile between begin and commit.
const char* configWorkingCopyPath();
// 1 committed; 2 failed (the canonical file is as it was, the working copy
// is gone); 0 for a token other than the open session's. Ends the session.
int commitConfigEdit(uint32_t token);

// Reads with the fallback to where former built-in plug-ins kept their
// settings. readConfigString does nothing without a buffer or with a size
// below 1; a null default reads as "".
int readConfigInt(const char* section, const char* key, int def);
void readConfigString(const char* section, const char* key, char* buffer, int bufferSize, const char* def);

// "quibo" and "hotkeys" in any case; false for null.
bool isReservedSection(const char* name);

// Where the program's main section lives: a file (empty: the canonical
// file) and a section name ("quibo" by default). The settings load sets them
// for the multi-user modes.
void setMainSectionRouting(const char* file, const char* section);
void resetMainSectionRouting();
// An INI file that reads use instead of the canonical file while no session
// is open (null: none). Returns the previous override.
String setConfigReadOverride(const char* path);

// The token after previous: one more, and 1 after 4294967295, never 0.
uint32_t nextConfigToken(uint32_t previous);
