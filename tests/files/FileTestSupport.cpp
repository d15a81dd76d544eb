#include "FileTestSupport.h"

std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string toUtf8(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(), n, nullptr, nullptr);
    return s;
}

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
