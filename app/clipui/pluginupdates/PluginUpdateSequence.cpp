/*
 * Installs the results of the last plug-in update check one at a time, driven by download
 * completions. startSequence resets the single global g_sequence and calls installNext, which
 * starts the download for the current result and returns. Each completion (onDownloadDone) counts
 * the result as staged or failed, advances the index and calls installNext again. Once the index
 * passes the last result, finishSequence puts the state back to idle, clears the results after any
 * success, and then either reports to the welcome flow or asks to restart. Because the state is
 * one global, only one sequence can run at a time.
 */
#include "clipui/pluginupdates/PluginUpdateSequence.h"

#include "base/ConsoleLog.h"
#include "base/string/String.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "clipui/RestartApplication.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "clipui/welcome/PluginInstallCalls.h"
#include "clipui/welcome/WelcomeFlow.h"
#include "update/AsciiText.h"

#include <string>
#include <vector>

namespace {

constexpr char kSequenceLogCategory[] = "quibo";
// An index of -1 means no sequence is running; isPluginUpdateSequenceRunning tests for index >= 0.
constexpr int kSequenceIdle = -1;

// One sequence per process, driven by the downloads' completions.
struct SequenceState
{
    // Position in the results of the update being installed; it runs from 0 up to the result
    // count.
    int index = kSequenceIdle;
    // Taken once at the start; it is used only for the welcome dialog's progress.
    int total = 0;
    int succeeded = 0;
    int failed = 0;
    // The sequence serves the welcome dialog, which is told the outcome.
    bool welcome = false;
};

SequenceState g_sequence;

// Any one of three operations blocks a new start: a sequence already running, a check that is
// running, or a download still in flight.
bool isOtherPluginOperationRunning()
{
    const PluginInstallCalls& calls = pluginInstallCalls();
    return isPluginUpdateSequenceRunning() || calls.checkRunning() || calls.downloadInFlight();
}

// Null when idle (index -1), past the last result, or when there are no results. This ends
// installNext's loop and makes onDownloadDone ignore completions outside a sequence.
const PluginUpdateResult* currentResult()
{
    const PluginInstallCalls& calls = pluginInstallCalls();
    if (g_sequence.index < 0 || g_sequence.index >= calls.resultCount() || calls.results() == nullptr)
        return nullptr;
    return &calls.results()[g_sequence.index];
}

std::vector<String> installedPluginFileNames()
{
    std::vector<String> names;
    for (const std::string& name : pluginInstallCalls().loadedFileNames())
        names.emplace_back(name.c_str());
    return names;
}

// For example, succeeded 2 and failed 1 gives "2 plugin updates downloaded (1 could not be
// installed). Restart Quibo now to finish installing?", and Yes restarts.
void askToRestart(int succeeded, int failed)
{
    const String notInstalled = failed > 0 ? StringPrintf(" (%d could not be installed)", failed) : String("");
    const String text = StringPrintf("%d plugin update%s downloaded%s. Restart Quibo now to finish installing?",
                                     succeeded, succeeded == 1 ? "" : "s", notInstalled.getValueSafe());
    if (showMessageBox(g_hwnd, text.getValue(), "Quibo", MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES)
        restartApplication();
}

// The counts are copied before the state is reset, so the sequence already reads as idle during
// the welcome callback and the modal restart question.
void finishSequence()
{
    const int succeeded = g_sequence.succeeded;
    const int failed = g_sequence.failed;
    const bool welcome = g_sequence.welcome;
    g_sequence = SequenceState();
    // Without a success the results stay for the next "Update all".
    if (succeeded > 0)
        pluginInstallCalls().clearResults();
    if (welcome)
        onWelcomeDownloadsFinished(succeeded, failed);
    else if (succeeded > 0)
        askToRestart(succeeded, failed);
}

void onDownloadDone(void* context, int result);

// Starts the download of the result at the index, skipping (as failed) the
// ones that cannot start, or finishes when none is left.
void installNext()
{
    // Each result that cannot start counts as failed and the loop moves past it. The loop leaves
    // either by returning once a download starts, or when currentResult turns null.
    while (const PluginUpdateResult* update = currentResult()) {
        if (checkRenameTarget(update->installedFileName, update->fileName, installedPluginFileNames()) ==
            RenameTargetTaken) {
            consoleLog(StringPrintf("Plugin update for \"%s\" skipped: its new name %s is already used by another "
                                    "installed plugin",
                                    update->displayName, update->fileName)
                           .getValue(),
                       CONSOLE_WARNING, kSequenceLogCategory);
        } else {
            PluginManifestView manifest;
            manifest.url = update->url;
            manifest.fileName = update->fileName;
            manifest.md5 = update->md5;
            manifest.sig = update->sig;
            manifest.version = update->version;
            manifest.sha256 = update->sha256;
            manifest.sig2 = update->sig2;
            manifest.sdkVersion = update->sdkVersion;
            manifest.minimumHostVersion = update->minimumHostVersion;
            // The download's completion continues the sequence, so the index stays on this result
            // until then.
            if (pluginInstallCalls().startDownload(g_hwnd, manifest, onDownloadDone, nullptr) == kPluginDownloadStarted)
                return;
        }
        // Both a skipped rename and a download that failed to start end up here.
        ++g_sequence.failed;
        ++g_sequence.index;
    }
    finishSequence();
}

// Acts only on a real rename: the old name is set and differs from the new one even when case is
// ignored. An empty old name leaves nothing to remove.
void queueRenamedFileRemoval(const PluginUpdateResult& update)
{
    if (update.installedFileName[0] == '\0' || asciiEqualNoCase(update.installedFileName, update.fileName))
        return;
    // The old file is removed at the next start, when the new one replaces
    // it; a name that cannot be queued leaves both files, which the user
    // learns from the log.
    if (!queuePluginRemoval(update.installedFileName)) {
        consoleLog(StringPrintf("Plugin \"%s\" was updated, but its old file %s could not be queued for removal",
                                update.displayName, update.installedFileName)
                       .getValue(),
                   CONSOLE_WARNING, kSequenceLogCategory);
        return;
    }
    consoleLog(StringPrintf("Plugin \"%s\" is being renamed %s -> %s; the swap applies at the next restart",
                            update.displayName, update.installedFileName, update.fileName)
                   .getValue(),
               CONSOLE_INFO, kSequenceLogCategory);
}

void onDownloadDone(void*, int result)
{
    // A completion that finds no sequence has nothing to continue.
    const PluginUpdateResult* update = currentResult();
    if (update == nullptr)
        return;
    // Every result other than staged counts as a failure. The migration is recorded only for a
    // staged update that carries a migration file.
    const bool staged = result == kPluginDownloadStaged;
    if (staged && update->migrationFile[0] != '\0')
        noteMigrationInstalled(update->migrationFile);
    if (staged) {
        ++g_sequence.succeeded;
        queueRenamedFileRemoval(*update);
    } else {
        ++g_sequence.failed;
    }
    // The index advances before progress is reported, so progress shows finished downloads: after
    // the first of 3, it shows 1 of 3.
    ++g_sequence.index;
    if (g_sequence.welcome)
        setWelcomeProgress(g_sequence.index, g_sequence.total);
    installNext();
}

void startSequence(bool welcome)
{
    // Setting index to 0 marks the sequence as running before its first download starts.
    g_sequence = SequenceState();
    g_sequence.total = pluginInstallCalls().resultCount();
    g_sequence.index = 0;
    g_sequence.welcome = welcome;
    installNext();
}

}

void startPluginUpdateDownloads()
{
    // Returns silently, with no sequence, when busy or when nothing was found.
    if (isOtherPluginOperationRunning() || pluginInstallCalls().resultCount() <= 0)
        return;
    startSequence(false);
}

bool startWelcomeDownloads()
{
    if (isOtherPluginOperationRunning())
        return false;
    // With no results the welcome flow is told at once that nothing succeeded or failed, and true
    // is returned as though a sequence had finished.
    if (pluginInstallCalls().resultCount() <= 0) {
        onWelcomeDownloadsFinished(0, 0);
        return true;
    }
    startSequence(true);
    return true;
}

bool isPluginUpdateSequenceRunning()
{
    return g_sequence.index >= 0;
}
