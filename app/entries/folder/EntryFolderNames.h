#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <cstdint>

// Names of entry folders and of the files inside them.

// Every byte other than ASCII letters, digits, '-', '_' and '.' becomes '%'
// and two upper-case hexadecimal digits (META values, FACETS.ACTIVE names).
String escapeFolderText(const char* text);
// Percent-decoding: '+' stays '+', a malformed escape is copied unchanged.
String unescapeFolderText(const char* text);
// escapeFolderText for a part of a file name: a trailing '.', which Windows
// would drop from the name, is written "%2E" as well.
String sanitizeFileNamePart(const char* name);

// "CLIP-%04d%02d%02d-%02d%02d%02d" of a local time.
String entryFolderBaseName(const SYSTEMTIME& localTime);
// The i-th alternative of a name (i >= 1): "%s-%d".
String numberedFolderName(const char* name, int number);
// The time of a folder named "CLIP-..." (the last component of the path),
// taken as local time of the zone (the current one when null), as UTC text
// "%04d-%02d-%02dT%02d:%02d:%02dZ"; false for a name that does not match.
bool parseEntryFolderTimeText(const char* folder, String& out, const TIME_ZONE_INFORMATION* zone = nullptr);

// "MAIN.%d.%d.%s" with the name sanitized.
String mainFileName(int slot, uint32_t type, const char* formatName);
// "FACET.%d.%s" with the name sanitized.
String facetFileName(int slot, const char* formatName);
// Parses "FACET.<digits>.<escaped name>"; false for any other name.
bool parseFacetFileName(const char* name, int* slot, String* formatName);
// "FACETV.%d." with the sanitized name and, from attempt 1 on, "-%d"; at
// most 255 bytes, shortened a whole escaped character at a time.
String facetvFileName(int index, const char* formatName, int attempt);
// A FACETV name as FACETS.ACTIVE may name it: "FACETV." and at least one
// more character, all ASCII letters, digits, '-', '.', '_' or '%' escapes.
bool isAcceptedFacetvName(const char* name);

inline constexpr int kMaxFacetSlots = 40;
