#include "clipui/ShellLauncher.h"

#include "base/InstalledSeam.h"
#include "base/ShellFunctions.h"
#include "base/string/EncodedStr.h"

namespace {

const char* nullWhenEmpty(const String& text)
{
    return text.isEmpty() ? nullptr : text.getValue();
}

class SystemShellLauncher : public ShellLauncher
{
public:
    INT_PTR launch(HWND owner, const ShellLaunch& launch) override
    {
        const char* verb = nullWhenEmpty(launch.verb);
        const char* arguments = nullWhenEmpty(launch.arguments);
        const char* folder = nullWhenEmpty(launch.folder);
        if (!launch.targetIsLink)
            return shellExecute(owner, verb, launch.target.getValueSafe(), arguments, folder, launch.show,
                                launch.process);
        // A link is no path: it goes to the shell as it is, only widened.
        const EncodedStr wide(launch.target.getValueSafe());
        return shellExecuteWide(owner, verb, wide.wideOrDefault(L""), arguments, folder, launch.show, launch.process);
    }

    bool readBrowserCommand(WideText& command) override { return readRegisteredBrowserCommand(command); }

    int runBrowser(const ShellExec& exec) override { return runBrowserCommand(exec); }
};

SystemShellLauncher g_systemLauncher;
InstalledSeam<ShellLauncher> g_shellLauncherSeam(g_systemLauncher);

}

ShellLauncher& shellLauncher()
{
    return g_shellLauncherSeam.get();
}

ShellLauncher* setShellLauncher(ShellLauncher* launcher)
{
    return g_shellLauncherSeam.install(launcher);
}
