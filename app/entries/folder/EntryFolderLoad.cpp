/*
 * Loads an entry from its folder and cleans the folder along the way. listFolder sorts the files
 * into the MAIN file, FACET files, extra MAIN files and leftovers of a cut-off save.
 * loadEntryFolder deletes the extras and leftovers, then checks MAIN and takes META. It reads
 * FACETS.ACTIVE or falls back to the older FACET layout, then prunes FACETV files. Finally it
 * adopts a cached view or reads the payload. The find and classify helpers let a history loader
 * tell an invalid folder from an unreadable one.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/WholeFile.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/facets/FacetEngine.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/EntryMeta.h"
#include "entries/folder/FolderSync.h"
#include "entries/folder/FolderTemporaries.h"
#include "entries/folder/FolderTimes.h"
#include "entries/folder/MainFile.h"

#include <windows.h>

#include <map>

namespace {

// Marks a size that could not be read. A MAIN file of 2 GiB or more is given this size too, which
// makes loadEntryFolder reject it as invalid.
constexpr uint64_t kUnknownSize = UINT64_MAX;
constexpr uint64_t kTwoGiB = 0x80000000ULL;

struct FacetFile
{
    String name;       // the format name
    String fileName;
    uint64_t size = 0;
};

struct FolderListing
{
    bool hasMain = false;
    String mainFile;
    int mainSlot = 0;
    uint32_t mainType = 0;
    String mainName;
    uint64_t mainSize = 0;
    std::vector<String> extraMains;
    // Temporary files of a save that was cut off.
    std::vector<String> leftovers;
    std::map<int, FacetFile> facets;   // by slot, below 40
};

bool listFolder(const char* folder, FolderListing& listing)
{
    DirectoryScan scan(folder, "*", true);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (!name || scan.currentIsDirectory())
            continue;
        const String path = StringFromPieces(folder, "\\", name);
        uint64_t size = kUnknownSize;
        if (fileGetAttributesEx(path.getValue(), GetFileExInfoStandard, &attributes))
            size = (static_cast<uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
        int slot = 0;
        uint32_t type = 0;
        String formatName;
        if (parseMainFileName(name, &slot, &type, &formatName)) {
            // Only the first MAIN name of the scan is kept; every later one is listed for
            // deletion.
            if (listing.hasMain) {
                listing.extraMains.emplace_back(name);
                continue;
            }
            listing.hasMain = true;
            listing.mainFile = name;
            listing.mainSlot = slot;
            listing.mainType = type;
            listing.mainName = formatName;
            listing.mainSize = size >= kTwoGiB ? kUnknownSize : size;
        } else if (parseFacetFileName(name, &slot, &formatName) && slot < kMaxFacetSlots &&
                   listing.facets.find(slot) == listing.facets.end()) {
            listing.facets[slot] = FacetFile{formatName, String(name), size};
        } else if (isInterruptedSaveLeftover(name)) {
            listing.leftovers.emplace_back(name);
        }
    }
    // A scan that stopped on any error other than running out of files fails the listing, so a
    // half-read folder is not loaded.
    return scan.endError() == ERROR_NO_MORE_FILES;
}

// The facets of a folder of the older layout: its FACET files and the MAIN
// file's slot, in slot order.
std::shared_ptr<FacetState> legacyFacetState(const char* folder, const FolderListing& listing)
{
    if (listing.facets.empty() && listing.mainSlot == 0)
        return emptyFacetState();
    std::map<int, FacetRecord> bySlot;
    for (const auto& [slot, file] : listing.facets) {
        // The MAIN file carries the winner's slot, so a FACET file at that slot is ignored.
        if (slot == listing.mainSlot)
            continue;
        FacetRecord record;
        record.name = file.name;
        if (file.size == 0) {
            record.type = FacetNameOnly;
        } else if (file.size >= kTwoGiB) {
            record.type = FacetUnavailable;
        } else {
            record.type = FacetPayload;
            record.bytes = file.size;
            record.backing = DiskFacetBacking::open(folder, file.fileName.getValue(), file.size, false);
            // A single backing that cannot be opened fails the whole state.
            if (!record.backing)
                return nullptr;
        }
        bySlot[slot] = std::move(record);
    }
    FacetRecord main;
    main.name = listing.mainName;
    bySlot[listing.mainSlot] = std::move(main);
    std::vector<FacetRecord> records;
    int winner = -1;
    // The winner is MAIN's position among the sorted slots, not its slot number. Facets at 0 and 3
    // with MAIN at 1 give records for slots 0, 1 and 3, with winner 1.
    for (auto& [slot, record] : bySlot) {
        if (slot == listing.mainSlot)
            winner = static_cast<int>(records.size());
        records.push_back(std::move(record));
    }
    return buildFacetState(std::move(records), winner);
}

bool readMeta(const char* folder, EntryMeta& meta)
{
    MemBlock bytes;
    const String path = StringFromPieces(folder, "\\META");
    if (readWholeFileUpTo(path.getValue(), kMaxMetaBytes, bytes).status != ReadOk)
        return false;
    return parseEntryMeta(static_cast<const char*>(bytes.getMemory()), bytes.getSize(), meta);
}

bool viewBlockAgrees(ClipboardEntry& entry, const EntryMeta& meta)
{
    // Without a view block nothing agrees. Otherwise every recorded size, count, hash and source
    // dimension must equal the entry's current value.
    if (!meta.hasView)
        return false;
    EntryMeta dims;
    entry.fillViewSourceDims(dims);
    return meta.winnerBytes == entry.winnerBytes && meta.winnerChars == entry.winnerChars &&
           meta.cacheChars == entry.cacheChars && meta.cacheLossy == (entry.cacheLossy ? 1 : 0) &&
           meta.winnerHash == entry.winnerHash && meta.sourceWidth == dims.sourceWidth &&
           meta.sourceHeight == dims.sourceHeight && meta.viewRenderable == dims.viewRenderable &&
           meta.viewKind == dims.viewKind;
}

} // namespace

void pruneFacetvFiles(ClipboardEntry& entry)
{
    if (entry.folderPath.isEmpty())
        return;
    std::vector<String> names;
    {
        DirectoryScan scan(entry.folderPath.getValue(), "FACETV.*", true);
        for (int more = scan.advance(); more; more = scan.advance()) {
            const char* name = scan.currentName();
            if (name && !scan.currentIsDirectory())
                names.emplace_back(name);
        }
    }
    const std::shared_ptr<FacetState> state = entry.facetState;
    for (const String& name : names) {
        bool named = false;
        if (state) {
            for (const FacetRecord& record : state->records())
                named = named || (record.backing && name.equals(record.backing->fileName()));
        }
        if (!named)
            fileDelete(StringFromPieces(entry.folderPath.getValue(), "\\", name.getValue()).getValue());
    }
}

bool ClipboardEntry::loadEntryFolder(const char* folder, int* invalidFlag)
{
    int ignored = 0;
    // A null invalidFlag writes to a local instead, so the rest of the function can set invalid
    // unconditionally.
    int& invalid = invalidFlag ? *invalidFlag : ignored;
    invalid = 0;
    if (!folder || !*folder)
        return false;
    const String path = pathWithoutTrailingSeparator(folder);
    FolderListing listing;
    const bool listed = listFolder(path.getValue(), listing);
    if (!listed)
        return false;
    // Extra MAIN files and leftovers are deleted before MAIN is checked, so even a folder that
    // then fails to load is cleaned.
    for (const String& extra : listing.extraMains)
        fileDelete(StringFromPieces(path.getValue(), "\\", extra.getValue()).getValue());
    for (const String& leftover : listing.leftovers)
        fileDelete(StringFromPieces(path.getValue(), "\\", leftover.getValue()).getValue());
    // A folder without MAIN fails with invalid left at 0. A slot out of range, a different type or
    // an unknown size marks the folder invalid.
    if (!listing.hasMain)
        return false;
    if (listing.mainSlot >= kMaxFacetSlots || listing.mainType != typeCode() || listing.mainSize == kUnknownSize) {
        invalid = 1;
        return false;
    }

    folderPath = path;
    storageClass = StorageClass::Permanent;
    facetsContainer->setFolder(path.getValue(), false);
    uint64_t created = 0;
    if (folderTimes().creationTime(path.getValue(), &created))
        timestamp = created;

    EntryMeta meta;
    const bool hasMeta = readMeta(path.getValue(), meta);
    if (hasMeta) {
        title = meta.title;
        sensitive = meta.sensitive;
    }
    mainFormatName = listing.mainName;

    MainFileInfo main;
    main.path = StringFromPieces(path.getValue(), "\\", listing.mainFile.getValue());
    main.slot = listing.mainSlot;
    main.type = listing.mainType;
    main.formatName = listing.mainName;
    // A value below 0 fails, and -1 also marks the folder invalid. 0 falls back to the older
    // layout of FACET files, and 1 means the index was read.
    const int index = readFacetsActive(*this, path.getValue(), main);
    if (index < 0) {
        invalid = index == -1 ? 1 : 0;
        return false;
    }
    if (index == 0) {
        std::shared_ptr<FacetState> legacy = legacyFacetState(path.getValue(), listing);
        if (!legacy)
            return false;
        replaceFacetState(legacy);
    }
    // Pruning runs after the state is set, so the FACETV files kept are exactly those the loaded
    // state names.
    pruneFacetvFiles(*this);

    const EntryMeta* view = hasMeta && meta.hasView ? &meta : nullptr;
    const int64_t size = static_cast<int64_t>(listing.mainSize);
    // With a view block, the recorded payload size decides whether the payload is large; otherwise
    // the MAIN file's size decides.
    const bool large = view ? meta.winnerBytes > kLargePayloadBytes : size > kLargePayloadBytes;
    bool adopted = large && adoptCachedView(main.path.getValue(), view, size);
    if (!adopted) {
        uint32_t status = LoadOtherError;
        if (!loadPayloadFromFile(main.path.getValue(), status)) {
            // A LoadMismatch marks the folder invalid, while other read errors leave it to be kept
            // as unreadable.
            invalid = status == LoadMismatch ? 1 : 0;
            return false;
        }
        mainFileWritten = true;
        mainFileStale = false;
    }
    if (view)
        restoreRendererThumbnail(meta);
    if (view)
        applyRendererRowFromMeta(meta);
    else
        clearRendererRow();
    if (typeCode() == TextEntryType && hasRendererRow() && !facetEngine().restoreSavedRendererView(this))
        clearRendererRow();
    rebuildView();
    if (!adopted) {
        // A payload that was read in full and is not large has no use for the view cache files, so
        // they are deleted.
        if (winnerBytes <= kLargePayloadBytes) {
            fileDelete(StringFromPieces(path.getValue(), "\\SNIPPET").getValue());
            fileDelete(StringFromPieces(path.getValue(), "\\PREFIX").getValue());
        }
        // When META's view block matches what was just loaded, neither META nor the view cache
        // needs to be rewritten.
        if (view && viewBlockAgrees(*this, meta)) {
            metaDirty = false;
            viewCacheDirty = false;
        }
        releaseLargePayload(false);
    }
    // Only a folder loaded through its index records the saved state id and revision as in sync.
    if (index == 1) {
        savedFacetStateId = facetState ? facetState->id() : 0;
        savedFacetRevision = contentRevision;
        // MAIN and the index that names it were both read just now.
        noteFolderInSync(*this, listing.mainFile.getValue());
    }
    return true;
}

int findMainFileType(const char* folder, int* scanError)
{
    if (scanError)
        *scanError = 0;
    DirectoryScan scan(folder, "MAIN.*", true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        uint32_t type = 0;
        if (name && !scan.currentIsDirectory() && parseMainFileName(name, nullptr, &type, nullptr))
            return static_cast<int>(type);
    }
    const DWORD error = scan.endError();
    // A match returns before this point, and a missing folder or missing MAIN file is not an
    // error. So scanError is 1 only for another failure, or for a scan cut short before a match.
    if (scanError && error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        *scanError = 1;
    return -1;
}

int findMainFileTypeQuiet(const char* folder)
{
    return findMainFileType(folder, nullptr);
}

int findMainTypeInList(const std::vector<String>& names)
{
    for (const String& name : names) {
        uint32_t type = 0;
        if (parseMainFileName(name.getValue(), nullptr, &type, nullptr))
            return static_cast<int>(type);
    }
    return -1;
}

// For example, no MAIN type with a scan error gives 2 (kept), and no MAIN type alone gives 1
// (removed). A found type that failed to load gives 1 when invalidFlag is set, and 2 otherwise.
int classifyFolderLoad(int mainType, int scanError, bool loaded, int invalidFlag)
{
    if (mainType < 0)
        return scanError ? 2 : 1;
    if (!loaded)
        return invalidFlag ? 1 : 2;
    return 0;
}

void ClipboardEntry::detachFromFolder()
{
    facetEngine().invalidateEntryRenderers(this);
    // No file is touched: the old backings are let go of without marking
    // their files for deletion.
    facetState = emptyFacetState();
    dropPendingFacets();
    folderPath = "";
    mainFileWritten = false;
    forgetFolderSync(*this);
    indexedFacetState.reset();
    // Every link to the folder is cleared: the path, the written flag, the sync record, the
    // indexed state and the container's folder.
    facetsContainer->setFolder("", false);
    rebuildView();
}
