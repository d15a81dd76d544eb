/*
 * Reads the file paths of a shell drop handle and turns each into UTF-8 through LongPathName.
 */
#include "base/DropFiles.h"

#include "base/LongPathName.h"

#include <vector>

int dropFileCount(HDROP drop)
{
    if (!drop)
        return 0;
    return static_cast<int>(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
}

bool dropFilePath(HDROP drop, int index, String& path)
{
    path = "";
    if (!drop || index < 0)
        return false;
    // The length excludes the terminator, hence the length + 1 buffer; a second answer of another
    // length fails.
    const UINT length = DragQueryFileW(drop, static_cast<UINT>(index), nullptr, 0);
    if (length == 0)
        return false;
    std::vector<wchar_t> wide(length + 1);
    if (DragQueryFileW(drop, static_cast<UINT>(index), wide.data(), length + 1) != length)
        return false;
    // A path handed over by the system, perhaps with the long-path prefix.
    const LongPathName name(wide.data());
    if (!name.isValid())
        return false;
    path = name.utf8();
    return !path.isEmpty();
}
