#pragma once

#include "base/string/String.h"

#include <cstdint>

class ClipboardEntry;

// Parses "MAIN.<slot>.<type>.<escaped format name>"; false for any other name.
bool parseMainFileName(const char* name, int* slot, uint32_t* type, String* formatName);
// The MAIN payload file of the entry's folder, for an entry whose MAIN file
// was written into a permanent or session-only folder.
bool findMainFile(ClipboardEntry& entry, String& path);
