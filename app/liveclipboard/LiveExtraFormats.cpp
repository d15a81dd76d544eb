/*
 * Copies the formats of a clipboard list, other than the main one, into an entry as facets, or
 * records them only by name. Both paths share addFacets: storage is switched to memory, a facet
 * update is begun, one facet is added per format and the update is committed with the main index.
 * Any failure counts a facet-update failure in the payload diagnostics and returns
 * ExtraFormatsFailed.
 */
#include "liveclipboard/CaptureClipboard.h"

#include "clipboard/ClipboardFormatNames.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/diagnostics/PayloadDiagnostics.h"
#include "entries/facets/FacetUpdate.h"

#include <memory>

namespace {

int failFacetUpdate()
{
    withPayloadDiagnostics([](PayloadDiagnostics& registry) { registry.countFacetUpdateFailure(); });
    return ExtraFormatsFailed;
}

int addFacets(LiveClipboardSource* source, ClipboardEntry* entry, const ClipboardFormatList& formats)
{
    // A null entry, a failed begin or add, and a negative commit all report ExtraFormatsFailed
    // through this call.
    if (entry == nullptr)
        return failFacetUpdate();
    // Memory storage is set before the update begins, so the facets read here are held in memory.
    entry->useMemoryStorage();
    std::unique_ptr<FacetUpdate> update = entry->beginFacetUpdate();
    if (!update)
        return failFacetUpdate();
    bool someMissing = false;
    uint64_t total = 0;
    for (int i = 0; i < static_cast<int>(formats.names.size()); ++i) {
        // The main format is the entry's own content and is not a facet.
        if (i == formats.mainIndex)
            continue;
        const char* name = formats.names[static_cast<size_t>(i)].getValueSafe();
        bool added = false;
        if (source == nullptr) {
            added = entry->addFacetToUpdate(*update, name, nullptr, 0);
        } else {
            // Once the bytes read reach the budget, the whole capture fails instead of dropping
            // the remaining formats.
            if (total >= kLiveExtraFormatsBudget)
                return failFacetUpdate();
            const uint32_t format = clipboardFormatFromName(name);
            MemBlock bytes;
            // The cap is what is left of the budget: after 60 MiB, a format may bring at most 4
            // MiB more. A name that maps to format 0 is never read and is only named.
            if (format != 0 && source->readBytesCapped(format, kLiveExtraFormatsBudget - total, bytes)) {
                total += static_cast<uint64_t>(bytes.getSize());
                added = entry->addFacetToUpdate(*update, name, bytes.getMemory(), bytes.getSize());
            } else {
                // Data that is there but too large or unreadable cannot be
                // restored; data that is absent is only named.
                if (format != 0 && source->hasData(format))
                    return failFacetUpdate();
                someMissing = true;
                added = entry->addFacetToUpdate(*update, name, nullptr, 0);
            }
        }
        if (!added)
            return failFacetUpdate();
    }
    if (entry->commitFacetUpdate(*update, formats.mainIndex) < 0)
        return failFacetUpdate();
    // Even one format recorded by name only makes the result ExtraFormatsPartlyNamed.
    return someMissing ? ExtraFormatsPartlyNamed : ExtraFormatsRead;
}

}

int captureExtraFormats(LiveClipboardSource& source, ClipboardEntry* entry, const ClipboardFormatList& formats)
{
    return addFacets(&source, entry, formats);
}

int recordFacetNames(ClipboardEntry* entry, const ClipboardFormatList& formats)
{
    return addFacets(nullptr, entry, formats);
}
