#pragma once

#include "base/string/String.h"

#include <cstdint>

// Entries, facets and the host API name clipboard formats by text, since
// registered format numbers differ from one session to the next.

// The standard name ("CF_UNICODETEXT"); for a registered format (above
// 0xBFFF) its registered name; else "CF_0x%04X" with the number.
String clipboardFormatName(uint32_t number);

// 0 for a null or empty name; the number of a standard name (exact case);
// the number a "CF_0x%04X" name of an unnamed format below 0xC000 stands
// for; otherwise the number the system registers for the name (0 when that
// fails).
uint32_t clipboardFormatFromName(const char* name);

// The entry type code a main format of that name makes: 0 text, 1 bitmap,
// 2 file list, 4 any other (also for an empty name).
uint32_t entryTypeForFormatName(const char* name);
