#pragma once

#include "base/string/String.h"

#include <string>
#include <unordered_set>
#include <vector>

// Folder names compared as the file system compares them (sameFolderName),
// found in about constant time: the start-up load asks it once for each of
// up to 1024 index names and once for each folder of the storage root, so a
// comparison with every name before would make the load of a large history
// cost the square of its entries. Entry folder names are ASCII, which is
// hashed by its upper-case form; other names, rare, are compared one by one.
class FolderNameSet
{
public:
    void add(const char* name);
    bool contains(const char* name) const;

private:
    static bool isAscii(const char* name);
    static std::string asciiUpper(const char* name);

    std::unordered_set<std::string> m_asciiUpper;
    std::vector<String> m_ascii;
    std::vector<String> m_other;
};
