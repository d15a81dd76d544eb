/*
 * Reads the files of a shell drop: how many there are, and one path converted to UTF-8. A null
 * handle, a negative or unknown index, or a name that does not convert gives 0 or false with the
 * path left empty.
 */
#include "entries/DropFiles.h"

#include <vector>

int dropFileCount(HDROP drop)
{
    if (!drop)
        return 0;
    // Index 0xFFFFFFFF asks DragQueryFileW for the file count instead of a name.
    return static_cast<int>(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
}

bool dropFilePath(HDROP drop, int index, String& path)
{
    path = "";
    if (!drop || index < 0)
        return false;
    // The length excludes the terminator; 0 means no such file.
    const UINT length = DragQueryFileW(drop, static_cast<UINT>(index), nullptr, 0);
    if (length == 0)
        return false;
    std::vector<wchar_t> wide(length + 1);
    // A copied length other than the queried one counts as failure.
    if (DragQueryFileW(drop, static_cast<UINT>(index), wide.data(), length + 1) != length)
        return false;
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the conversion instead of being
    // replaced; the terminator is excluded, so setN gets the exact byte length.
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(length),
                                          nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    std::vector<char> utf8(static_cast<size_t>(bytes) + 1);
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(length), utf8.data(), bytes,
                            nullptr, nullptr) != bytes)
        return false;
    path.setN(utf8.data(), static_cast<size_t>(bytes));
    return true;
}
