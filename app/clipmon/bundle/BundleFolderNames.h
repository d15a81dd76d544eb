#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <set>
#include <string>

// The folder names of one bundle being written. An entry keeps its own
// folder name when it has one that a manifest may list and that no earlier
// entry of the bundle took (in any case: the file system folds case); any
// other gets "CLIP-%04d%02d%02d-%02d%02d%02d-m%d" from the export time and its
// index in the exported list, so two entries never merge into one group.
class BundleFolderNames
{
public:
    explicit BundleFolderNames(const SYSTEMTIME& localExportTime) : m_time(localExportTime) {}

    // ownName: the entry's folder name (the last component of its folder),
    // null or empty for an entry without one.
    String folderFor(const char* ownName, int index);

private:
    bool take(const String& name);

    SYSTEMTIME m_time;
    std::set<std::string> m_taken;
};
