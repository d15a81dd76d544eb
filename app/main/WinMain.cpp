#include "base/WideText.h"
#include "startup/Quibo.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    Quibo quibo;
    // The framework keeps the command line before its string converter
    // exists, so it is converted without the converter.
    return quibo.run(instance, WideText::fromWide(commandLine).utf8().getValue());
}
