/*
 * Reads a plug-in's staging transaction record and brings the staged payload and sidecar back to a
 * consistent pair. Either it finishes the transaction by deleting the record and then the leftover
 * .next and .rollback copies, or it first restores the previous files from their rollback copies
 * and then finishes. recoverPluginTransactions lists every record in the staging folder first and
 * then recovers each name in turn, stopping at the first failure. For a first staging, the pending
 * install list decides the outcome. discardStagedPlugin deletes all seven files of a payload path
 * whatever the record says.
 */
#include "update/StagingTransactions.h"

#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "update/AsciiText.h"
#include "update/PendingLists.h"
#include "update/PluginFileName.h"
#include "update/StagingFiles.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The most bytes read from a record; anything after them is ignored. A valid record such as "1 0
// 1" needs only five.
constexpr DWORD kRecordBytes = 15;
constexpr char kTransactionPattern[] = "*.koc.incoming.transaction";
constexpr char kRecordNameSuffix[] = ".incoming.transaction";

// The files of one plug-in's transaction.
struct StagedFiles
{
    StagedFiles(const char* stagingFolder, const char* name)
        : payload(stagedPath(stagingFolder, name, kStagedPayloadSuffix)),
          sidecar(stagedPath(stagingFolder, name, kStagedSidecarSuffix))
    {
    }

    String payload;
    String sidecar;
    // The path of file with suffix appended, e.g. the payload path plus ".rollback".
    String of(const String& file, const char* suffix) const { return StringFromPieces(file.getValue(), suffix); }
};

// The record goes first: once it is gone the transaction is over, and what
// is left of its copies is only litter.
bool finish(const StagedFiles& files)
{
    // If the record cannot be deleted, the function returns false before any copy is touched, so
    // the rollback copies stay for a later recovery.
    if (fileDelete(files.of(files.payload, kTransactionSuffix).getValue()) == 0)
        return false;
    deleteIfPresent(files.of(files.payload, kRollbackSuffix).getValue());
    deleteIfPresent(files.of(files.sidecar, kRollbackSuffix).getValue());
    deleteIfPresent(files.of(files.payload, kNextSuffix).getValue());
    deleteIfPresent(files.of(files.sidecar, kNextSuffix).getValue());
    return true;
}

// The previous file back from its copy, or no file when there was none.
bool restore(const String& file, const StagedFiles& files, bool hadFile)
{
    // When no file existed before the transaction, restoring means removing whatever file was put
    // in its place.
    if (!hadFile)
        return deleteIfPresent(file.getValue());
    // The copy is made rather than moved, so the .rollback file survives until finish deletes it,
    // and a crash here lets the restore run again.
    return fileCopy(files.of(file, kRollbackSuffix).getValue(), file.getValue(), false) != 0;
}

bool rollBack(const StagedFiles& files, const StagingTransactionRecord& record)
{
    // Both restores run even if the first fails. The record goes only when both succeeded, so a
    // half-done restore is repeated at the next recovery.
    const bool payloadBack = restore(files.payload, files, record.hadPayload);
    const bool sidecarBack = restore(files.sidecar, files, record.hadSidecar);
    return payloadBack && sidecarBack && finish(files);
}

bool isFlag(int value)
{
    // Flags are written as 0 or 1; any other number makes the whole record invalid.
    return value == 0 || value == 1;
}

}

StagingRecordState readStagingTransaction(const char* payloadPath, StagingTransactionRecord& record)
{
    // The record is reset first, so a caller sees all flags false on None or Invalid.
    record = StagingTransactionRecord();
    const String recordPath = StringFromPieces(payloadPath, kTransactionSuffix);
    // Only a missing file or folder means no transaction. Any other failure, such as access
    // denied, is Invalid, so recovery does not treat the transaction as over.
    if (fileGetAttributes(recordPath.getValue()) == INVALID_FILE_ATTRIBUTES)
        return isNotFoundError(GetLastError()) ? StagingRecordNone : StagingRecordInvalid;
    ScopedHandle file(fileCreate(recordPath.getValue(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return StagingRecordInvalid;
    // The extra zero byte keeps text terminated for sscanf even when all 15 bytes are read.
    char text[kRecordBytes + 1] = {};
    DWORD read = 0;
    if (!ReadFile(file.get(), text, kRecordBytes, &read, nullptr))
        return StagingRecordInvalid;
    int hadPayload = -1;
    int hadSidecar = -1;
    int wasQueued = -1;
    // sscanf skips any whitespace between the numbers and ignores text after the third. "1 0 1"
    // gives payload true, sidecar false, queued true; "1 0" yields 2 fields and is Invalid.
    if (std::sscanf(text, "%d %d %d", &hadPayload, &hadSidecar, &wasQueued) != 3 || !isFlag(hadPayload) ||
        !isFlag(hadSidecar) || !isFlag(wasQueued))
        return StagingRecordInvalid;
    record.hadPayload = hadPayload == 1;
    record.hadSidecar = hadSidecar == 1;
    record.wasQueued = wasQueued == 1;
    return StagingRecordValid;
}

bool recoverStagingTransaction(const char* stagingFolder, const char* name)
{
    // A name that fails the plug-in rule is refused before any path is built from it.
    if (!isStageablePluginName(name))
        return false;
    const StagedFiles files(stagingFolder, name);
    StagingTransactionRecord record;
    const StagingRecordState state = readStagingTransaction(files.payload.getValue(), record);
    if (state == StagingRecordNone)
        return true;
    if (state == StagingRecordInvalid)
        return false;
    // An update of a name that was already queued is on the list either way, so the list cannot
    // show its commit and it is rolled back.
    if (record.wasQueued)
        return rollBack(files, record);
    String list;
    // An unreadable list leaves the transaction undecided and returns false.
    if (!readQueuedList(pendingInstallListPath(stagingFolder).getValue(), list))
        return false;
    // Queueing the name is the commit point of a first staging.
    if (containsQueuedLine(list.getValue(), name))
        return finish(files);
    return rollBack(files, record);
}

bool recoverPluginTransactions(const char* stagingFolder)
{
    // All names are gathered before any recovery, so deleting records does not happen during the
    // directory scan.
    AutoDeletePtrList<String> names;
    if (!listStagingTransactions(stagingFolder, names))
        return false;
    for (const String* name : names) {
        if (!recoverStagingTransaction(stagingFolder, name->getValue()))
            return false;
    }
    return true;
}

bool listStagingTransactions(const char* folder, AutoDeletePtrList<String>& names)
{
    if (folder == nullptr || folder[0] == '\0')
        return false;
    DirectoryScan scan(folder, kTransactionPattern, true);
    while (scan.advance()) {
        const char* found = scan.currentName();
        // The suffix is checked again ignoring case; directories and null names are skipped.
        if (scan.currentIsDirectory() || found == nullptr || !asciiEndsWithNoCase(found, kRecordNameSuffix))
            continue;
        String name;
        // Strips the record suffix: "a.koc.incoming.transaction" gives "a.koc". The check above
        // ensures the name is at least as long as the suffix.
        name.setN(found, std::strlen(found) - (sizeof(kRecordNameSuffix) - 1));
        if (isStageablePluginName(name.getValue()))
            names.addItem(new String(std::move(name)));
    }
    const DWORD end = scan.endError();
    // Running out of entries ends a scan normally, and a missing folder lists nothing. Any other
    // end error fails, so recovery is not skipped silently.
    return end == ERROR_NO_MORE_FILES || isNotFoundError(end);
}

bool discardStagedPlugin(const char* payloadPath)
{
    if (payloadPath == nullptr || payloadPath[0] == '\0')
        return false;
    // Appending ".sig" to the payload path gives the same sidecar path that kStagedSidecarSuffix
    // gives from the name.
    const String sidecar = StringFromPieces(payloadPath, ".sig");
    const String files[] = {
        payloadPath,
        sidecar,
        StringFromPieces(payloadPath, kTransactionSuffix),
        StringFromPieces(payloadPath, kNextSuffix),
        StringFromPieces(payloadPath, kRollbackSuffix),
        StringFromPieces(sidecar.getValue(), kNextSuffix),
        StringFromPieces(sidecar.getValue(), kRollbackSuffix),
    };
    bool allGone = true;
    for (const String& file : files)
        allGone = deleteIfPresent(file.getValue()) && allGone;
    return allGone;
}
