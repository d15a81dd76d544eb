/*
 * Turns a history entry into the set of clipboard handles that a paste puts back.
 * buildEntryPayload walks the format slots of the entry's view state. The winner slot takes the
 * main payload from addMainPayload, which picks the handle by entry type, and every other slot
 * goes through addFacet. A strict build clears the set and fails at the first part that cannot be
 * had. Any other build keeps what was added and, when the main payload is missing, tries
 * addSubstitute, whose result sets the partial flag.
 */
#include "clipmon/EntryPayload.h"

#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/ClipboardFormatNames.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"

#include <vector>

namespace {

bool addMainPayload(ClipPayloadSet& set, ClipboardEntry& entry, const ContentRequest& request)
{
    // A file list needs no content lookup: the drop handle is made from the entry's own names, in
    // their order.
    if (entry.typeCode() == FileListEntryType) {
        auto& files = static_cast<ClipboardFileListEntry&>(entry);
        std::vector<const char*> paths;
        for (String* name : files.names)
            paths.push_back(name->getValueSafe());
        return set.add(CF_HDROP, makeDropFilesHandle(paths), true);
    }
    ContentResult content;
    entry.getContent(content, request);
    // Any status other than ContentOk, or an empty reference, means there is no main payload; the
    // caller then chooses between failing and a substitute.
    if (content.status != ContentOk || content.ref.isEmpty())
        return false;
    const ContentRef& ref = content.ref;
    switch (entry.typeCode()) {
    case TextEntryType:
        return ref.text() != nullptr && set.add(CF_UNICODETEXT, makeTextHandle(ref.text()), true);
    case BitmapEntryType:
        return set.add(CF_BITMAP, makeBitmapHandle(ref.bitmapPixels(), ref.bitmapWidth(), ref.bitmapHeight()), true);
    case GenericEntryType: {
        // A generic entry carries its format by name. A name that resolves to 0 adds nothing and
        // returns false.
        const uint32_t format = clipboardFormatFromName(ref.formatName());
        return format != 0 && set.add(format, makeBytesHandle(ref.bytes(), ref.byteSize()), true);
    }
    default:
        return false;
    }
}

// True when the facet was added or is skipped.
bool addFacet(ClipPayloadSet& set, ClipboardEntry& entry, int slot, const char* name, const ContentRequest& request,
              bool strict)
{
    ContentResult content;
    entry.resolveFacetContent(content, slot, request);
    // Unsupported facets are skipped even in a strict build. Unavailable, failed or empty content
    // and an unknown format name fail only a strict build.
    if (content.status == ContentNotSupported)
        return true;
    if (content.status == ContentUnavailable)
        return !strict;
    if (content.status != ContentOk || content.ref.isEmpty())
        return !strict;
    const uint32_t format = clipboardFormatFromName(name);
    if (format == 0)
        return !strict;
    // Markers are the writer's own decision, and graphics handles cannot be
    // rebuilt from bytes.
    if (isPrivacyMarkerFormat(format) || clipboardFormatKind(format) != FormatKeptAsBytes)
        return true;
    // A facet that the set refuses fails only a strict build.
    return set.add(format, makeBytesHandle(content.ref.bytes(), content.ref.byteSize()), false) || !strict;
}

// The stand-in of a large entry whose payload cannot be had; exact when it
// is the whole payload.
bool addSubstitute(ClipPayloadSet& set, ClipboardEntry& entry, bool& exact)
{
    exact = false;
    if (!entry.isLargePayload())
        return false;
    if (entry.typeCode() == TextEntryType) {
        const String& text = entry.availableText();
        if (text.isEmpty())
            return false;
        // Exact only when the kept head has as many bytes as the winner payload: a head of 1000
        // bytes out of 1000 is the whole text, but 1000 out of 5000 is not.
        exact = text.len() == entry.winnerBytes;
        return set.add(CF_UNICODETEXT, makeTextHandle(text.getValue()), true);
    }
    if (entry.typeCode() == BitmapEntryType) {
        std::shared_ptr<ResidentThumbnail> thumbnail = entry.viewThumbnail();
        // A thumbnail that exists but is not shown is not used.
        if (!thumbnail || !thumbnail->isShown())
            return false;
        return set.add(CF_BITMAP, makeBitmapHandle(thumbnail->pixels.data(), thumbnail->width, thumbnail->height),
                       true);
    }
    return false;
}

}

bool buildEntryPayload(ClipPayloadSet& set, ClipboardEntry* entry, const ContentRequest& request, bool strict)
{
    set.clear();
    if (entry == nullptr)
        return false;
    auto fail = [&set]() {
        set.clear();
        return false;
    };

    bool mainAdded = false;
    std::shared_ptr<ResidentViewState> view = entry->viewState;
    if (view) {
        bool mainSlotSeen = false;
        for (int slot = 0; slot < static_cast<int>(view->formatNames.size()); ++slot) {
            // The winner slot stands for the main payload and is never handled as a facet.
            if (slot == view->winner) {
                mainSlotSeen = true;
                mainAdded = addMainPayload(set, *entry, request);
                if (!mainAdded && strict)
                    return fail();
                continue;
            }
            if (!addFacet(set, *entry, slot, view->formatNames[static_cast<size_t>(slot)].getValueSafe(), request,
                          strict))
                return fail();
        }
        if (mainAdded)
            return true;
        // When no slot index equals the winner, the main payload is still tried once, after the
        // facets.
        if (!mainSlotSeen) {
            if (addMainPayload(set, *entry, request))
                return true;
            if (strict)
                return fail();
        }
    } else {
        if (addMainPayload(set, *entry, request))
            return true;
        if (strict)
            return fail();
    }

    bool exact = false;
    const bool substituted = addSubstitute(set, *entry, exact);
    // Partial unless the substitute is the whole payload: no substitute, a thumbnail, or a cut
    // text head all leave it set. Facets added earlier stay in the set.
    set.partial = !(substituted && exact);
    // When nothing at all was added, the build fails even when it is not strict.
    if (set.empty())
        return fail();
    return true;
}
