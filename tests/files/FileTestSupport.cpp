#include "FileTestSupport.h"

#include "fixtures/WideStrings.h"

std::string longPathUnder(const std::string& root, size_t length, const std::string& tail)
{
    std::string path = root;
    if (!path.empty() && path.back() != '\\')
        path += "\\";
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
    const DWORD start = GetTickCount();
    while (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}
