#pragma once

#include "base/IniFile.h"
#include "base/string/String.h"

#include <string>
#include <unordered_map>
#include <vector>

// The keys of one section from a single read of it (IniFile::readSection),
// each read as IniFile reads that key alone: the same value, cut where
// IniFile cuts it, or the default when the section lacks the key. For a
// reader of many keys, most of which may be missing: an older list that
// declares a thousand rules of a dozen keys then costs one read of the file
// instead of twelve thousand. Changes made to the file later are not seen.
class IniSectionValues
{
public:
    IniSectionValues(const IniFile& file, const char* section);

    // At most 8190 bytes, as IniFile::getString.
    String getString(const char* key, const char* def) const;
    // As IniFile::getInt.
    int getInt(const char* key, int def) const;

private:
    const String* find(const char* key) const;

    std::vector<IniKeyValue> m_values;
    // The position of each ASCII key, nearly all of them, by its folded
    // form; other keys are compared one by one as names are.
    std::unordered_map<std::string, size_t> m_ascii;
    std::vector<size_t> m_other;
};
