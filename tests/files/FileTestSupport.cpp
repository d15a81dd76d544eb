/*
 * Builds long test paths and their "\\?\" wide form, and waits for a file to appear.
 */
#include "FileTestSupport.h"

#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

std::string longPathUnder(const std::string& root, size_t length, const std::string& tail)
{
    std::string path = root;
    if (!path.empty() && path.back() != '\\')
        path += "\\";
    // For root "C:\s", length 20 and tail "t": adding "segment\" twice gives 21 bytes before the
    // tail, so "C:\s\segment\segment\t" is returned.
    while (path.size() + tail.size() < length)
        path += "segment\\";
    return path + tail;
}

std::wstring prefixedWide(const std::string& absolutePath)
{
    return L"\\\\?\\" + toWide(absolutePath);
}

bool waitForFile(const std::string& path, DWORD timeoutMs)
{
    const std::wstring wide = toWide(path);
    return waitUntil([&] { return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs);
}
