/*
 * Runs the Updates page of the configuration dialog. Four checkboxes mirror integer flags in the
 * configuration working copy. A status line and two buttons follow the shared update state.
 * showStatus reads appUpdateState and the auto-check box afresh each time. It runs when the page
 * opens, on every timer tick while the page exists, after Check now, and when the auto-check box
 * changes. A box click writes 1 or 0 into the working copy and marks the configuration changed.
 * The timer started at WM_INITDIALOG is killed at WM_DESTROY.
 */
#include "dialogs/config/BuiltInPages.h"

#include "clipui/ConfigDialogSeam.h"
#include "clipui/ProgramVersion.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "clipui/updates/AppUpdateState.h"
#include "dialogs/config/ConfigDialogIds.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PluginManagementCalls.h"
#include "dialogs/config/UpdatesPage.h"

namespace {

struct UpdateCheckbox
{
    int id;
    // The int flag in the working copy that this box mirrors.
    int ConfigWorkingCopy::*member;
};

constexpr UpdateCheckbox kUpdateCheckboxes[] = {
    {kAutoCheckCheck, &ConfigWorkingCopy::appupdate_enabled},
    {kPluginChecksCheck, &ConfigWorkingCopy::pluginupdate_enabled},
    {kBetasCheck, &ConfigWorkingCopy::appupdate_getbetas},
    {kNotifyFeaturesCheck, &ConfigWorkingCopy::appupdate_notifyfeatures},
};

void showStatus(HWND page)
{
    const AppUpdateState& state = appUpdateState();
    setItemText(page, kInstalledVersionText, StringPrintf("Installed version: %s", kProgramVersionText).getValueSafe());
    // Reads the box, not the saved setting, so the status line follows a tick right away.
    const bool autoChecks = isTicked(page, kAutoCheckCheck);
    setItemText(page, kUpdateStatusText, updateStatusText(state, autoChecks).getValueSafe());
    // Install now is usable only while an update is known, and Check now is usable only while no
    // check runs.
    enableItems(page, {kInstallNowButton}, state.updateAvailable);
    enableItems(page, {kCheckNowButton}, !state.checkRunning);
}

void checkNow(HWND page)
{
    // Betas follow the working copy, so a beta tick that has not been applied yet already counts.
    startAppUpdateCheck(true, configWorkingCopy().appupdate_getbetas != 0);
    startPluginUpdateCheck(kPluginCheckFromConfig);
    showStatus(page);
}

bool onUpdatesCommand(HWND page, int id)
{
    for (const UpdateCheckbox& box : kUpdateCheckboxes) {
        if (box.id != id)
            continue;
        configWorkingCopy().*box.member = isTicked(page, id) ? 1 : 0;
        markConfigChanged();
        // Only the auto-check box changes what the status line says.
        if (id == kAutoCheckCheck)
            showStatus(page);
        return true;
    }
    switch (id) {
    case kCheckNowButton:
        checkNow(page);
        return true;
    case kInstallNowButton:
        downloadAndRunAppUpdate();
        return true;
    case kShowWhatsNewButton:
        openWhatsNewPage();
        return true;
    default:
        return false;
    }
}

}

String updateStatusText(const AppUpdateState& state, bool autoChecks)
{
    // The checks run in a fixed order. A running check hides everything else, and an available
    // update shows even with automatic checks off. The up-to-date wording needs the box ticked.
    if (state.checkRunning)
        return String("Checking for updates...");
    if (state.updateAvailable)
        return StringPrintf("Version %s is available.", state.availableVersion.getValueSafe());
    if (!autoChecks)
        return String("Automatic update checks are off.");
    // Only a reply of this run tells that the program is up to date: a
    // failed check counts as done for the daily schedule, not as an answer.
    switch (state.lastCheck) {
    case AppUpdateCheckOutcome::Answered:
        return String("Quibo is up to date.");
    case AppUpdateCheckOutcome::Failed:
        return String("The last update check failed.");
    default:
        return String("Quibo has not checked for updates yet.");
    }
}

INT_PTR CALLBACK updatesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const UpdateCheckbox& box : kUpdateCheckboxes)
            tick(page, box.id, configWorkingCopy().*box.member != 0);
        showStatus(page);
        SetTimer(page, kUpdateStatusTimer, kUpdateStatusPeriodMs, nullptr);
        // Returning FALSE keeps Windows from setting the default focus.
        return FALSE;
    case WM_TIMER:
        // Timers with other ids are not this page's and are left unhandled.
        if (wParam != kUpdateStatusTimer)
            return FALSE;
        showStatus(page);
        return TRUE;
    case WM_COMMAND:
        return onUpdatesCommand(page, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_DESTROY:
        KillTimer(page, kUpdateStatusTimer);
        return FALSE;
    default:
        return FALSE;
    }
}
