#pragma once

// The per-thread write batch of IniFile.

#include "base/IniFile.h"

#include <vector>

// When this thread's batch belongs to file: looks the key up in its pending
// writes, newest first. True when a pending write decides the value; *value
// is then the pending value, or def when the key or its section is removed.
bool iniBatchLookup(const char* file, const char* section, const char* key, const char* def, const char** value);

// When this thread's batch belongs to file: appends the write and answers
// true; the file is not touched yet.
bool iniBatchAppend(const char* file, const char* section, const char* key, const char* value);
// The same for a removal of the keys of the section that filter picks.
bool iniBatchAppendKeyFilter(const char* file, const char* section, const IniKeyFilter& filter);

// When this thread's batch belongs to file: applies its pending writes to
// the section's keys and values as the end of the batch would.
void iniBatchOverlay(const char* file, const char* section, std::vector<IniKeyValue>& values);

bool iniBatchBegin(const char* file);
bool iniBatchEnd(const char* file);
