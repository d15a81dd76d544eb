/*
 * Carries out the mode the user picked. ForEveryone goes through the startup-operations steps and
 * the install helper. ForMe and Off change the user's own Run value directly and then offer to
 * remove any machine entry.
 */
#include "autostart/AutostartModeChange.h"

#include "autostart/AutostartHelperSwitch.h"
#include "autostart/StartupModeOperations.h"

namespace {

constexpr char kRemoveSystemQuestion[] =
    "Removing the existing system-wide autostart entry (HKLM) requires admin rights.\r\n\r\nIf you continue, a small "
    "helper ('Quibo Install Helper') will run, and Windows will prompt you to approve it.\r\n\r\nContinue?";
constexpr char kRemoveSystemCaption[] = "Quibo - Confirm removal of system-wide autostart";

}

AutostartMode applyAutostartMode(AutostartMode mode, HWND owner)
{
    if (queryAutostartMode() == mode)
        return mode;
    if (mode == AutostartMode::ForEveryone) {
        ConfigSystemStartupOperations operations(owner);
        return runStartupOperations(operations);
    }
    if (mode == AutostartMode::ForMe)
        setUserAutostart();
    else
        removeUserAutostart();
    // A machine-wide entry would still start the program for this user too.
    if (isAutostartEntryActive(HKEY_LOCAL_MACHINE)
        && confirmAutostartHelper(owner, kRemoveSystemQuestion, kRemoveSystemCaption))
        runAutostartHelperSwitch(owner, kRemoveSystemAutostartSwitch, nullptr);
    // The mode is read again rather than assumed, since a Cancel or a failed helper leaves the
    // machine entry in place; Off with an active machine entry still gives ForEveryone.
    return queryAutostartMode();
}
