/*
 * Installs new text into an entry as a pending text generation and finalizes the capture, keeping
 * the changes only when finalizing succeeds. setText and setTextFromEdit recompute the entry's
 * facets after a successful install; setTextFromEdit also queues an empty facet state, and
 * setTextBytes takes counted bytes and only reports success.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Fnv1a.h"
#include "entries/classes/EntryStateBackup.h"
#include "entries/facets/FacetEngine.h"

#include <cstring>

void ClipboardEntry::setText(const char* utf8Text)
{
    // Other entry types just take the string and get no generation.
    if (typeCode() != TextEntryType) {
        text = std::make_shared<String>(utf8Text);
        return;
    }
    const size_t length = utf8Text ? std::strlen(utf8Text) : 0;
    // Texts of 2^31 bytes or more are ignored, as the length is passed on as an int.
    if (length >= 0x80000000ULL)
        return;
    // After the first publication, text whose length and hash match the capture is treated as
    // unchanged.
    if (contentRevision != 0 &&
        matchesTextCapture(utf8Text, static_cast<int>(length), fnv1a64(utf8Text, length)))
        return;
    std::shared_ptr<ContentGeneration> generation = makeTextGeneration(utf8Text, static_cast<int64_t>(length));
    if (generation && installTextContent(generation, 0))
        facetEngine().computeEntryFacets(this);
}

void ClipboardEntry::setTextFromEdit(const char* utf8Text)
{
    if (typeCode() != TextEntryType)
        return;
    std::shared_ptr<ContentGeneration> generation = makeTextGenerationFromString(utf8Text);
    if (!generation)
        return;
    // The edited text has no other formats.
    pendingFacetState = emptyFacetState();
    pendingFacetToken = 0;
    if (installTextContent(generation, kFinalizeReplacingFacets))
        facetEngine().computeEntryFacets(this);
    else
        pendingFacetState.reset();
}

bool ClipboardEntry::setTextBytes(const char* bytes, int64_t count, int flags)
{
    std::shared_ptr<ContentGeneration> generation = makeTextGeneration(bytes, count);
    return generation && installTextContent(generation, flags);
}

bool ClipboardEntry::installTextContent(const std::shared_ptr<ContentGeneration>& generation, int flags)
{
    const TextContentGeneration* textGeneration = asTextGeneration(generation.get());
    if (!textGeneration)
        return false;
    // The backup is taken before the pending content and text are changed, and disarmed only after
    // success.
    EntryStateBackup backup(*this);
    pendingContent = generation;
    text = textGeneration->text();
    bool finalized = false;
    try {
        finalized = finalizeCapture(FinalizeReason::ContentSet, flags);
    } catch (...) {
        finalized = false;
    }
    if (finalized)
        backup.disarm();
    return finalized;
}
