/*
 * Turns an entry into named bundle members and back. collectBundleMembers gathers MAIN from the
 * payload, one FACET member per non-winner record, the large-payload view cache, THUMB and META.
 * exportToBundle passes each member to a writer callback under the bundle's directory.
 * loadFromBundleMembers selects members by name and rebuilds a FacetState whose winner is MAIN's
 * slot. It then sets the payload, the metadata, the view row and the thumbnail.
 */
#include "entries/folder/BundleMembers.h"

#include "base/Fnv1a.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/FacetEngine.h"
#include "entries/folder/EntryFolder.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/EntryMeta.h"
#include "entries/folder/MainFile.h"
#include "entries/folder/SnippetFile.h"
#include "entries/folder/ThumbFile.h"

#include <algorithm>
#include <map>

namespace {

// This is the largest value an int holds; MAIN's size is passed to setPayloadBytes as an int.
constexpr int64_t kMaxMemberBytes = 0x7FFFFFFF;
const ContentRequest kBundleRequest = makeContentRequest(ContentPurpose::Serialize, ContentSurface::Bundle);

bool addBlock(std::vector<BundleMember>& out, const char* name, MemBlock&& bytes)
{
    BundleMember member;
    member.name = name;
    member.size = bytes.getSize();
    member.bytes = std::move(bytes);
    out.push_back(std::move(member));
    return true;
}

// The winner is skipped because MAIN carries its bytes. A record without a name or with
// unavailable data fails the whole bundle. Name-only records become empty members. Payloads are
// resolved for serializing and kept as a content reference rather than as a block.
bool addFacetMembers(ClipboardEntry& entry, std::vector<BundleMember>& out)
{
    const std::shared_ptr<FacetState> state = entry.facetState;
    if (!state)
        return true;
    for (int slot = 0; slot < state->count(); ++slot) {
        const FacetRecord& record = *state->record(slot);
        if (slot == state->winner())
            continue;
        if (record.name.isEmpty() || record.type == FacetUnavailable)
            return false;
        const String name = facetFileName(slot, record.name.getValue());
        if (record.type == FacetNameOnly) {
            addBlock(out, name.getValue(), MemBlock());
            continue;
        }
        ContentResult result;
        entry.resolveFacetContent(result, slot, kBundleRequest);
        if (result.status != ContentOk || result.ref.byteSize() > static_cast<uint64_t>(kMaxMemberBytes) ||
            (result.ref.byteSize() > 0 && !result.ref.bytes()))
            return false;
        BundleMember member;
        member.name = name;
        member.size = static_cast<int64_t>(result.ref.byteSize());
        member.content = std::move(result.ref);
        out.push_back(std::move(member));
    }
    return true;
}

void addViewCacheMembers(ClipboardEntry& entry, std::vector<BundleMember>& out)
{
    const uint32_t type = entry.typeCode();
    // View cache members are made only for large payloads whose cache is current; file lists never
    // get them.
    if (entry.winnerBytes <= kLargePayloadBytes || type == FileListEntryType || entry.cacheStale == -1 ||
        entry.residentCacheStale())
        return;
    // A 10000-byte payload gives a 4096-byte prefix. The stored prefix must be exactly that long,
    // or nothing is added.
    const int prefixLength = std::min(entry.winnerBytes, 4096);
    if (prefixLength < 1 || entry.prefixBytes.getSize() != prefixLength)
        return;
    MemBlock snippet;
    // The snippet is built before anything is added, so a non-bitmap entry gets PREFIX and SNIPPET
    // together or neither. Bitmaps carry PREFIX alone, and only text entries pass their snippet as
    // the head.
    if (type != BitmapEntryType) {
        const String head = type == TextEntryType ? entry.snippet : String();
        if (entry.displayLine.isEmpty() || !buildSnippetFile(head, entry.displayLine, snippet))
            return;
    }
    addBlock(out, "PREFIX", MemBlock(prefixLength, entry.prefixBytes.getMemory()));
    if (type != BitmapEntryType)
        addBlock(out, "SNIPPET", std::move(snippet));
}

} // namespace

bool collectBundleMembers(ClipboardEntry& entry, std::vector<BundleMember>& out)
{
    out.clear();
    MemBlock payload;
    if (!entry.payloadBytes(payload))
        return false;
    const int winner = entry.facetState ? entry.facetState->winner() : -1;
    addBlock(out, wantedMainFileName(entry, winner).getValue(), std::move(payload));
    if (!addFacetMembers(entry, out))
        return false;
    // A missing view cache, thumbnail or metadata only leaves that member out, while a failure in
    // the payload or the facets fails the whole collection.
    addViewCacheMembers(entry, out);
    MemBlock thumb;
    if (entry.residentThumbnail && buildThumbFile(*entry.residentThumbnail, thumb))
        addBlock(out, "THUMB", std::move(thumb));
    String meta;
    if (buildMetaText(entry, meta))
        addBlock(out, "META", MemBlock(meta.len(), meta.getValue()));
    return true;
}

int ClipboardEntry::exportToBundle(const char* dirName, int flags, BundleMemberWriter writer, void* context)
{
    // Return codes: 3 for any flag; 2 for a bad directory or a failed collection; 0 when there is
    // no writer or the writer refuses a member; 1 once every member is written, each as
    // dirName/name.
    if (flags != 0)
        return 3;
    std::vector<BundleMember> members;
    if (!dirName || !*dirName || !collectBundleMembers(*this, members))
        return 2;
    if (!writer)
        return 0;
    for (const BundleMember& member : members) {
        const String name = StringPrintf("%s/%s", dirName, member.name.getValue());
        if (!writer(context, name.getValue(), member.data(), member.size))
            return 0;
    }
    return 1;
}

bool ClipboardEntry::loadFromBundleMembers(const std::vector<BundleMember>& members)
{
    const BundleMember* mainMember = nullptr;
    int mainSlot = 0;
    uint32_t mainType = 0;
    String mainName;
    std::map<int, std::pair<String, const BundleMember*>> facets;
    const BundleMember* metaMember = nullptr;
    const BundleMember* thumbMember = nullptr;
    for (const BundleMember& member : members) {
        // Every member is checked before any is used, so one bad size rejects the whole list and
        // leaves the entry untouched.
        if (member.size < 0 || member.size > kMaxMemberBytes || (member.size > 0 && !member.data()))
            return false;
        const char* name = member.name.getValueSafe();
        int slot = 0;
        uint32_t type = 0;
        String formatName;
        if (parseMainFileName(name, &slot, &type, &formatName)) {
            // Only the first MAIN member and the first FACET member per slot count, while a later
            // META or THUMB member replaces an earlier one.
            if (!mainMember) {
                mainMember = &member;
                mainSlot = slot;
                mainType = type;
                mainName = formatName;
            }
        } else if (parseFacetFileName(name, &slot, &formatName)) {
            if (slot < kMaxFacetSlots && facets.find(slot) == facets.end())
                facets[slot] = {formatName, &member};
        } else if (member.name.equals("META")) {
            metaMember = &member;
        } else if (member.name.equals("THUMB")) {
            thumbMember = &member;
        }
    }
    // A MAIN member is required, with its slot in range and its type matching the entry's type.
    // The entry is changed only after this check.
    if (!mainMember || mainSlot < 0 || mainSlot >= kMaxFacetSlots || mainType != typeCode())
        return false;
    useMemoryStorage();

    EntryMeta meta;
    if (metaMember && !parseEntryMeta(static_cast<const char*>(metaMember->data()), metaMember->size, meta))
        return false;

    // MAIN carries the winner's slot, so a FACET member at that slot is dropped.
    facets.erase(mainSlot);
    std::shared_ptr<FacetState> state;
    if (facets.empty() && mainSlot == 0) {
        state = emptyFacetState();
    } else {
        std::map<int, String> named;
        for (const auto& [slot, facet] : facets)
            named[slot] = facet.first;
        named[mainSlot] = mainName;
        std::vector<FacetRecord> records;
        int winner = -1;
        // named is ordered by slot, so records follow slot order, and the winner is MAIN's
        // position among them.
        for (const auto& [slot, name] : named) {
            FacetRecord record;
            record.name = name;
            record.type = slot == mainSlot ? FacetNameOnly : FacetUnavailable;
            if (slot == mainSlot)
                winner = static_cast<int>(records.size());
            records.push_back(std::move(record));
        }
        for (const auto& [slot, facet] : facets) {
            // Records are indexed by slot here, so slots must run from 0 without gaps. Facets at 0
            // and 2 with MAIN at 1 give 3 records and load. Facets at 0 and 5 with MAIN at 1 also
            // give 3 records, but slot 5 fails.
            if (slot >= static_cast<int>(records.size()))
                return false;
            FacetRecord& record = records[static_cast<size_t>(slot)];
            const BundleMember& member = *facet.second;
            // An empty member stands for a name-only record. Other members become payload records
            // with their FNV-1a hash and a memory backing made from the member's bytes.
            if (member.size == 0) {
                record.type = FacetNameOnly;
                continue;
            }
            record.type = FacetPayload;
            record.bytes = static_cast<uint64_t>(member.size);
            record.hash = fnv1a64(member.data(), static_cast<size_t>(member.size));
            record.hasHash = true;
            record.backing = MemoryFacetBacking::make(member.data(), member.size);
            if (!record.backing)
                return false;
        }
        state = buildFacetState(std::move(records), winner);
        if (!state)
            return false;
    }
    replaceFacetState(state);
    mainFormatName = mainName;
    // Title and sensitivity are taken only when a META member was present.
    if (metaMember) {
        title = meta.title;
        sensitive = meta.sensitive;
    }

    if (mainMember->size > kMaxMemberBytes || !setPayloadBytes(mainMember->data(), static_cast<int>(mainMember->size)))
        return false;

    if (meta.hasView)
        applyRendererRowFromMeta(meta);
    // A text entry whose saved renderer view cannot be restored loses its renderer row.
    if (typeCode() == TextEntryType && hasRendererRow() && !facetEngine().restoreSavedRendererView(this))
        clearRendererRow();
    GraphicalThumbnail thumb;
    // The thumbnail is used only when META announces both a view and a thumbnail, THUMB parses,
    // and its size fits the source dimensions that META records.
    if (meta.hasView && meta.hasThumb && thumbMember &&
        readThumbFile(thumbMember->data(), thumbMember->size, thumb) &&
        thumbFitsSource(thumb.width, thumb.height, meta.thumbSourceWidth, meta.thumbSourceHeight)) {
        applyMetaThumbGroup(meta, thumb);
        residentThumbnail = std::make_shared<ResidentThumbnail>(thumb);
        thumbCached = residentThumbnail->isShown();
    }
    rebuildView();
    return true;
}
