#pragma once

#include "base/IniFile.h"
#include "base/LongPathName.h"

#include <vector>

// One pending change to an INI section: a key set (value given), a key
// removed (null value), the keys a filter picks removed (filter given), or
// the whole section removed (null key, no filter).
struct IniSectionChange
{
    const char* key = nullptr;
    const char* value = nullptr;
    const IniKeyFilter* filter = nullptr;
};

// Applies the changes, in order, to the section with one read of the section
// and one write of it, through the system's section calls (IniSectionCalls):
// keys no change touches keep their order, a key that is set moves to the
// end, lines without "=" are dropped, and a section left without keys is
// removed. Changes that leave every key and value as they were (a key set
// to the value it holds stays in its place) write nothing. Where the system refuses the section, or leaves a larger section
// than its documentation promises incomplete, the file is read and replaced
// whole instead, in one step, keeping its encoding and every other byte.
// False when the section could not be written.
bool updateIniSection(const LongPathName& file, const char* section, const std::vector<IniSectionChange>& changes);

// The section's "key=value" lines as the batch reads them (the system's
// section read, or the file's own text where the system refuses or cuts the
// section), in file order and in UTF-8; lines whose text does not convert
// are left out. False when the file cannot be read.
bool readIniSectionLines(const LongPathName& file, const char* section, std::vector<IniKeyValue>& lines);
