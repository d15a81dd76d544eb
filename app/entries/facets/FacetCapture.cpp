/*
 * Captures the non-main clipboard formats of an entry as facets. It builds a FacetState from every
 * other format and stores it as pending. The pending state is then applied directly for a new
 * capture, or through finalizeFacetChange otherwise. On failure the previous main format name
 * comes back; on success the entry is touched, its facets are recomputed and its folder is saved.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Fnv1a.h"
#include "entries/facets/FacetEngine.h"
#include "entries/facets/FacetStateBuilder.h"
#include "entries/facets/FacetUpdate.h"

void ClipboardEntry::captureFacets(const std::vector<String>& formatNames, int mainIndex, int mode,
                                   FacetDataSource& source)
{
    // With a single format, only the main name can change, and next stays the empty state.
    const int count = static_cast<int>(formatNames.size());
    std::shared_ptr<FacetState> next = emptyFacetState();
    String newMain = mainFormatName;
    if (count >= 1 && mainIndex >= 0 && mainIndex < count)
        newMain = formatNames[static_cast<size_t>(mainIndex)];
    // An out-of-range mainIndex keeps both the old main name and an empty facet state.
    if (count >= 2 && mainIndex >= 0 && mainIndex < count) {
        FacetStateBuilder builder;
        uint64_t total = 0;
        bool refused = false;
        // A refusal stops the loop and leaves next empty, so the entry then gets an empty facet
        // state rather than a partial one.
        for (int i = 0; i < count && !refused; ++i) {
            if (i == mainIndex)
                continue;
            const char* name = formatNames[static_cast<size_t>(i)].getValue();
            MemBlock bytes;
            // The test comes before each read, so the last facet read may
            // carry the total past the limit.
            if (total < kMaxFacetBytes && source.readFormat(name, bytes) && bytes.getSize() >= 1) {
                refused = !builder.addPayload(name, bytes.getMemory(), bytes.getSize(),
                                              fnv1a64(bytes.getMemory(), static_cast<size_t>(bytes.getSize())));
                total += static_cast<uint64_t>(bytes.getSize());
            } else {
                // Formats that could not be read, were empty, or came after the total reached the
                // limit are kept by name only.
                refused = !builder.addNameOnly(name);
            }
        }
        if (!refused) {
            // A failed insertMain or build returns before anything on the entry has changed.
            if (!builder.insertMain(newMain.getValue(), mainIndex))
                return;
            next = builder.build();
            if (!next)
                return;
        }
    }

    const String previousName = mainFormatName;
    mainFormatName = newMain;
    pendingFacetState = next;
    pendingFacetToken = 0;
    // applyPendingFacets drops the pending state on each of its own failures, which is why only
    // the other path drops it below.
    const bool applied = mode == kCaptureFacetsNew ? applyPendingFacets() : finalizeFacetChange();
    if (!applied) {
        mainFormatName = previousName;
        if (mode != kCaptureFacetsNew)
            dropPendingFacets();
        return;
    }
    touch();
    facetEngine().computeEntryFacets(this);
    saveFolder();
}

bool ClipboardEntry::applyPendingFacets()
{
    if (!pendingFacetState)
        return false;
    std::shared_ptr<ResidentViewState> view = buildViewState(0, nullptr);
    if (!view) {
        dropPendingFacets();
        return false;
    }
    facetEngine().invalidateEntryRenderers(this);
    // For content at revision 0 the state is swapped in directly, without publishing.
    if (contentRevision == 0) {
        // A copy is taken because dropPendingFacets clears the member.
        const std::shared_ptr<FacetState> pending = pendingFacetState;
        dropPendingFacets();
        replaceFacetState(pending);
        installView(view);
        return true;
    }
    if (!publishPendingFacets()) {
        dropPendingFacets();
        return false;
    }
    commitPendingState(CommitPendingFacets, view);
    // Success requires that the commit left a facet state and installed exactly this view.
    return facetState && viewState == view;
}
