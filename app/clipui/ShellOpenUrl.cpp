#include "clipui/ShellOpenUrl.h"

#include "clipui/ShellLauncher.h"

bool shellOpenUrl(HWND owner, const char* text, const char* verb, HANDLE* process)
{
    if (process != nullptr)
        *process = nullptr;
    if (text == nullptr || *text == '\0')
        return false;
    ShellLaunch launch;
    if (verb != nullptr)
        launch.verb = verb;
    launch.target = text;
    launch.targetIsLink = true;
    launch.folder = ".";
    launch.show = SW_SHOWNORMAL;
    launch.process = process;
    return shellLauncher().launch(owner, launch) > 32;
}
