#include "api/service/FrameworkStart.h"
#include "base/string/String.h"
#include "main/ApplicationGuid.h"

#include <objbase.h>
#include <windows.h>

#include <vector>

namespace {

String utf8FromWide(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return String();
    std::vector<char> buffer(static_cast<size_t>(size));
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer.data(), size, nullptr, nullptr) != size)
        return String();
    return String(buffer.data());
}

}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // COM stays initialised, single-threaded, for the whole run.
    const HRESULT com = CoInitialize(nullptr);

    startFrameworkApis(instance, kQuiboApplicationGuid, utf8FromWide(commandLine).getValue());
    stopFrameworkApis();

    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
