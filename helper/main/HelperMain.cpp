#include "installhelper/InstallHelper.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The switches are read with the program's name in front, as the
    // system's parser counts them.
    return runInstallHelper(instance, GetCommandLineW());
}
