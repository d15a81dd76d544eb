/*
 * Implements the steps for choosing autostart for every user. The program file is checked for
 * protection, the user is asked, and the install helper writes the machine entry.
 * runStartupOperations runs these steps in order and removes the user's entry only when the
 * machine's entry is then active.
 */
#include "autostart/StartupModeOperations.h"

#include "autostart/AutostartHelperSwitch.h"
#include "autostart/AutostartProgramFile.h"
#include "autostart/ProgramFileProtection.h"
#include "base/string/String.h"
#include "clipui/MessageBoxSink.h"

namespace {

constexpr char kSetSystemQuestion[] =
    "Adding a system-wide autostart entry (HKLM) so Quibo runs at logon for every user on this PC requires admin "
    "rights.\r\n\r\nIf you continue, a small helper ('Quibo Install Helper') will run, and Windows will prompt you to "
    "approve it.\r\n\r\nContinue?";
constexpr char kSetSystemCaption[] = "Quibo - Confirm system-wide autostart";
constexpr char kOpenFolderRefusal[] =
    "Quibo can start for every user only when it is installed in a folder that only administrators can change, "
    "such as Program Files.";

}

AutostartMode ConfigSystemStartupOperations::queryMode()
{
    return queryAutostartMode();
}

void ConfigSystemStartupOperations::setSystemWide()
{
    // Nothing is done when the machine entry already starts the program.
    if (isAutostartEntryActive(HKEY_LOCAL_MACHINE))
        return;
    String programFile;
    if (!autostartProgramFile(programFile))
        return;
    // The helper writes whatever path it is given (its elevation prompt is
    // its only gate), so the path is judged here, before anyone is asked.
    if (!onlyAdministratorsCanChangeProgramFile(programFile.getValue())) {
        showMessageBox(m_owner, kOpenFolderRefusal, "Quibo", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!confirmAutostartHelper(m_owner, kSetSystemQuestion, kSetSystemCaption))
        return;
    runAutostartHelperSwitch(m_owner, kSetSystemAutostartSwitch, programFile.getValue());
}

void ConfigSystemStartupOperations::removeUser()
{
    removeUserAutostart();
}

AutostartMode runStartupOperations(StartupModeOperations& operations)
{
    if (operations.queryMode() == AutostartMode::ForEveryone)
        return AutostartMode::ForEveryone;
    operations.setSystemWide();
    // The mode is read after the attempt, because a refusal, a Cancel or a failed helper leaves
    // the mode as it was. In those cases the user's entry is kept, so the program still starts for
    // this user.
    const AutostartMode mode = operations.queryMode();
    if (mode == AutostartMode::ForEveryone)
        operations.removeUser();
    return mode;
}
