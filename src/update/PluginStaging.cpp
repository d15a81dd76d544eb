/*
 * Stages a downloaded plug-in in two phases. The download and a newly written sidecar go first to
 * their next paths beside the staged pair. Rollback copies of the current pair are then made and a
 * transaction record is written. Only after that are the next files moved over the staged pair and
 * the name queued. Failures before the record exists only delete the next files. Later failures
 * are handed to recoverStagingTransaction, and deleting the record commits the staging.
 */
#include "update/PluginStaging.h"

#include "base/ConsoleLog.h"
#include "base/FileOperations.h"
#include "update/PendingLists.h"
#include "update/PluginFileName.h"
#include "update/StagingFiles.h"
#include "update/StagingTransactions.h"

namespace {

void logError(const String& text)
{
    consoleLog(text.getValue(), CONSOLE_ERROR, kPluginLogCategory);
}

// The paths of one staging.
struct Staging
{
    // Every path is the payload or sidecar path plus a suffix; the record sits beside the payload.
    Staging(const char* folder, const char* name)
        : payload(stagedPath(folder, name, kStagedPayloadSuffix)), sidecar(stagedPath(folder, name, kStagedSidecarSuffix)),
          payloadNext(StringFromPieces(payload.getValue(), kNextSuffix)),
          sidecarNext(StringFromPieces(sidecar.getValue(), kNextSuffix)),
          payloadRollback(StringFromPieces(payload.getValue(), kRollbackSuffix)),
          sidecarRollback(StringFromPieces(sidecar.getValue(), kRollbackSuffix)),
          record(StringFromPieces(payload.getValue(), kTransactionSuffix))
    {
    }

    // Drops both next files; used when a staging fails before anything was moved over the staged
    // pair.
    void deleteNext() const
    {
        deleteIfPresent(payloadNext.getValue());
        deleteIfPresent(sidecarNext.getValue());
    }

    // Drops both rollback copies, both before new ones are made and after the staging commits.
    void deleteRollback() const
    {
        deleteIfPresent(payloadRollback.getValue());
        deleteIfPresent(sidecarRollback.getValue());
    }

    String payload;
    String sidecar;
    String payloadNext;
    String sidecarNext;
    String payloadRollback;
    String sidecarRollback;
    String record;
};

}

String buildSignatureSidecar(const StagedSignature& signature)
{
    return StringPrintf("md5=%s\nsha256=%s\nsig=%s\nsig2=%s\nversion=%s\n", signature.md5.getValueSafe(),
                        signature.sha256.getValueSafe(), signature.sig.getValueSafe(), signature.sig2.getValueSafe(),
                        signature.version.getValueSafe());
}

bool stagePluginDownload(const char* stagingFolder, const char* pluginFolder, const char* downloadedFile,
                         const char* name, const StagedSignature& signature)
{
    // Rejects before touching any file: no downloaded file, or a name outside the rule.
    if (downloadedFile == nullptr || downloadedFile[0] == '\0' || !isStageablePluginName(name))
        return false;
    // The same four fields parseSignatureFile requires; md5 alone may be empty.
    if (signature.sha256.isEmpty() || signature.sig.isEmpty() || signature.sig2.isEmpty() ||
        signature.version.isEmpty())
        return false;
    // An interrupted earlier staging of this name is settled first, so its record and rollback
    // copies are not overwritten by this one.
    if (!recoverStagingTransaction(stagingFolder, name))
        return false;
    const Staging files(stagingFolder, name);

    // A leftover next payload is cleared first; the move may cross volumes, so copying is allowed.
    deleteIfPresent(files.payloadNext.getValue());
    if (!fileMoveEx(downloadedFile, files.payloadNext.getValue(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        logError(StringPrintf("Could not stage plugin install for %s (move into the staging dir failed -- writable?)",
                              name));
        return false;
    }
    // Only a sidecar written whole counts: after a short write (a full disk)
    // the staging fails before its record exists, and the earlier pair stays.
    deleteIfPresent(files.sidecarNext.getValue());
    // Any result but 1 counts as a failed write.
    if (fileWriteText(files.sidecarNext.getValue(), buildSignatureSidecar(signature).getValue()) != 1) {
        files.deleteNext();
        return false;
    }

    // Copies left from an earlier staging must not sit beside the new record.
    files.deleteRollback();
    StagingTransactionRecord record;
    // What existed before is recorded so recovery can put back exactly that: a first staging
    // records "0 0 0", and restaging a name already staged and queued records "1 1 1".
    record.hadPayload = pathExists(files.payload.getValue());
    record.hadSidecar = pathExists(files.sidecar.getValue());
    String list;
    // An unreadable install list stops the staging rather than guessing wasQueued.
    if (!readQueuedList(pendingInstallListPath(stagingFolder).getValue(), list)) {
        files.deleteNext();
        return false;
    }
    record.wasQueued = containsQueuedLine(list.getValue(), name);

    // A rollback copy is needed only for a file that exists; fileCopy returning 0 is a failure.
    const bool copied =
        (!record.hadPayload || fileCopy(files.payload.getValue(), files.payloadRollback.getValue(), false) != 0) &&
        (!record.hadSidecar || fileCopy(files.sidecar.getValue(), files.sidecarRollback.getValue(), false) != 0);
    const String recordText = StringPrintf("%d %d %d", record.hadPayload ? 1 : 0, record.hadSidecar ? 1 : 0,
                                           record.wasQueued ? 1 : 0);
    // The record is written only after the copies it relies on, so with no record on disk nothing
    // has changed yet and cleanup suffices.
    if (!copied || !writeListAtomically(files.record.getValue(), recordText.getValue())) {
        files.deleteNext();
        files.deleteRollback();
        return false;
    }

    // From here the record exists: both moves are write-through replacements, and if either fails
    // the restore is left to recoverStagingTransaction.
    constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!fileMoveEx(files.payloadNext.getValue(), files.payload.getValue(), kReplace) ||
        !fileMoveEx(files.sidecarNext.getValue(), files.sidecar.getValue(), kReplace)) {
        if (!recoverStagingTransaction(stagingFolder, name))
            logError(StringPrintf("Could not fully restore the previous queued update for %s", name));
        return false;
    }
    // Queuing comes after the moves; a failed queue also goes through recovery.
    if (!queuePluginInstall(stagingFolder, name)) {
        recoverStagingTransaction(stagingFolder, name);
        return false;
    }
    // Deleting the record commits the staging; if it cannot be deleted, recovery runs instead.
    if (fileDelete(files.record.getValue()) == 0) {
        recoverStagingTransaction(stagingFolder, name);
        return false;
    }
    files.deleteRollback();
    // An older version's payload in pluginFolder is removed only after success.
    deleteOlderStagedPayload(pluginFolder, name);
    return true;
}
