/*
 * Applies the removals and installs queued in two list files in the staging folder, for the
 * plug-in folder beside the running module. applyQueuedPluginChanges checks the argument, finds
 * and prepares the plug-in folder and holds the staging folder open, then runs removals before
 * installs. QueuedChangeRun rewrites each list with only its failed lines and records the first
 * failure in the shared PluginChangeError. Staged pairs of successful installs are deleted only
 * after both lists were read and rewritten, and the exit code ranks file-in-use above failure.
 */
#include "installhelper/QueuedPluginChanges.h"

#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/PtrList.h"
#include "base/SystemFolders.h"
#include "installhelper/HelperExitCodes.h"
#include "installhelper/PluginChangeFiles.h"
#include "update/PendingLists.h"
#include "update/PluginFileName.h"
#include "update/StagingFiles.h"
#include "update/StagingTransactions.h"
#include "update/VerifiedInstall.h"

#include <functional>

namespace {

// One run over the two lists, with the folders ending in their separator.
class QueuedChangeRun
{
public:
    // Both folders must end in a separator, because entry paths are built by appending a name
    // directly.
    QueuedChangeRun(const String& stagingFolder, const String& pluginFolder, PluginChangeError& error)
        : m_staging(stagingFolder), m_plugins(pluginFolder), m_error(error)
    {
    }

    bool processRemovals()
    {
        return processList(kPendingRemovalListName, PluginChangeKind::Removal,
                           [this](const char* name, DWORD& windowsError, String& path) {
                               // path is set before the attempt, so a failure's record names the
                               // file that was tried.
                               path = StringFromPieces(m_plugins.getValue(), name);
                               return removePluginFile(path.getValue(), windowsError);
                           });
    }

    bool processInstalls()
    {
        return processList(kPendingInstallListName, PluginChangeKind::Install,
                           [this](const char* name, DWORD& windowsError, String& path) {
                               return installQueuedPlugin(name, windowsError, path);
                           });
    }

    // The staged pairs of the installs that succeeded.
    void deleteInstalledPairs()
    {
        // Runs only after both lists were rewritten; errors in deleting a pair are ignored and
        // leave the exit code unchanged.
        for (const String* path : m_installedPairs)
            deleteWithoutFollowing(path->getValue());
    }

    int exitCode() const
    {
        // In use takes precedence: one locked file among other failures still yields
        // HelperFileInUse.
        if (m_inUse)
            return HelperFileInUse;
        return m_failedCount > 0 ? HelperFailed : HelperDone;
    }

private:
    using EntryAction = std::function<PluginEntryResult(const char* name, DWORD& windowsError, String& path)>;

    bool processList(const char* listName, PluginChangeKind kind, const EntryAction& action)
    {
        const String listPath = StringFromPieces(m_staging.getValue(), listName);
        String text;
        DWORD windowsError = ERROR_SUCCESS;
        // Links are refused when reading a list, and an absent list means nothing of that kind is
        // queued.
        if (!readWholeFileAsText(listPath.getValue(), text, windowsError, LinkPolicy::Refuse)) {
            if (isNotFoundError(windowsError))
                return true;
            m_error.record(PluginChangeKind::ListUnreadable, 1, windowsError, listName, listPath.getValue());
            return false;
        }
        AutoDeletePtrList<String> lines;
        splitUniqueLines(text.getValue(), lines);
        String kept;
        for (const String* line : lines) {
            // A line that is no plug-in file name was never queued by the
            // program: it is dropped, not tried.
            if (!isStageablePluginName(line->getValue()))
                continue;
            String path;
            const PluginEntryResult result = action(line->getValue(), windowsError, path);
            if (result == PluginEntryResult::Done)
                continue;
            // Failed lines keep their order with bare line feeds: for lines a, b and c where only
            // b fails, the list becomes "b\n".
            kept.cat(StringFromPieces(line->getValue(), "\n").getValue());
            ++m_failedCount;
            if (result == PluginEntryResult::InUse)
                m_inUse = true;
            // Every failure is counted, but record keeps only the first for the message box.
            m_error.record(kind, static_cast<int>(result), windowsError, line->getValue(), path.getValue());
        }
        // The list is rewritten even when every line succeeded or was dropped, which deletes it.
        if (!rewriteQueuedList(listPath.getValue(), kept.getValue(), windowsError)) {
            m_error.record(PluginChangeKind::ListNotWritten, 1, windowsError, listName, listPath.getValue());
            return false;
        }
        return true;
    }

    PluginEntryResult installQueuedPlugin(const char* name, DWORD& windowsError, String& path)
    {
        // The payload is looked for first in the staging folder, then in the plug-in folder; the
        // sidecar is looked for only in staging.
        String payload = stagedPath(m_staging.getValue(), name, kStagedPayloadSuffix);
        const String sidecar = stagedPath(m_staging.getValue(), name, kStagedSidecarSuffix);
        // Older versions staged the payload in the plug-in folder itself.
        if (!pathExists(payload.getValue()))
            payload = stagedPath(m_plugins.getValue(), name, kStagedPayloadSuffix);
        const String target = StringFromPieces(m_plugins.getValue(), name);
        const InstallResult result = installVerifiedFile(payload.getValue(), sidecar.getValue(), target.getValue(),
                                                         &windowsError, &path, LinkPolicy::Refuse);
        if (result == InstallResult::Installed) {
            // The staged paths are remembered only after a successful install, and are deleted at
            // the end of the run.
            m_installedPairs.addItem(new String(payload));
            m_installedPairs.addItem(new String(sidecar));
        }
        // The install result passes on by its numeric value, and processList compares that value
        // against Done.
        return static_cast<PluginEntryResult>(result);
    }

    String m_staging;
    String m_plugins;
    PluginChangeError& m_error;
    AutoDeletePtrList<String> m_installedPairs;
    int m_failedCount = 0;
    bool m_inUse = false;
};

String withTrailingSeparator(const char* folder)
{
    String text(folder);
    // "C:\x" becomes "C:\x\", while a folder already ending in a backslash or a slash stays as it
    // is.
    const int last = text.lastChar();
    if (last != '\\' && last != '/')
        text.cat("\\");
    return text;
}

// The plug-in folder exists as a folder, created when missing.
bool preparePluginFolder(const String& folder, PluginChangeError& error)
{
    const DWORD attributes = fileGetAttributes(folder.getValue());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing folder is created through its long-path form; ERROR_ALREADY_EXISTS covers a
        // folder created between the check and the call.
        if (!CreateDirectoryW(LongPathName(folder.getValue()).wideForm(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            error.record(PluginChangeKind::FolderUnusable, 2, GetLastError(), nullptr, folder.getValue());
            return false;
        }
        return true;
    }
    // An existing file with the folder's name cannot be used and is reported as ERROR_DIRECTORY.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error.record(PluginChangeKind::FolderUnusable, 2, ERROR_DIRECTORY, nullptr, folder.getValue());
        return false;
    }
    return true;
}

}

bool getHelperPluginDirectory(String& folder, DWORD& windowsError)
{
    folder = nullptr;
    windowsError = ERROR_SUCCESS;
    String modulePath;
    // A failed lookup that sets no error still reports one, so the recorded cause never reads as
    // success.
    if (!getModulePath(nullptr, modulePath)) {
        windowsError = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_NO_UNICODE_TRANSLATION;
        return false;
    }
    if (modulePath.isEmpty()) {
        windowsError = ERROR_PATH_NOT_FOUND;
        return false;
    }
    // The plug-in folder is kPluginFolder appended to the parent path of the helper's own
    // executable.
    const String parent = parentPath(modulePath.getValue(), true);
    if (parent.isEmpty()) {
        windowsError = ERROR_BAD_PATHNAME;
        return false;
    }
    folder = StringFromPieces(parent.getValue(), kPluginFolder);
    return true;
}

int applyQueuedPluginChanges(const char* stagingFolder, PluginChangeError& error)
{
    // A missing staging argument is a bad request that still records a cause, so the message box
    // is shown.
    if (stagingFolder == nullptr || *stagingFolder == '\0') {
        error.record(PluginChangeKind::FolderUnusable, 2, ERROR_BAD_ARGUMENTS, nullptr, stagingFolder);
        return HelperBadRequest;
    }
    String pluginFolder;
    DWORD windowsError = ERROR_SUCCESS;
    if (!getHelperPluginDirectory(pluginFolder, windowsError)) {
        error.record(PluginChangeKind::FolderUnusable, 2, windowsError, nullptr, pluginFolder.getValue());
        return HelperBadRequest;
    }
    // Folder problems end the run before any list is opened, with HelperBadRequest rather than
    // HelperFailed.
    if (!preparePluginFolder(pluginFolder, error))
        return HelperBadRequest;
    // Held for the whole run, so the folder checked is the folder used.
    ScopedHandle heldStaging;
    // A staging folder that does not exist passes with no handle, while a reparse point or a
    // failed open stops the run.
    if (!holdFolderWithoutFollowing(stagingFolder, heldStaging, windowsError)) {
        error.record(PluginChangeKind::FolderUnusable, 2, windowsError, nullptr, stagingFolder);
        return HelperBadRequest;
    }

    QueuedChangeRun run(withTrailingSeparator(stagingFolder), withTrailingSeparator(pluginFolder.getValue()), error);
    // An unreadable or unwritable list ends the run: the next list waits,
    // and the staged files stay for the lines still queued.
    if (!run.processRemovals() || !run.processInstalls())
        return HelperFailed;
    // Reached only when both lists were read and rewritten; failed lines do not hold back deleting
    // the pairs of installs that succeeded.
    run.deleteInstalledPairs();
    return run.exitCode();
}
