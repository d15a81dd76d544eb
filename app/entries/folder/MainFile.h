#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <cstdint>

class ClipboardEntry;

// Parses "MAIN.<slot>.<type>.<escaped format name>"; false for any other name.
bool parseMainFileName(const char* name, int* slot, uint32_t* type, String* formatName);
// The MAIN payload file of the entry's folder, for an entry whose MAIN file
// was written into a permanent or session-only folder.
bool findMainFile(ClipboardEntry& entry, String& path);
// The entry's MAIN payload file read whole into bytes. False when there is
// none (LoadNoFile) or it cannot be read (the read's load status).
bool readMainFile(ClipboardEntry& entry, MemBlock& bytes, uint32_t& loadStatus);
