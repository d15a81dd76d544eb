#include "api/service/FrameworkStart.h"
#include "base/WideText.h"
#include "main/ApplicationGuid.h"

#include <objbase.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // COM stays initialised, single-threaded, for the whole run.
    const HRESULT com = CoInitialize(nullptr);

    // The framework start stores the command line before its string-converter
    // service exists, so it is converted without the service.
    startFrameworkApis(instance, kQuiboApplicationGuid, WideText::fromWide(commandLine).utf8().getValue());
    stopFrameworkApis();

    if (SUCCEEDED(com))
        CoUninitialize();
    return 0;
}
