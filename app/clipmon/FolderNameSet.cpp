/*
 * Keeps folder names for case-insensitive lookup. ASCII names go into a hash set keyed by their
 * upper-case form, with duplicates dropped. Other names go into a list that is searched with
 * sameFolderName.
 */
#include "clipmon/FolderNameSet.h"

#include "clipmon/HistoryIndex.h"

#include <algorithm>

bool FolderNameSet::isAscii(const char* name)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        if (*p >= 0x80)
            return false;
    }
    return true;
}

std::string FolderNameSet::asciiUpper(const char* name)
{
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

void FolderNameSet::add(const char* name)
{
    if (name == nullptr)
        return;
    if (isAscii(name)) {
        // Only the first spelling of an ASCII name reaches m_ascii: "clip-a" added after "CLIP-A"
        // adds nothing, and contains still finds it through the hash set.
        if (m_asciiUpper.insert(asciiUpper(name)).second)
            m_ascii.emplace_back(name);
    } else {
        m_other.emplace_back(name);
    }
}

bool FolderNameSet::contains(const char* name) const
{
    if (name == nullptr)
        return false;
    const auto same = [name](const String& listed) { return sameFolderName(listed.getValue(), name); };
    // A name beyond ASCII may still equal an ASCII one ignoring case (the
    // system folds some letters into ASCII ones): it is compared with all.
    if (isAscii(name)) {
        if (m_asciiUpper.count(asciiUpper(name)) != 0)
            return true;
    } else if (std::any_of(m_ascii.begin(), m_ascii.end(), same)) {
        return true;
    }
    // Whatever the query, the non-ASCII names are compared one by one last.
    return std::any_of(m_other.begin(), m_other.end(), same);
}
