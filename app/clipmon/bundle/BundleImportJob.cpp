/*
 * Imports a bundle archive in place of the history, in one of two ways picked by the storage mode.
 * Outside permanent storage, a reader pulls each member into memory and groups it by its top
 * folder. When the archive ends, the manifest's folder list decides which groups become entries.
 * In permanent storage, members are extracted into a staging folder under the storage root, and
 * StagedImport reads and moves those folders in, guarded by an import journal; the history index
 * is then committed through a copy of the settings file. Each step runs from the job timer,
 * handles a few members and rearms the timer; every failure or cancel ends in finishBundleJob,
 * with the staging folder removed where there is one.
 */
#include "clipmon/bundle/BundleJob.h"

#include "base/ConsoleLog.h"
#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/ReplaceFileAtomically.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/HistoryCleanup.h"
#include "clipmon/HistoryIndex.h"
#include "clipmon/bundle/StagedImport.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/MainFile.h"
#include "entries/storage/StorageProviders.h"

#include <cstring>

namespace {

// Members handled per timer step when no step delay is set; with any delay each step handles a
// single member.
constexpr int kImportMembersPerStep = 8;
// Size of the buffer nextMember fills with the current member's name.
constexpr int kImportMemberNameBytes = 600;

void logImportFailure(const String& text)
{
    consoleLog(StringPrintf("Clipboard import failed: %s", text.getValueSafe()).getValue(), CONSOLE_ERROR, "quibo");
}

const char* importItemWord(int count)
{
    return count == 1 ? "item" : "items";
}

// Linear search with sameFolderName, used to keep manifest names unique.
bool listedFolder(const std::vector<String>& names, const char* name)
{
    for (const String& listed : names) {
        if (sameFolderName(listed.getValue(), name))
            return true;
    }
    return false;
}

// The type of the first MAIN file among a group's members; -1 for none.
int mainTypeOfMembers(const std::vector<BundleMember>& members)
{
    for (const BundleMember& member : members) {
        int slot = 0;
        uint32_t type = 0;
        String formatName;
        // The first member whose name parseMainFileName accepts decides the entry type; any later
        // MAIN members do not change it.
        if (parseMainFileName(member.name.getValueSafe(), &slot, &type, &formatName))
            return static_cast<int>(type);
    }
    return -1;
}

// Context passed through parseBundleManifest's void pointer to addManifestName.
struct ManifestNames
{
    std::vector<String> names;
};

// Keeps only the first listing of each folder, so a manifest naming one folder twice yields one
// entry; the order of first listings becomes the order of the imported history.
void addManifestName(void* context, const char* folder)
{
    auto* names = static_cast<ManifestNames*>(context);
    if (!listedFolder(names->names, folder))
        names->names.emplace_back(folder);
}

}

void ClipboardMonitor::startBundleImport(const char* path)
{
    // Does nothing while another job runs or for a null or empty path.
    if (m_jobBusy || path == nullptr || *path == '\0')
        return;
    // Taken once per job; the BundleJob constructor hands it to the folder name generator.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (currentStorageMode() != StorageMode::Permanent) {
        // The archive is opened before any job exists, so an unreadable file ends in a short
        // notice and no job is started.
        std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path);
        if (!reader) {
            logImportFailure(StringPrintf("cannot open bundle '%s'", path));
            showFailedStart("Clipboard import", "Import failed: cannot open the file");
            return;
        }
        // Every member is kept in memory until the entries are built.
        if (reader->declaredSize() > memoryImportLimit()) {
            // The check uses the declared size, so an oversized bundle is turned away before any
            // member is read.
            logImportFailure(StringPrintf("bundle '%s' holds %llu bytes, more than %llu in memory", path,
                                          static_cast<unsigned long long>(reader->declaredSize()),
                                          static_cast<unsigned long long>(memoryImportLimit())));
            showFailedStart("Clipboard import", "Import failed: too large for memory storage");
            return;
        }
        // The job takes ownership of the reader, and its member count becomes the total behind the
        // progress percent.
        auto* job = new BundleJob(BundleJobKind::MemoryImport, path, now);
        job->total = reader->memberCount();
        job->reader = std::move(reader);
        beginBundleJob(job, "Clipboard import", "Reading\xE2\x80\xA6");
        return;
    }

    const char* root = currentStorageRoot();
    if (root == nullptr || *root == '\0') {
        logImportFailure(String("no storage directory"));
        showFailedStart("Clipboard import", "Import failed: storage folder unavailable");
        return;
    }
    // The root text is joined to "Import-tmp" with no separator added.
    const String staging = StringPrintf("%sImport-tmp", root);
    // Clears any staging folder left behind, for example by a cancelled import that endBundleJob
    // left in place, before making a fresh one.
    removeDirectory(staging.getValue(), true);
    createDirectory(staging.getValue(), nullptr);
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path, staging.getValue());
    if (!extractor) {
        logImportFailure(StringPrintf("cannot open bundle '%s'", path));
        removeDirectory(staging.getValue(), true);
        showFailedStart("Clipboard import", "Import failed: cannot open the file");
        return;
    }
    // The staging folder and the entry folders are on the root's volume;
    // a disk that fills up half way would leave a half import to roll back.
    uint64_t freeBytes = 0;
    // Example: a bundle that declares 100 MiB needs 164 MiB free on the root's volume.
    const uint64_t needed = extractor->declaredSize() + kDiskImportReserve;
    // When freeDiskSpace cannot tell the free space it returns false, and the import goes ahead
    // unchecked.
    if (freeDiskSpace(root, &freeBytes) && freeBytes < needed) {
        logImportFailure(StringPrintf("not enough disk space (%llu bytes free, %llu needed)",
                                      static_cast<unsigned long long>(freeBytes),
                                      static_cast<unsigned long long>(needed)));
        // The extractor is released before its staging folder is removed.
        extractor.reset();
        removeDirectory(staging.getValue(), true);
        showFailedStart("Clipboard import", "Import failed: not enough disk space");
        return;
    }
    auto* job = new BundleJob(BundleJobKind::DiskImport, path, now);
    job->total = extractor->memberCount();
    job->extractor = std::move(extractor);
    job->staging = staging;
    beginBundleJob(job, "Clipboard import", "Extracting\xE2\x80\xA6");
}

void ClipboardMonitor::memoryImportStep()
{
    BundleJob* job = m_bundleJob;
    // The notice's Cancel only sets a flag, so it takes effect at the start of the next step.
    if (job->progress.cancelled) {
        finishBundleJob("Import cancelled");
        return;
    }
    const int members = m_bundleStepDelayMs == 0 ? kImportMembersPerStep : 1;
    for (int i = 0; i < members; ++i) {
        char name[kImportMemberNameBytes];
        // Negative means a read error, zero means the archive has ended, and positive means a
        // member is current and can be read.
        const int next = job->reader->nextMember(name, sizeof(name));
        if (next < 0) {
            logImportFailure(StringPrintf("reading bundle: %s", job->reader->errorText()));
            finishBundleJob("Import failed: error reading the file");
            return;
        }
        if (next == 0) {
            finishMemoryImport();
            return;
        }
        MemBlock bytes;
        int size = 0;
        if (!job->reader->readCurrentMember(bytes, size)) {
            logImportFailure(StringPrintf("reading member '%s': %s", name, job->reader->errorText()));
            finishBundleJob("Import failed: error reading the file");
            return;
        }
        // Counts every member read, the manifest and dropped names included, so progress can reach
        // the total.
        ++job->next;
        job->done = job->next;
        const char* slash = std::strchr(name, '/');
        // A top-level "manifest.ini" becomes the manifest text, and a later one replaces an
        // earlier one. A name with exactly one slash, neither leading nor trailing, joins the
        // group of its folder: "CLIP-x/MAIN1" goes to group "CLIP-x" as "MAIN1". Any other name,
        // such as "a/b/c" or "dir/", is dropped.
        if (std::strcmp(name, "manifest.ini") == 0) {
            job->manifestText.setN(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(size));
        } else if (slash != nullptr && slash != name && slash[1] != '\0' && std::strchr(slash + 1, '/') == nullptr) {
            String folder;
            folder.setN(name, static_cast<size_t>(slash - name));
            BundleMemberGroup* group = nullptr;
            // When more than one group matches under sameFolderName, the last match wins.
            for (BundleMemberGroup& existing : job->groups) {
                if (sameFolderName(existing.name.getValue(), folder.getValue()))
                    group = &existing;
            }
            if (group == nullptr) {
                // The pointer is taken after push_back, so reallocation of the group vector cannot
                // leave it dangling.
                job->groups.push_back({folder, {}});
                group = &job->groups.back();
            }
            BundleMember member;
            member.name = slash + 1;
            member.size = size;
            // The member takes the read buffer by move, not by copy.
            member.bytes = std::move(bytes);
            group->members.push_back(std::move(member));
        }
        // Not forced, so updates closer than the throttle interval are skipped.
        updateJobProgress(StringPrintf("Reading item %d of %d\xE2\x80\xA6", job->next, job->total).getValue(), false);
    }
    armJobStep();
}

void ClipboardMonitor::finishMemoryImport()
{
    BundleJob* job = m_bundleJob;
    updateJobProgress("Finalizing\xE2\x80\xA6", true);
    // The archive is closed before entries are built; all the needed bytes are already in the
    // groups.
    job->reader.reset();
    ManifestNames manifest;
    // A missing or invalid manifest aborts the import before the history is touched.
    if (!parseBundleManifest(job->manifestText.getValueSafe(), static_cast<size_t>(job->manifestText.len()),
                             addManifestName, &manifest)) {
        logImportFailure(String("manifest missing or invalid"));
        finishBundleJob("Import failed: not a valid Quibo bundle");
        return;
    }
    HistoryList built;
    // Entries are built in manifest order; groups the manifest does not list are ignored.
    for (const String& name : manifest.names) {
        const BundleMemberGroup* group = nullptr;
        for (const BundleMemberGroup& candidate : job->groups) {
            if (sameFolderName(candidate.name.getValue(), name.getValue()))
                group = &candidate;
        }
        String failure;
        // The checks run in order: no group, then no recognizable type, then creation or loading
        // failure. The first one that applies names the failure.
        const int type = group != nullptr ? mainTypeOfMembers(group->members) : -1;
        ClipboardEntry* entry = type >= 0 ? createEntryOfType(static_cast<uint32_t>(type)) : nullptr;
        if (group == nullptr)
            failure = StringPrintf("manifest entry '%s' has no members in bundle", name.getValue());
        else if (type < 0)
            failure = StringPrintf("entry '%s' has unrecognized content", name.getValue());
        else if (entry == nullptr || !entry->loadFromBundleMembers(group->members))
            failure = StringPrintf("entry '%s' failed to load", name.getValue());
        // A single failed entry aborts the whole import, and the entries already in built go with
        // it, so the history stays unchanged.
        if (!failure.isEmpty()) {
            delete entry;
            logImportFailure(failure);
            finishBundleJob("Import failed: couldn't load items from the file");
            return;
        }
        built.push_back(wrapEntry(entry));
    }
    // The old history is removed only once every listed entry has loaded.
    removeAllEntries();
    for (const std::shared_ptr<ClipboardEntry>& entry : built)
        insertEntryShared(entry, -1, true);
    // In session-only mode every entry, imported ones included, gets the session-only storage
    // class.
    if (currentStorageMode() == StorageMode::SessionOnly) {
        for (const auto& entry : m_history)
            entry->setStorageClass(StorageClass::SessionOnly);
    }
    onHistoryReplaced();
    const int count = static_cast<int>(manifest.names.size());
    finishBundleJob(StringPrintf("Imported %d %s", count, importItemWord(count)).getValue());
}

void ClipboardMonitor::diskImportStep()
{
    BundleJob* job = m_bundleJob;
    // Shared failure path: close the extractor, remove the staging folder, then end the job with
    // the given text.
    auto fail = [this, job](const char* text) {
        job->extractor->close();
        removeDirectory(job->staging.getValue(), true);
        finishBundleJob(text);
    };
    if (job->progress.cancelled) {
        fail("Import cancelled");
        return;
    }
    const int members = m_bundleStepDelayMs == 0 ? kImportMembersPerStep : 1;
    for (int i = 0; i < members; ++i) {
        // Negative means an extraction error and zero means every member is extracted.
        const int next = job->extractor->extractNext();
        if (next < 0) {
            logImportFailure(StringPrintf("extract: %s", job->extractor->errorText()));
            fail("Import failed: error unpacking the file");
            return;
        }
        if (next == 0) {
            // The extractor is closed before the commit works on the staging folder.
            job->extractor->close();
            commitDiskImport();
            return;
        }
        // Progress follows the extractor's own count rather than counting loop turns.
        job->next = job->extractor->extractedCount();
        job->done = job->next;
        updateJobProgress(StringPrintf("Extracting item %d of %d\xE2\x80\xA6", job->next, job->total).getValue(),
                          false);
    }
    armJobStep();
}

void ClipboardMonitor::commitDiskImport()
{
    BundleJob* job = m_bundleJob;
    // A local copy, because finishBundleJob deletes the job while the fail lambda still uses this
    // path.
    const String staging = job->staging;
    auto fail = [this, &staging](const StagedImport::Failure& failure) {
        logImportFailure(failure.detail);
        removeDirectory(staging.getValue(), true);
        finishBundleJob(failure.text);
    };
    // The commit order is: read and choose targets, save the index, write the journal, move the
    // folders, rebuild the history, commit the index, remove unused folders, delete the journal.
    // The test hooks fire between these stages.
    updateJobProgress("Finalizing\xE2\x80\xA6", true);

    const char* rootText = currentStorageRoot();
    const String root(rootText != nullptr ? rootText : "");
    if (root.isEmpty()) {
        fail({String("no storage directory"), "Import failed: storage folder unavailable"});
        return;
    }
    StagedImport staged(staging, root);
    StagedImport::Failure failure;
    // chooseTargets runs only after readFolders succeeds; either one fills failure with its log
    // detail and notice text.
    if (!staged.readFolders(failure) || !staged.chooseTargets(failure)) {
        fail(failure);
        return;
    }
    const bool permanent = currentStorageMode() == StorageMode::Permanent;
    const String journal = importJournalPath();
    if (permanent) {
        // The deferred save waits while a job runs: the index is brought up
        // to date first, or a crash before the commit would take captures
        // the index does not list yet for imported folders.
        saveSilently();
        // The journal lists the folder of every current entry that has one, followed by every
        // target about to be moved in.
        std::vector<String> journalNames;
        for (const auto& entry : m_history) {
            const String folder = entry->folderName();
            if (!folder.isEmpty())
                journalNames.push_back(folder);
        }
        journalNames.insert(journalNames.end(), staged.targets().begin(), staged.targets().end());
        if (!writeImportJournal(journal, journalNames)) {
            // The error code is read before fileDelete can overwrite it.
            const DWORD code = GetLastError();
            fileDelete(journal.getValue());
            fail({StringPrintf("writing the import journal failed (OS error %lu)", code),
                  "Import failed: couldn't add items to the history"});
            return;
        }
    }
    runBundleImportHook(BundleImportStage::BeforeMoves);
    // A failed move deletes the journal and removes the staging folder; the history has not been
    // changed yet.
    if (!staged.moveIn(failure)) {
        if (permanent)
            fileDelete(journal.getValue());
        fail(failure);
        return;
    }
    runBundleImportHook(BundleImportStage::AfterMoves);

    // The current entries leave the history while their folders stay on disk, because the index
    // still lists them until the commit below.
    dropHistoryKeepingFolders();
    for (const String& target : staged.targets()) {
        const String folder = StringFromPieces(root.getValue(), target.getValue());
        const int type = findMainFileTypeQuiet(folder.getValue());
        ClipboardEntry* entry = type >= 0 ? createEntryOfType(static_cast<uint32_t>(type)) : nullptr;
        // A target with no recognizable main file, or one that fails to load, is skipped without
        // failing the import, but it still counts in staged.count().
        if (entry != nullptr && !entry->loadFromFolder(folder.getValue())) {
            delete entry;
            entry = nullptr;
        }
        if (entry != nullptr)
            insertEntryOwned(entry, -1, true);
    }
    // Unused folders are removed and the journal deleted only after the new index has been
    // committed; if the commit fails, both stay.
    if (permanent && commitImportedIndex()) {
        runBundleImportHook(BundleImportStage::AfterCommit);
        removeUnusedEntryFolders();
        fileDelete(journal.getValue());
    }
    removeDirectory(staging.getValue(), true);
    onHistoryReplaced();
    finishBundleJob(StringPrintf("Imported %d %s", staged.count(), importItemWord(staged.count())).getValue());
}

// Writes the index into a copy of the settings file and swaps the copy in atomically, so a crash
// leaves either the old file or the new one.
bool ClipboardMonitor::commitImportedIndex()
{
    const char* settingsFile = historySettingsFile();
    if (settingsFile == nullptr)
        return false;
    const String copy = StringPrintf("%s.import-tmp", settingsFile);
    fileDelete(copy.getValue());
    // The existing file is copied so its other contents survive; when there is no settings file,
    // the copy starts out absent and is created by the index write.
    if (fileExists(settingsFile) && !fileCopy(settingsFile, copy.getValue(), false)) {
        fileDelete(copy.getValue());
        return false;
    }
    const IniFile ini(copy.getValue());
    // The batch is ended only if it began, and a failed end discards the copy.
    const bool batch = ini.beginBatch();
    writeHistoryIndex(m_history, "quibo", copy.getValue());
    if (batch && !ini.endBatch()) {
        fileDelete(copy.getValue());
        return false;
    }
    // Succeeds only when replaceFileAtomically returns 1.
    return replaceFileAtomically(copy.getValue(), settingsFile) == 1;
}
