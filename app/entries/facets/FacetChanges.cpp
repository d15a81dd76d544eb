/*
 * Applies changes to an entry's set of facets and compares facet sets between entries. Each change
 * builds a new immutable FacetState, stores it in pendingFacetState with a zero token, and runs
 * finalizeFacetChange. Only when that succeeds does the caller ask the facet engine to rebuild the
 * entry's rows and save the folder. While a pending state exists, facetName, facetCount and
 * facetWinner read it instead of facetState.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/FileOperations.h"
#include "entries/classes/EntryStateBackup.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/facets/FacetEngine.h"
#include "entries/facets/FacetStateBuilder.h"
#include "entries/facets/FacetUpdate.h"
#include "entries/folder/EntryFolderNames.h"

#include <windows.h>

#include <string>

namespace {

// Request used by finalizeFacetChange to bring a payload back into memory before the summary is
// recomputed.
const ContentRequest kFacetChangeRequest = makeContentRequest(ContentPurpose::View, ContentSurface::EntryModel);

bool contains(const std::vector<String>& names, const String& name)
{
    for (const String& candidate : names) {
        if (candidate.equals(name.getValueSafe()))
            return true;
    }
    return false;
}

std::vector<String> namesOf(const FacetState* state)
{
    std::vector<String> names;
    if (state) {
        for (const FacetRecord& record : state->records())
            names.push_back(record.name);
    }
    return names;
}

// 1 both sides hold the same names, 2 the first holds more, 3 the second
// holds more, 0 neither holds the other's.
int compareNameSets(const std::vector<String>& first, const std::vector<String>& second)
{
    // Only membership is tested, so duplicates do not count and {A, A, B} against {A, B} gives 1.
    // For example, first {A, B} and second {A} leave secondInFirst true and firstInSecond false,
    // giving 2.
    bool secondInFirst = true;
    for (const String& name : second)
        secondInFirst = secondInFirst && contains(first, name);
    bool firstInSecond = true;
    for (const String& name : first)
        firstInSecond = firstInSecond && contains(second, name);
    if (secondInFirst && firstInSecond)
        return 1;
    if (secondInFirst)
        return 2;
    if (firstInSecond)
        return 3;
    return 0;
}

bool sameRecordContent(const FacetRecord& a, const FacetRecord& b)
{
    // Both records must carry a hash, so two records without one always count as different and
    // mergeFacetsFrom replaces them.
    return a.type == b.type && a.bytes == b.bytes && a.hasHash && b.hasHash && a.hash == b.hash;
}

} // namespace

// Bitmap and file-list entries get the standard clipboard names. A generic entry gets its own
// format name, or an empty one if the object is not a GenericClipboardEntry. Every other type gets
// the Unicode text name.
String standardMainFormatName(const ClipboardEntry& entry)
{
    switch (entry.typeCode()) {
    case BitmapEntryType:
        return String("CF_BITMAP");
    case FileListEntryType:
        return String("CF_HDROP");
    case GenericEntryType:
        if (const GenericClipboardEntry* generic = dynamic_cast<const GenericClipboardEntry*>(&entry))
            return generic->formatName;
        return String();
    default:
        return String("CF_UNICODETEXT");
    }
}

void ClipboardEntry::dropPendingFacets()
{
    pendingFacetState.reset();
    pendingFacetToken = 0;
}

// The summary of a facet change is computed from the payload: one that left
// memory is brought back first, or the change would describe an empty one.
// The summary, view fields, renderer row and dirty flags are recomputed
// before the new facets can fail to reach the folder; a failure puts them
// back, with the payload's residence, so the entry stays as its view shows.
bool ClipboardEntry::finalizeFacetChange()
{
    EntryStateBackup backup(*this);
    // File-list entries and entries with content revision 0 skip the reload. A failed reload drops
    // the pending facets before anything is recomputed.
    if (typeCode() != FileListEntryType && !currentContent && !pendingContent && contentRevision != 0) {
        ContentResult content;
        resolveContent(content, kFacetChangeRequest, false);
        if (content.status != ContentOk) {
            dropPendingFacets();
            return false;
        }
    }
    bool finalized = false;
    // An exception from finalizeCapture counts as failure, so the backup still restores the entry.
    try {
        finalized = finalizeCapture(FinalizeReason::FacetsChanged, 0);
    } catch (...) {
        finalized = false;
    }
    // Disarming keeps the recomputed state. On failure the backup stays armed and the pending
    // facets are discarded.
    if (finalized)
        backup.disarm();
    else
        dropPendingFacets();
    return finalized;
}

const char* ClipboardEntry::facetName(int slot) const
{
    // A pending state takes precedence over the committed one. With neither, the name is null.
    const std::shared_ptr<FacetState>& state = pendingFacetState ? pendingFacetState : facetState;
    const FacetRecord* record = state ? state->record(slot) : nullptr;
    return record ? record->name.getValueSafe() : nullptr;
}

int ClipboardEntry::facetCount() const
{
    const std::shared_ptr<FacetState>& state = pendingFacetState ? pendingFacetState : facetState;
    return state ? state->count() : 0;
}

int ClipboardEntry::facetWinner() const
{
    const std::shared_ptr<FacetState>& state = pendingFacetState ? pendingFacetState : facetState;
    return state ? state->winner() : -1;
}

void ClipboardEntry::removeFacet(int slot)
{
    const std::shared_ptr<FacetState> state = facetState;
    // The winner stands for the main format itself and is never removed. Out-of-range slots are
    // ignored without effect.
    if (!state || slot < 0 || slot >= state->count() || slot == state->winner())
        return;
    FacetStateBuilder builder(*state);
    if (!builder.remove(slot))
        return;
    // A state left holding only the winner becomes the shared empty state. For example, removing
    // slot 1 from [main, A] with winner 0 leaves one record and yields emptyFacetState.
    std::shared_ptr<FacetState> next = builder.count() <= 1 ? emptyFacetState() : builder.build();
    if (!next)
        return;
    pendingFacetState = next;
    pendingFacetToken = 0;
    if (finalizeFacetChange()) {
        facetEngine().computeEntryFacets(this);
        saveFolder();
    }
}

void ClipboardEntry::restoreLegacyFacets(const char* nameList, const char* folder, const char* mainName)
{
    // The folder stays the older index's: nothing in it is marked for
    // deletion.
    facetState = emptyFacetState();
    dropPendingFacets();
    folderPath = "";
    mainFileWritten = false;
    indexedFacetState.reset();
    mainFormatName = "";
    facetsContainer->setFolder("", false);
    if (!nameList || !*nameList) {
        rebuildView();
        return;
    }
    // Splits on '|' and unescapes each piece, so "a|b" gives a and b. A trailing bar, as in "a|",
    // adds an empty name that fails validation, which leaves the empty state.
    std::vector<String> names;
    const std::string list = nameList;
    size_t start = 0;
    for (;;) {
        const size_t bar = list.find('|', start);
        names.push_back(unescapeFolderText(list.substr(start, bar == std::string::npos ? bar : bar - start).c_str()));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    folderPath = folder ? folder : "";
    mainFormatName = mainName ? mainName : "";
    facetsContainer->setFolder(folderPath.getValue(), storageClass == StorageClass::SessionOnly);

    // The winner is the first name equal to the main format name, or slot 0 when none matches.
    int winner = 0;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (names[static_cast<size_t>(i)].equals(mainFormatName.getValueSafe())) {
            winner = i;
            break;
        }
    }
    std::vector<FacetRecord> records;
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        FacetRecord record;
        record.name = names[static_cast<size_t>(i)];
        // The winner stays a plain name-only record, as validation requires. The other names take
        // their type from their facet file.
        if (i != winner) {
            const String file = facetFileName(i, record.name.getValue());
            const String path = StringFromPieces(folderPath.getValue(), "\\", file.getValue());
            WIN32_FILE_ATTRIBUTE_DATA attributes{};
            if (folderPath.isEmpty() || !fileGetAttributesEx(path.getValue(), GetFileExInfoStandard, &attributes)) {
                record.type = FacetUnavailable;
            } else if ((attributes.nFileSizeHigh == 0 && attributes.nFileSizeLow == 0) || attributes.nFileSizeHigh != 0) {
                record.type = FacetNameOnly;
            } else {
                record.type = FacetPayload;
                record.bytes = attributes.nFileSizeLow;
                record.backing = DiskFacetBacking::open(folderPath.getValue(), file.getValue(), record.bytes, false);
                // Validation forbids an unavailable record that holds a backing, so a failed open
                // also clears the byte count.
                if (!record.backing) {
                    record.type = FacetUnavailable;
                    record.bytes = 0;
                }
            }
        }
        records.push_back(std::move(record));
    }
    // Records that fail validation leave facetState at the empty state set above.
    if (std::shared_ptr<FacetState> state = buildFacetState(std::move(records), winner))
        facetState = state;
    rebuildView();
}

int ClipboardEntry::compareFacetNames(const std::vector<String>& names) const
{
    const std::shared_ptr<FacetState> state = facetState;
    // With no facets, the entry equals a list of at most one name (1) and is otherwise the smaller
    // side (3). A non-empty state against an empty list gives 0.
    if (!state || state->count() == 0)
        return names.size() <= 1 ? 1 : 3;
    if (names.empty())
        return 0;
    return compareNameSets(namesOf(state.get()), names);
}

int ClipboardEntry::compareFacetSets(const ClipboardEntry* other) const
{
    const std::shared_ptr<FacetState> mine = facetState;
    const std::shared_ptr<FacetState> theirs = other ? other->facetState : nullptr;
    const bool haveMine = mine && mine->count() > 0;
    const bool haveTheirs = theirs && theirs->count() > 0;
    // Both empty give 1, only theirs non-empty gives 3, and only mine non-empty gives 2.
    if (!haveMine)
        return haveTheirs ? 3 : 1;
    if (!haveTheirs)
        return 2;
    return compareNameSets(namesOf(mine.get()), namesOf(theirs.get()));
}

void ClipboardEntry::mergeFacetsFrom(ClipboardEntry* other)
{
    const std::shared_ptr<FacetState> mine = facetState;
    const std::shared_ptr<FacetState> theirs = other ? other->facetState : nullptr;
    // Without two non-empty states there is nothing to merge, but the entry is still touched and
    // its folder saved.
    if (!mine || !theirs || mine->count() == 0 || theirs->count() == 0) {
        touch();
        saveFolder();
        return;
    }
    std::vector<FacetRecord> records = mine->records();
    bool replaced = false;
    // Only names present on both sides are updated. Names only the other entry has are not added,
    // and neither winner is touched. Each newer record replaces at most the first non-winner
    // record of the same name.
    for (int j = 0; j < theirs->count(); ++j) {
        if (j == theirs->winner())
            continue;
        const FacetRecord& newer = *theirs->record(j);
        for (int i = 0; i < static_cast<int>(records.size()); ++i) {
            FacetRecord& record = records[static_cast<size_t>(i)];
            if (i == mine->winner() || !record.name.equals(newer.name.getValueSafe()))
                continue;
            if (!sameRecordContent(record, newer)) {
                record = newer;
                replaced = true;
            }
            break;
        }
    }
    if (!replaced) {
        touch();
        saveFolder();
        return;
    }
    std::shared_ptr<FacetState> next = buildFacetState(std::move(records), mine->winner());
    if (!next)
        return;
    pendingFacetState = next;
    pendingFacetToken = 0;
    if (!finalizeFacetChange())
        return;
    touch();
    facetEngine().computeEntryFacets(this);
    saveFolder();
}

void ClipboardEntry::adoptFacetsFrom(ClipboardEntry* other)
{
    const std::shared_ptr<FacetState> theirs = other ? other->facetState : nullptr;
    if (!theirs || theirs->count() == 0) {
        saveFolder();
        return;
    }
    // The other entry's records, backings included, form a new state with a new id. Its main
    // format name is copied too and put back if finalizing fails.
    std::shared_ptr<FacetState> next = buildFacetState(theirs->records(), theirs->winner());
    if (!next)
        return;
    const String previousName = mainFormatName;
    mainFormatName = other->mainFormatName;
    pendingFacetState = next;
    pendingFacetToken = 0;
    if (!finalizeFacetChange()) {
        mainFormatName = previousName;
        return;
    }
    touch();
    facetEngine().computeEntryFacets(this);
    saveFolder();
}
