/*
 * Finishes queued plug-in changes through the elevated install helper after a restart. It first
 * checks that interrupted staging can be recovered, then asks the user.
 */
#include "startup/PluginChangeFinish.h"

#include "autostart/InstallHelperLaunch.h"
#include "base/ConsoleLog.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/PluginChangesAtStart.h"
#include "update/PendingLists.h"
#include "update/StagingFiles.h"

void finishPluginChangesElevated()
{
    // If the staging state cannot be recovered, the helper is not run. The changes stay marked
    // pending and a failure is recorded for the start-up notice.
    if (!canRecoverQueuedInstalls()) {
        setPluginChangesPending(true);
        setPluginChangeFailure(PluginChangeRecoveryFailed,
                               "Quibo could not recover an interrupted plugin change. The changes are still queued.");
        consoleLog("Could not recover an interrupted plugin staging transaction; the queued changes remain available "
                   "for retry",
                   CONSOLE_ERROR, kPluginLogCategory);
        return;
    }
    if (showMessageBox(nullptr,
                       "Quibo needs administrator rights to finish applying your plugin changes to this system-wide "
                       "install.\r\n\r\nIf you continue, Windows will prompt you to approve a small helper.\r\n\r\n"
                       "Continue?",
                       "Quibo - Finish plugin changes", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
        // A cancelled prompt keeps the pending mark only while changes are still queued.
        setPluginChangesPending(hasPendingPluginChanges());
        return;
    }
    DWORD error = 0;
    // The helper works on the staging folder. Its result and Windows error code go to
    // notePluginHelperResult, which updates the change state.
    const int result = runInstallHelperApplyPlugins(pluginStagingFolder().getValue(), &error);
    notePluginHelperResult(result, error);
}
