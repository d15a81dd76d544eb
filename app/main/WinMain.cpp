#include "api/PlatformText.h"
#include "api/service/FrameworkStart.h"
#include "main/ApplicationGuid.h"

#include <objbase.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // COM stays initialised, single-threaded, for the whole run.
    const HRESULT com = CoInitialize(nullptr);

    startFrameworkApis(instance, kQuiboApplicationGuid, utf8FromWideText(commandLine).getValue());
    stopFrameworkApis();

    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
