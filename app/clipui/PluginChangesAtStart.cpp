/*
 * Settles the plug-in changes queued in the staging folder at start and reports what the install
 * helper left behind. settleQueuedList reads one pending list, drops malformed lines with a
 * warning, lets a per-list action decide for each valid line whether it stays, and then rewrites
 * or deletes the list. The removal and install actions delete or install files in the plug-in
 * folder. The helper's exit code becomes the failure text and pending state that
 * postStartupNotices turns into a notice, together with the other start-up notices and the
 * scheduled update checks.
 */
#include "clipui/PluginChangesAtStart.h"

#include "base/ConsoleLog.h"
#include "base/FileOperations.h"
#include "base/PtrList.h"
#include "base/SystemFolders.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/PluginChanges.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/updates/AppUpdateCheck.h"
#include "update/PendingLists.h"
#include "update/PluginFileName.h"
#include "update/StagingFiles.h"
#include "update/StagingTransactions.h"
#include "update/VerifiedInstall.h"

namespace {

// The helper's exit codes the pending notice tells apart.
enum HelperExit : int
{
    // Exit code 2 and any unlisted code fall to the general text in pluginHelperFailureText.
    HelperExitDone = 0,
    HelperExitBadRequest = 1,
    HelperExitFileInUse = 3,
    HelperExitNotStarted = 4,
};

// Shared by the install settling and canRecoverQueuedInstalls, so both give the same warning for a
// bad install line.
constexpr char kMalformedInstallWarning[] = "Ignoring malformed plugin-install entry: %s";

void warnPluginChange(const char* format, const char* subject)
{
    consoleLog(StringPrintf(format, subject).getValue(), CONSOLE_WARNING, kPluginLogCategory);
}

// Whether a queued line names a plug-in file. Every reader of a list drops
// one that does not, with the list's warning: the helper never tries it.
bool isQueuedPluginName(const char* name, const char* malformedWarning)
{
    if (isStageablePluginName(name))
        return true;
    // The malformed line is dropped from the rewritten list, so it is warned about only once.
    warnPluginChange(malformedWarning, name);
    return false;
}

// The queued lines of a list, false when it cannot be read.
bool readListLines(const String& listPath, AutoDeletePtrList<String>& lines)
{
    String text;
    // An unreadable list makes the caller leave the file untouched.
    if (!readQueuedList(listPath.getValue(), text))
        return false;
    splitUniqueLines(text.getValue(), lines);
    return true;
}

// Carries out each line of a list (an unreadable one is left alone): apply
// answers whether a line stays. The kept lines replace the list in one
// atomic step; a list with none left goes.
template <typename Apply>
void settleQueuedList(const String& listPath, const char* malformedWarning, Apply apply)
{
    AutoDeletePtrList<String> lines;
    if (!readListLines(listPath, lines))
        return;
    String kept;
    for (String* line : lines) {
        const char* name = line->getValueSafe();
        if (isQueuedPluginName(name, malformedWarning) && apply(name))
            kept = addQueuedLine(kept.getValue(), name);
    }
    // With lines A, a malformed one and B, where A is done and B must wait, kept holds only B and
    // replaces the list; when nothing waits, kept is empty and the list file is deleted.
    if (kept.isEmpty())
        deleteIfPresent(listPath.getValue());
    else
        writeListAtomically(listPath.getValue(), kept.getValue());
}

}

String pluginFolderPath(const char* folderName)
{
    String path;
    getCurrentDirectoryString(path);
    // With current directory "C:\app" and folder name "plugins" the result is "C:\app\plugins\"; a
    // directory already ending in a slash gets no second one.
    if (path.isEmpty() || (path.lastChar() != '\\' && path.lastChar() != '/'))
        path.cat("\\");
    path.cat(safeCStr(folderName));
    path.cat("\\");
    return path;
}

void applyPendingPluginRemovals(const char* stagingFolder, const char* pluginFolder)
{
    settleQueuedList(pendingRemovalListPath(stagingFolder), "Ignoring malformed plugin-removal entry: %s",
                     [&](const char* name) {
                         const String target = StringFromPieces(pluginFolder, name);
                         fileDelete(target.getValue());
                         // Existence decides, not the delete's result, so a file that was already
                         // gone also takes its line off the list.
                         if (!pathExists(target.getValue()))
                             return false;
                         warnPluginChange("Plugin removal deferred (file in use): %s", target.getValue());
                         return true;
                     });
}

void applyPendingPluginInstalls(const char* stagingFolder, const char* pluginFolder)
{
    settleQueuedList(pendingInstallListPath(stagingFolder), kMalformedInstallWarning, [&](const char* name) {
        // A transaction that cannot be recovered keeps its line and its staged files for a later
        // start.
        if (!recoverStagingTransaction(stagingFolder, name))
            return true;
        // A payload an older version left in the plug-in folder is verified
        // against the staged sidecar like any other.
        String payload = stagedPath(stagingFolder, name, kStagedPayloadSuffix);
        // The payload is sought in the staging folder first, then in the plug-in folder; when
        // neither has it, the line is dropped.
        if (!pathExists(payload.getValue())) {
            payload = stagedPath(pluginFolder, name, kStagedPayloadSuffix);
            if (!pathExists(payload.getValue()))
                return false;
        }
        const String sidecar = stagedPath(stagingFolder, name, kStagedSidecarSuffix);
        const String target = StringFromPieces(pluginFolder, name);
        // Any result other than Installed keeps the line and its staged files.
        if (installVerifiedFile(payload.getValue(), sidecar.getValue(), target.getValue(), nullptr, nullptr) !=
            InstallResult::Installed) {
            warnPluginChange("Plugin install deferred (rename failed): %s", target.getValue());
            return true;
        }
        // The staged files go only after a successful install.
        deleteIfPresent(payload.getValue());
        deleteIfPresent(sidecar.getValue());
        return false;
    });
}

void applyPendingPluginRemovals(const char* folderName)
{
    applyPendingPluginRemovals(pluginStagingFolder().getValue(), pluginFolderPath(folderName).getValue());
}

void applyPendingPluginInstalls(const char* folderName)
{
    applyPendingPluginInstalls(pluginStagingFolder().getValue(), pluginFolderPath(folderName).getValue());
}

bool canRecoverQueuedInstalls(const char* stagingFolder)
{
    AutoDeletePtrList<String> lines;
    if (!readListLines(pendingInstallListPath(stagingFolder), lines))
        return false;
    for (String* line : lines) {
        const char* name = line->getValueSafe();
        // The first failed recovery ends the check with false; malformed lines neither pass nor
        // fail it.
        if (isQueuedPluginName(name, kMalformedInstallWarning) && !recoverStagingTransaction(stagingFolder, name))
            return false;
    }
    return true;
}

bool canRecoverQueuedInstalls()
{
    return canRecoverQueuedInstalls(pluginStagingFolder().getValue());
}

const char* pluginHelperFailureText(int result, DWORD error)
{
    switch (result) {
    case HelperExitDone:
        // Success has no failure text.
        return "";
    case HelperExitFileInUse:
        return "A plugin file is still being used by another process. Close it, then click Retry. The changes are "
               "still queued.";
    case HelperExitNotStarted:
        // error matters only here: ERROR_CANCELLED selects the text about cancelled approval, and
        // any other error the text about the helper not starting.
        return error == ERROR_CANCELLED ? "Administrator approval was cancelled. The plugin changes are still queued."
                                        : "Quibo could not start its Install Helper. The plugin changes are still "
                                          "queued.";
    case HelperExitBadRequest:
        return "Quibo could not prepare a valid plugin change request. The changes are still queued.";
    default:
        return "Windows could not apply one or more plugin changes. The changes are still queued.";
    }
}

void notePluginHelperResult(int result, DWORD error)
{
    // The failure is recorded before the pending state is read again.
    if (result != HelperExitDone)
        setPluginChangeFailure(result, pluginHelperFailureText(result, error));
    const bool pending = hasPendingPluginChanges(pluginStagingFolder().getValue());
    setPluginChangesPending(pending);
    // The failure is cleared only when the helper succeeded and nothing is queued; a success that
    // leaves one line behind keeps the earlier failure.
    if (result == HelperExitDone && !pending)
        setPluginChangeFailure(PluginChangeOk, "");
}

// The ClipboardUI argument is not used.
void postStartupNotices(ClipboardUI*)
{
    postStartupWarnings();
    postUpdatedNotice();
    // Without pending changes no plug-in notice is posted; with them, a recorded failure shows its
    // text instead of the resume prompt.
    if (arePluginChangesPending()) {
        if (hasPluginChangeFailed())
            postNotice(kNoticePluginChanges, "Plugin change couldn't be completed", pluginChangeFailureText());
        else
            postNotice(kNoticePluginChanges, "Complete your plugin changes",
                       "A plugin change needs administrator rights. Click Resume to finish, or Cancel to discard.");
    }
    postOutdatedPluginsNotice();
    scheduleAppUpdateCheck();
    schedulePluginUpdateCheck();
}
