/*
 * Summarises a text entry's payload after a capture, a facet change or a reload, then installs the
 * resulting view. finalizeCapture computes size, character count, FNV-1a hash and prefix, and for
 * large payloads the menu label and snippet. finishFinalize, shared with the other types, sets the
 * cache flags, builds a view, and installs it along one of four paths depending on pending
 * content, pending facets and contentRevision.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Fnv1a.h"
#include "base/string/Utf8Text.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/MenuLabel.h"

#include <algorithm>

namespace {

void setPrefix(MemBlock& prefix, const void* bytes, int64_t size)
{
    // At most 4096 bytes; a null pointer or a size of 0 or less gives an empty block.
    const int length = static_cast<int>(std::min<int64_t>(size, 4096));
    prefix = MemBlock(bytes && length > 0 ? length : 0, bytes);
}

// The first k bytes of a text, k the largest number up to 4096 whose byte
// at index k starts a character, so the cut never splits one.
void setSnippet(String& snippet, const String& text)
{
    const char* bytes = text.getValueSafe();
    // Example: with a 5000-byte text whose byte 4096 is a continuation byte, k steps back until it
    // reaches a lead byte; a text of at most 4096 bytes is taken whole.
    int k = std::min(4096, text.len());
    while (k > 0 && k < text.len() && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80)
        --k;
    snippet.setN(bytes, static_cast<size_t>(k));
}

} // namespace

bool ClipboardEntry::finalizeCapture(FinalizeReason reason, int flags)
{
    // Returns false for any type but text, without touching the entry.
    if (typeCode() != TextEntryType)
        return false;
    // A reload keeps hashUnverified; every other reason clears it.
    if (reason != FinalizeReason::Reload)
        hashUnverified = false;

    const String& payload = textValue();
    winnerBytes = payload.len();
    winnerChars = utf8CharacterCount(payload.getValue());
    winnerHash = fnv1a64(payload.getValue(), static_cast<size_t>(winnerBytes));
    setPrefix(prefixBytes, payload.getValue(), winnerBytes);
    // The large-payload fields are reset so a small payload ends with an empty snippet and display
    // line.
    snippet = "";
    displayLine = "";
    cacheChars = 0;
    cacheLossy = false;
    clearRendererRow();

    bool snapshotApplied = false;
    // Only payloads above kLargePayloadBytes get a label and snippet here; hasDisplayableText
    // treats smaller ones as displayable without them.
    if (winnerBytes > kLargePayloadBytes) {
        makeMenuLabel(payload.getValue(), displayLine, false);
        String doubled;
        makeMenuLabel(payload.getValue(), doubled, true);
        // cacheLossy is 0 only when the label made with the true flag equals the payload itself.
        cacheLossy = doubled.equals(payload.getValue()) ? 0 : 1;
        cacheChars = utf8CharacterCount(displayLine.getValue()) + ampersandCount(displayLine.getValue());
        setSnippet(snippet, payload);
        // Only a reload of a large payload may take over the cached view snapshot.
        if (reason == FinalizeReason::Reload)
            snapshotApplied = applyViewSnapshot();
    }
    return finishFinalize(reason, flags, snapshotApplied);
}

bool ClipboardEntry::finishFinalize(FinalizeReason reason, int flags, bool snapshotApplied)
{
    const uint32_t type = typeCode();
    const bool large = winnerBytes > kLargePayloadBytes;
    hashValid = true;
    viewFormat = 1;
    // Large text and generic entries have their display line trimmed to valid UTF-8 and recounted;
    // only text adds its ampersands to the count.
    if (large && (type == TextEntryType || type == GenericEntryType)) {
        trimToValidUtf8(displayLine);
        cacheChars = utf8CharacterCount(displayLine.getValue());
        if (type == TextEntryType)
            cacheChars += ampersandCount(displayLine.getValue());
        displayLineCached = true;
    }
    viewCacheDirty = true;
    metaDirty = true;
    // Stale only when the payload is large, no snapshot was applied and the snippet or display
    // line is empty.
    cacheStale = (large && !snapshotApplied && !hasDisplayableText()) ? 1 : 0;

    // A failed build returns false with the flags above already set but no view installed.
    std::shared_ptr<ResidentViewState> view = buildViewState(flags, nullptr);
    if (!view)
        return false;

    if (pendingFacetState)
        facetEngine().invalidateEntryRenderers(this);
    // New content with a nonzero contentRevision goes through commitPendingState; otherwise the
    // view is installed and the content made current directly.
    if (reason == FinalizeReason::ContentSet && pendingContent) {
        // New content: a MAIN file written before holds the old payload.
        mainFileStale = true;
        if (contentRevision != 0) {
            commitPendingState(CommitPendingContent, view);
        } else {
            installView(view);
            makeCurrent(pendingContent);
            pendingContent.reset();
        }
    } else if (!pendingFacetState) {
        installView(view);
    } else if (contentRevision != 0) {
        // When the pending facets cannot be written they are dropped with their token and the view
        // is not installed.
        if (!publishPendingFacets()) {
            pendingFacetState.reset();
            pendingFacetToken = 0;
            return false;
        }
        commitPendingState(CommitPendingFacets, view);
    } else {
        // Without a content revision the pending facets replace the current ones at once.
        const std::shared_ptr<FacetState> pending = std::move(pendingFacetState);
        pendingFacetState.reset();
        replaceFacetState(pending);
        installView(view);
    }
    return true;
}

bool ClipboardEntry::hasDisplayableText()
{
    // Small payloads always count; a large one needs both a snippet and a display line.
    return winnerBytes <= kLargePayloadBytes || (!snippet.isEmpty() && !displayLine.isEmpty());
}
