#include "entries/classes/ClipboardEntry.h"

#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/FacetsActive.h"
#include "entries/folder/FolderSaveSteps.h"
#include "entries/folder/FolderSync.h"
#include "entries/folder/FolderTemporaries.h"
#include "entries/folder/MainFile.h"
#include "entries/payload/RememberedPayloadPath.h"

#include <windows.h>

#include <algorithm>

// MAIN and FACETS.ACTIVE are one pair: the index names the MAIN file by its
// slot, format name, size and hash. Neither can be replaced together with
// the other, so a save writes every new file first (the payload and the
// index under temporary names, the FACETV files under new names) and moves
// them into place only when all are whole: a failed write leaves the old
// pair as it was. The payload moves before the index, so that a save cut off
// between the moves leaves the newest payload; its folder then holds an
// index of another MAIN, which the loader takes as none (the folder loads
// from MAIN alone and the next save writes the index again).

namespace {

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

// The first "MAIN.*" file of the folder that parses as a MAIN name.
String existingMainFile(const char* folder)
{
    DirectoryScan scan(folder, "MAIN.*", true);
    for (int more = scan.advance(); more; more = scan.advance()) {
        const char* name = scan.currentName();
        if (name && !scan.currentIsDirectory())
            return parseMainFileName(name, nullptr, nullptr, nullptr) ? String(name) : String();
    }
    return String();
}

bool indexIsCurrent(ClipboardEntry& entry, const FacetState& state)
{
    return entry.savedFacetStateId == state.id() && entry.savedFacetRevision == entry.contentRevision &&
           opensForReading(folderFile(entry, kFacetsActiveName));
}

// The MAIN file as it will be named: its slot and format name from the name,
// its bytes from bytesPath.
MainFileInfo mainFileAs(const String& name, const String& bytesPath)
{
    MainFileInfo main;
    parseMainFileName(name.getValue(), &main.slot, &main.type, &main.formatName);
    main.path = bytesPath;
    return main;
}

// The new payload in a temporary file of the folder until it takes a MAIN
// file's place. Persisted bitmaps and generic entries remember the file
// their payload is in: the temporary one meanwhile, MAIN once it is there;
// a temporary that never takes its place is deleted and the former file is
// remembered again.
class PayloadTemporary
{
public:
    explicit PayloadTemporary(ClipboardEntry& entry) : m_entry(entry), m_remembered(rememberedPayloadPath(entry)) {}
    ~PayloadTemporary()
    {
        if (m_path.isEmpty() || m_placed)
            return;
        fileDelete(m_path.getValue());
        setRememberedPayloadPath(m_entry, m_remembered);
    }
    PayloadTemporary(const PayloadTemporary&) = delete;
    PayloadTemporary& operator=(const PayloadTemporary&) = delete;

    bool write()
    {
        m_path = folderTemporaryPath(m_entry.folderPath.getValue(), "PAYLOAD");
        return m_entry.savePayloadToFile(m_path.getValue());
    }
    const String& path() const { return m_path; }
    bool moveTo(const char* name)
    {
        if (!replaceFolderFile(m_entry, m_path.getValue(), name))
            return false;
        m_placed = true;
        rememberPayloadPath(m_entry, folderFile(m_entry, name));
        return true;
    }

private:
    ClipboardEntry& m_entry;
    String m_remembered;
    String m_path;
    bool m_placed = false;
};

} // namespace

bool saveMainAndFacetsActive(ClipboardEntry& entry)
{
    const std::shared_ptr<FacetState> state = entry.facetState;
    if (!state)
        return false;
    const String wanted = wantedMainFileName(entry, state->winner());
    const String existing = existingMainFile(entry.folderPath.getValue());
    const bool newPayload = existing.isEmpty() || entry.mainFileStale;
    const bool rename = !existing.isEmpty() && !existing.equalsNoCase(wanted.getValue());
    if (!newPayload && !rename && indexIsCurrent(entry, *state)) {
        entry.mainFileWritten = true;
        noteFolderInSync(entry, existing.getValue());
        return true;
    }

    // Every new file, whole, before anything moves.
    PayloadTemporary payload(entry);
    if (newPayload) {
        if (!payload.write())
            return false;
        reachFolderSaveStep(FolderSaveStep::PayloadWritten, wanted.getValue());
    }
    const String finalName = rename || existing.isEmpty() ? wanted : existing;
    const String bytesPath = newPayload ? payload.path() : folderFile(entry, existing.getValue());
    PendingFacetsActive index;
    if (!index.prepare(entry, state, mainFileAs(finalName, bytesPath)))
        return false;
    reachFolderSaveStep(FolderSaveStep::IndexWritten, kFacetsActiveName);

    // The moves: the payload, its new name, then the index that names it.
    if (newPayload) {
        const String target = existing.isEmpty() ? wanted : existing;
        if (!payload.moveTo(target.getValue()))
            return false;
        entry.mainFileWritten = true;
        entry.mainFileStale = false;
        entry.savedFacetStateId = 0;
        reachFolderSaveStep(FolderSaveStep::MainReplaced, target.getValue());
    }
    if (rename) {
        entry.savedFacetStateId = 0;
        if (!renameFolderFile(entry, existing.getValue(), wanted.getValue()))
            return false;
        rememberPayloadPath(entry, folderFile(entry, wanted.getValue()));
        reachFolderSaveStep(FolderSaveStep::MainRenamed, wanted.getValue());
    }
    entry.mainFileWritten = true;
    if (!index.commit(entry))
        return false;
    reachFolderSaveStep(FolderSaveStep::IndexReplaced, kFacetsActiveName);

    const std::shared_ptr<FacetState> old = entry.facetState;
    entry.facetState = index.written();
    noteIndexedFacetState(entry, entry.facetState);
    releaseDroppedBackings(old.get(), entry.facetState.get());
    entry.savedFacetStateId = entry.facetState->id();
    entry.savedFacetRevision = entry.contentRevision;
    noteFolderInSync(entry, finalName.getValue());
    return true;
}

bool ClipboardEntry::publishPendingFacets()
{
    if (!pendingFacetState)
        return false;
    if (folderPath.isEmpty() || storageClass == StorageClass::Memory)
        return true;
    // MAIN may move and FACETS.ACTIVE names a state that is not yet current
    // (and may never be): the next save looks at the folder again.
    forgetFolderSync(*this);
    MainFileInfo main;
    if (!findMainFileInfo(*this, main) || main.type != typeCode())
        return false;
    const int slot = std::max(pendingFacetState->winner(), 0);
    const String name = mainFormatNameOf(*this);
    const String originalName = main.path.getValue() + folderPath.len() + 1;
    const String wantedName = mainFileName(slot, typeCode(), name.getValue());
    const bool move = main.slot != slot || !main.formatName.equals(name.getValue());

    // The index is whole before MAIN moves; the same bytes, under the name
    // MAIN is to have.
    PendingFacetsActive index;
    if (!index.prepare(*this, pendingFacetState, mainFileAs(wantedName, main.path)))
        return false;
    reachFolderSaveStep(FolderSaveStep::IndexWritten, kFacetsActiveName);
    if (move) {
        if (!renameFolderFile(*this, originalName.getValue(), wantedName.getValue()))
            return false;
        reachFolderSaveStep(FolderSaveStep::MainRenamed, wantedName.getValue());
    }
    if (!index.commit(*this)) {
        if (move)
            renameFolderFile(*this, wantedName.getValue(), originalName.getValue());
        return false;
    }
    reachFolderSaveStep(FolderSaveStep::IndexReplaced, kFacetsActiveName);
    if (move)
        rememberPayloadPath(*this, folderFile(*this, wantedName.getValue()));
    pendingFacetState = index.written();
    pendingFacetToken = pendingFacetState->id();
    noteIndexedFacetState(*this, pendingFacetState);
    return true;
}
