/*
 * Writes FACETS.ACTIVE, the index of an entry's facets, in two steps. PendingFacetsActive::prepare
 * hashes the MAIN file and copies each payload facet that lacks a current FACETV file into a new
 * one, skipping the winner. It then builds the index text and writes it to a temporary file.
 * commit puts that temporary in place of FACETS.ACTIVE. If the object is destroyed without a
 * commit, it deletes the temporary and marks the new FACETV files for deletion.
 * noteIndexedFacetState keeps the indexed state for permanent entries only.
 */
#include "entries/folder/FacetsActive.h"

#include "base/FileHash.h"
#include "base/FileOperations.h"
#include "base/Fnv1a.h"
#include "base/WholeFile.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/PayloadLoadStatus.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/FolderTemporaries.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// This is the most numbered names tried for one facet before giving up.
constexpr int kMaxNameAttempts = 65536;

String folderFile(const char* folder, const char* name)
{
    return StringFromPieces(folder, "\\", name);
}

// The FACETV file of a record that may stay as it is: a disk backing of a
// FACETV file of this folder whose size and hash still match the record.
bool facetvFileCurrent(const FacetRecord& record, const char* folder)
{
    // Only a disk backing qualifies: a file named "FACETV.*", lying directly in this folder
    // (compared case-insensitively), with a recorded hash. The file is hashed again, and both its
    // size and its hash must match the record.
    DiskFacetBacking* disk = asDiskBacking(record.backing);
    if (!disk || !record.hasHash || std::string(disk->fileName()).rfind("FACETV.", 0) != 0 ||
        !disk->path().equalsNoCase(folderFile(folder, disk->fileName()).getValue()))
        return false;
    uint64_t size = 0;
    uint64_t hash = 0;
    return hashFile(disk->path().getValue(), &size, &hash) == FileHashOk && size == record.bytes &&
           hash == record.hash;
}

// Copies a payload facet into a new FACETV file of the folder.
bool moveIntoFacetvFile(FacetRecord& record, int slot, const char* folder, bool hold,
                        std::vector<std::shared_ptr<FacetBacking>>& created)
{
    MemBlock bytes;
    uint32_t status = 0;
    if (!readFacetBytes(record, bytes, &status))
        return false;
    // The hash of the bytes being written is stored in the record once a file is created.
    const uint64_t hash = fnv1a64(bytes.getMemory(), static_cast<size_t>(bytes.getSize()));
    // Attempt 0 uses the plain name, and later attempts add "-1", "-2" and so on. A retry happens
    // only when creation failed because the name exists; any other error stops at once.
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const String name = facetvFileName(slot, record.name.getValue(), attempt);
        DWORD error = 0;
        std::shared_ptr<FacetBacking> backing = DiskFacetBacking::create(
            folder, name.getValue(), bytes.getMemory(), static_cast<uint64_t>(bytes.getSize()), hold, &error);
        if (backing) {
            // The backing is also kept in created, so the destructor can mark it for deletion if
            // the save is abandoned.
            created.push_back(backing);
            record.backing = std::move(backing);
            record.hash = hash;
            record.hasHash = true;
            return true;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

String buildText(const FacetState& state, const MainFileInfo& main, uint32_t type, uint64_t mainBytes,
                 uint64_t mainHash)
{
    const String mainName = escapeFolderText(main.formatName.getValue());
    std::string text = kFacetsActiveFirstLine;
    // The state id, winner slot, MAIN's slot, type, name, size and hash, and the record count come
    // first, each on its own line.
    text += StringPrintf("state=%llu\n", static_cast<unsigned long long>(state.id())).getValue();
    text += StringPrintf("winner=%d\n", state.winner()).getValue();
    text += StringPrintf("main-slot=%d\n", main.slot).getValue();
    text += StringPrintf("main-type=%u\n", type).getValue();
    text += StringPrintf("main-name=%s\n", mainName.getValueSafe()).getValue();
    text += StringPrintf("main-bytes=%llu\n", static_cast<unsigned long long>(mainBytes)).getValue();
    text += StringPrintf("main-hash=%016llx\n", static_cast<unsigned long long>(mainHash)).getValue();
    text += StringPrintf("count=%d\n", state.count()).getValue();
    for (int slot = 0; slot < state.count(); ++slot) {
        const FacetRecord& record = *state.record(slot);
        // The winner's record is a fixed line that reuses the main name and no file ("-"), since
        // its bytes are in MAIN, described by the main- keys.
        if (slot == state.winner()) {
            text += StringPrintf("record=%d|1|0|%016llx|0|%s|-\n", slot, 0ULL, mainName.getValueSafe()).getValue();
            continue;
        }
        const bool payload = record.type == FacetPayload;
        // The file column is escaped again, so a '%' in a FACETV name appears as "%25". Records
        // without a backing, and records that are not payloads, get "-".
        const String file = payload && record.backing ? escapeFolderText(record.backing->fileName()) : String("-");
        // Name-only records write 0 bytes, a zero hash and hasHash 0.
        const uint64_t bytes = record.type == FacetNameOnly ? 0 : record.bytes;
        const uint64_t hash = record.type == FacetNameOnly ? 0 : record.hash;
        const int hasHash = record.type == FacetNameOnly ? 0 : (record.hasHash ? 1 : 0);
        text += StringPrintf("record=%d|%u|%llu|%016llx|%d|%s|%s\n", slot, record.type,
                             static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(hash), hasHash,
                             escapeFolderText(record.name.getValue()).getValueSafe(), file.getValueSafe())
                    .getValue();
    }
    return String(text.c_str());
}

} // namespace

void noteIndexedFacetState(ClipboardEntry& entry, const std::shared_ptr<FacetState>& state)
{
    // Only permanent entries keep the indexed state; every other class stores null.
    entry.indexedFacetState = entry.storageClass == StorageClass::Permanent ? state : nullptr;
}

PendingFacetsActive::~PendingFacetsActive()
{
    // After a commit the new files are in use, so there is nothing to undo.
    if (m_committed)
        return;
    if (!m_temporary.isEmpty())
        fileDelete(m_temporary.getValue());
    // The new FACETV files go when their backings are released.
    for (const std::shared_ptr<FacetBacking>& backing : m_created)
        backing->markForDeletion();
}

bool PendingFacetsActive::prepare(ClipboardEntry& entry, const std::shared_ptr<FacetState>& state,
                                  const MainFileInfo& main)
{
    // prepare needs a state, a folder of a class that has folders, and at most kMaxFacetSlots (40)
    // records. It runs only once per object.
    if (!state || entry.folderPath.isEmpty() || !StorageClass::hasFolder(entry.storageClass) ||
        state->count() > kMaxFacetSlots || !m_temporary.isEmpty() || m_written)
        return false;
    const char* folder = entry.folderPath.getValue();
    uint64_t mainBytes = 0;
    uint64_t mainHash = 0;
    // MAIN is hashed first so FACETS.ACTIVE records its size and hash. A failure here stops the
    // call before any FACETV file is made.
    if (hashFile(main.path.getValue(), &mainBytes, &mainHash) != FileHashOk)
        return false;

    // For session-only folders, new FACETV files are created with hold set.
    const bool hold = entry.storageClass == StorageClass::SessionOnly;
    // The call works on a copy of the records, so the given state is not changed. New backings go
    // into the copy.
    std::vector<FacetRecord> records = state->records();
    for (int slot = 0; slot < static_cast<int>(records.size()); ++slot) {
        FacetRecord& record = records[static_cast<size_t>(slot)];
        if (slot == state->winner() || record.type != FacetPayload || facetvFileCurrent(record, folder))
            continue;
        // A failure returns with the files made so far listed in m_created, and the destructor
        // marks them for deletion.
        if (!moveIntoFacetvFile(record, slot, folder, hold, m_created))
            return false;
    }
    // A state whose facets all have their files already is written as it
    // is (the shared empty state stays the shared one).
    std::shared_ptr<FacetState> next = m_created.empty() ? state : rebuildFacetStateKeepingId(*state, std::move(records));
    if (!next)
        return false;
    const String text = buildText(*next, main, entry.typeCode(), mainBytes, mainHash);
    const String temporary = folderTemporaryPath(folder, kFacetsActiveName);
    if (!writeWholeFile(temporary.getValue(), text.getValue(), text.len(), true))
        return false;
    // m_written being set is what makes a second prepare refuse.
    m_temporary = temporary;
    m_written = std::move(next);
    return true;
}

bool PendingFacetsActive::commit(ClipboardEntry& entry)
{
    // commit needs a prepared object that is not yet committed. If the replace fails, m_committed
    // stays false, so the destructor still cleans up.
    if (m_committed || !m_written || !replaceFolderFile(entry, m_temporary.getValue(), kFacetsActiveName))
        return false;
    m_committed = true;
    return true;
}
