/*
 * Puts a question before the install helper's elevation prompt and runs one helper switch, showing
 * a message box for any failure other than a declined prompt.
 */
#include "autostart/AutostartHelperSwitch.h"

#include "autostart/InstallHelperLaunch.h"
#include "base/string/String.h"
#include "clipui/MessageBoxSink.h"

bool confirmAutostartHelper(HWND owner, const char* text, const char* caption)
{
    return showMessageBox(owner, text, caption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

bool runAutostartHelperSwitch(HWND owner, const char* helperSwitch, const char* argument)
{
    InstallHelperRun run;
    if (runInstallHelperSwitch(helperSwitch, argument, &run))
        return true;
    // The user said no to the elevation prompt: nothing went wrong.
    if (run.exitCode == InstallHelperNotStarted && run.error == ERROR_CANCELLED)
        return false;
    // The number shown is the helper's exit code, or InstallHelperNotStarted (4) when the helper
    // never ran.
    const String text =
        StringPrintf("Quibo could not change the autostart setting (install helper result %d).", run.exitCode);
    showMessageBox(owner, text.getValue(), "Quibo", MB_OK | MB_ICONERROR);
    return false;
}
