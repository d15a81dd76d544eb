#include "entries/classes/ClipboardEntry.h"

#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "base/WholeFile.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/EntryMeta.h"
#include "entries/folder/FolderPlacement.h"
#include "entries/folder/MainFile.h"
#include "entries/folder/SnippetFile.h"
#include "entries/folder/ThumbFile.h"
#include "entries/payload/RememberedPayloadPath.h"
#include "entries/storage/StorageProviders.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<uint64_t> nextPayloadTemporary{1};

String folderFile(const ClipboardEntry& entry, const char* name)
{
    return StringFromPieces(entry.folderPath.getValue(), "\\", name);
}

// Shared like the program's own handles, so that a held file counts too.
bool opensForReading(const String& path)
{
    ScopedHandle file(fileCreate(path.getValue(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.isValid();
}

// The first "MAIN.*" file of the folder, whatever its name parses to.
String firstMainMatch(const char* folder)
{
    DirectoryScan scan(folder, "MAIN.*", true);
    for (int more = scan.advance(); more; more = scan.advance()) {
        const char* name = scan.currentName();
        if (name && !scan.currentIsDirectory())
            return String(name);
    }
    return String();
}

// Replaces the payload of an existing MAIN file: the new bytes go to a
// temporary file first and take the old one's place in one move, so the
// folder never holds a half-written MAIN.
bool rewriteMainFile(ClipboardEntry& entry, const String& existing)
{
    const String temporary = StringPrintf("%s\\PAYLOAD.tmp.%lu.%llu", entry.folderPath.getValue(),
                                          GetCurrentProcessId(), static_cast<unsigned long long>(nextPayloadTemporary++));
    const String target = folderFile(entry, existing.getValue());
    bool replaced = entry.savePayloadToFile(temporary.getValue());
    if (replaced) {
        // A held file goes when its handle closes, which would take the new
        // payload along; its old bytes may go first, a session-only folder
        // does not outlive the program anyway. Should the move then fail,
        // MAIN stays stale, which keeps the payload in memory until a save
        // writes it.
        releaseHeldFolderFile(entry, existing.getValue());
        replaced = fileMoveEx(temporary.getValue(), target.getValue(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        holdFolderFile(entry, existing.getValue());
    }
    if (!replaced)
        fileDelete(temporary.getValue());
    // Either way the payload file is the MAIN file, not the temporary one.
    rememberPayloadPath(entry, target);
    return replaced;
}

bool saveMainFile(ClipboardEntry& entry)
{
    const int winner = entry.facetState ? entry.facetState->winner() : -1;
    const String wanted = wantedMainFileName(entry, winner);
    String existing = firstMainMatch(entry.folderPath.getValue());
    if (!existing.isEmpty() && parseMainFileName(existing.getValue(), nullptr, nullptr, nullptr)) {
        if (entry.mainFileStale) {
            if (!rewriteMainFile(entry, existing))
                return false;
            // FACETS.ACTIVE ties itself to the MAIN bytes; it must follow.
            entry.savedFacetStateId = 0;
        }
        // A failed move shows in FACETS.ACTIVE's check of the name.
        if (!existing.equalsNoCase(wanted.getValue()) &&
            renameFolderFile(entry, existing.getValue(), wanted.getValue())) {
            rememberPayloadPath(entry, folderFile(entry, wanted.getValue()));
            entry.savedFacetStateId = 0;
        }
        entry.mainFileWritten = true;
        entry.mainFileStale = false;
        return true;
    }
    const String path = folderFile(entry, wanted.getValue());
    if (!entry.savePayloadToFile(path.getValue()))
        return false;
    holdFolderFile(entry, wanted.getValue());
    entry.mainFileWritten = true;
    entry.mainFileStale = false;
    entry.savedFacetStateId = 0;
    return true;
}

// A whole-file write of the folder: a failed write deletes the file, except
// one a session-only folder already holds; a new file of such a folder is
// held.
bool writeFolderFile(ClipboardEntry& entry, const char* name, const void* bytes, int64_t size)
{
    const bool held = entry.storageClass == StorageClass::SessionOnly && holdsFolderFile(entry, name);
    if (!writeWholeFile(folderFile(entry, name).getValue(), bytes, size, !held))
        return false;
    holdFolderFile(entry, name);
    return true;
}

void deleteFolderFile(ClipboardEntry& entry, const char* name)
{
    if (entry.storageClass != StorageClass::SessionOnly)
        fileDelete(folderFile(entry, name).getValue());
}

bool saveMetaFile(ClipboardEntry& entry)
{
    String text;
    if (!buildMetaText(entry, text)) {
        // A held META goes with its handle; a new one is then held anew.
        releaseHeldFolderFile(entry, "META");
        fileDelete(folderFile(entry, "META").getValue());
        entry.metaDirty = false;
        return true;
    }
    if (!writeFolderFile(entry, "META", text.getValue(), text.len())) {
        if (entry.isLargePayload())
            entry.viewCacheDirty = true;
        return false;
    }
    entry.metaDirty = false;
    return true;
}

} // namespace

String mainFormatNameOf(const ClipboardEntry& entry)
{
    return entry.mainFormatName.isEmpty() ? String(entry.defaultFormatName()) : entry.mainFormatName;
}

String wantedMainFileName(const ClipboardEntry& entry, int winner)
{
    return mainFileName(std::max(winner, 0), entry.typeCode(), mainFormatNameOf(entry).getValue());
}

bool findMainFileInfo(ClipboardEntry& entry, MainFileInfo& info)
{
    info = MainFileInfo();
    String path;
    if (!findMainFile(entry, path))
        return false;
    const char* name = path.getValue() + entry.folderPath.len() + 1;
    if (!parseMainFileName(name, &info.slot, &info.type, &info.formatName))
        return false;
    info.path = path;
    return true;
}

bool ensureEntryFolder(ClipboardEntry& entry)
{
    if (!entry.folderPath.isEmpty() || entry.storageClass == StorageClass::Memory)
        return true;
    if (entry.storageClass == StorageClass::Undecided) {
        const int wanted = entry.defaultStorageClass();
        if (wanted == StorageClass::Memory) {
            entry.useMemoryStorage();
            return true;
        }
        entry.storageClass = wanted == StorageClass::SessionOnly ? StorageClass::SessionOnly : StorageClass::Permanent;
    }
    const char* root = entry.storageRoot();
    if (!root || !*root)
        return false;
    String parent = folderWithSeparator(root);
    if (entry.storageClass == StorageClass::SessionOnly) {
        parent = StringFromPieces(parent.getValue(), "Transient\\");
        createDirectory(parent.getValue(), nullptr);
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    String created;
    if (!createFolderWithVariants(parent.getValue(), entryFolderBaseName(now).getValue(), created))
        return false;
    entry.folderPath = created;
    entry.facetsContainer->setFolder(created.getValue(), entry.storageClass == StorageClass::SessionOnly);
    return true;
}

bool ClipboardEntry::saveEntryFolder(int force)
{
    if (hasPrivateStorage()) {
        const char* own = storageRoot();
        const char* history = currentStorageRoot();
        if (!own || !*own)
            return false;
        if (history && *history &&
            folderWithSeparator(own).equalsNoCase(folderWithSeparator(history).getValue()))
            return false;
    } else if (unlisted) {
        return false;
    }
    if (!ensureEntryFolder(*this) || storageClass == StorageClass::Memory || folderPath.isEmpty())
        return false;
    if (hasPrivateStorage())
        stampFolderTime();
    if (!saveMainFile(*this) || !ensureFacetsActive(*this) || !writeViewCacheFiles(*this))
        return false;
    if (metaDirty && !saveMetaFile(*this))
        return false;
    releaseLargePayload(force != 0);
    return true;
}

bool ensureFacetsActive(ClipboardEntry& entry)
{
    const std::shared_ptr<FacetState> state = entry.facetState;
    if (state && entry.savedFacetStateId == state->id() && entry.savedFacetRevision == entry.contentRevision &&
        opensForReading(folderFile(entry, kFacetsActiveName)))
        return true;
    if (!state)
        return false;
    MainFileInfo main;
    if (!findMainFileInfo(entry, main))
        return false;
    if (main.slot != std::max(state->winner(), 0) || !main.formatName.equals(mainFormatNameOf(entry).getValue()))
        return false;
    std::shared_ptr<FacetState> written;
    if (!writeFacetsActive(entry, state, main, written))
        return false;
    const std::shared_ptr<FacetState> old = entry.facetState;
    entry.facetState = written;
    releaseDroppedBackings(old.get(), written.get());
    entry.savedFacetStateId = written->id();
    entry.savedFacetRevision = entry.contentRevision;
    return true;
}

bool writeViewCacheFiles(ClipboardEntry& entry)
{
    if (!entry.viewCacheDirty || entry.folderPath.isEmpty() || entry.storageClass == StorageClass::Memory)
        return true;
    if (!entry.hashValid)
        return false;
    bool written = true;
    const uint32_t type = entry.typeCode();
    if (entry.winnerBytes > kLargePayloadBytes) {
        const int prefixLength = std::min(entry.winnerBytes, 4096);
        written = entry.prefixBytes.getSize() == prefixLength &&
                  writeFolderFile(entry, "PREFIX", entry.prefixBytes.getMemory(), prefixLength);
        if (type == TextEntryType || type == GenericEntryType) {
            MemBlock snippet;
            const String head = type == TextEntryType ? entry.snippet : String();
            written = buildSnippetFile(head, entry.displayLine, snippet) &&
                      writeFolderFile(entry, "SNIPPET", snippet.getMemory(), snippet.getSize()) && written;
        } else {
            deleteFolderFile(entry, "SNIPPET");
        }
    } else {
        deleteFolderFile(entry, "SNIPPET");
        deleteFolderFile(entry, "PREFIX");
    }
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry.viewThumbnail();
    MemBlock thumb;
    if (thumbnail && buildThumbFile(*thumbnail, thumb))
        written = writeFolderFile(entry, "THUMB", thumb.getMemory(), thumb.getSize()) && written;
    else
        deleteFolderFile(entry, "THUMB");
    if (written)
        entry.viewCacheDirty = false;
    return written;
}

bool ClipboardEntry::publishPendingFacets()
{
    if (!pendingFacetState)
        return false;
    if (folderPath.isEmpty() || storageClass == StorageClass::Memory)
        return true;
    MainFileInfo main;
    if (!findMainFileInfo(*this, main) || main.type != typeCode())
        return false;
    const int slot = std::max(pendingFacetState->winner(), 0);
    const String name = mainFormatNameOf(*this);
    const String originalName = main.path.getValue() + folderPath.len() + 1;
    const String wantedName = mainFileName(slot, typeCode(), name.getValue());
    const bool move = main.slot != slot || !main.formatName.equals(name.getValue());
    if (move) {
        if (!renameFolderFile(*this, originalName.getValue(), wantedName.getValue()))
            return false;
        main.path = folderFile(*this, wantedName.getValue());
        main.slot = slot;
        main.formatName = name;
    }
    std::shared_ptr<FacetState> written;
    if (!writeFacetsActive(*this, pendingFacetState, main, written)) {
        if (move)
            renameFolderFile(*this, wantedName.getValue(), originalName.getValue());
        return false;
    }
    if (move)
        rememberPayloadPath(*this, main.path);
    pendingFacetState = written;
    pendingFacetToken = written->id();
    return true;
}

void ClipboardEntry::commitToHistory()
{
    unlisted = false;
    saveFolder();
    commitPendingState(CommitFirstPublication, viewState);
}
