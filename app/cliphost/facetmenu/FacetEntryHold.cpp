/*
 * Records an entry's view and content revision when built, so later reads can check that the entry
 * is unchanged. It also maps a slot to a format name, falling back to a standard clipboard format
 * name for each entry type when the slot is not listed.
 */
#include "cliphost/facetmenu/FacetEntryHold.h"

#include "entries/classes/ClipboardEntry.h"

#include <utility>

FacetEntryHold::FacetEntryHold(std::shared_ptr<ClipboardEntry> entryRef, const ContentRequest& providerRequest)
    : entry(std::move(entryRef)), request(providerRequest)
{
    // A null entry leaves the view null and the revision 0, so unchanged() and isWinner() both
    // return false.
    if (entry) {
        view = entry->viewState;
        revision = entry->contentRevision;
    }
}

bool FacetEntryHold::unchanged() const
{
    return entry && entry->contentRevision == revision;
}

bool FacetEntryHold::isWinner(int slot) const
{
    return view && (slot == view->winner || (slot < 0 && view->formatNames.empty()));
}

bool FacetEntryHold::isListed(int slot) const
{
    return view && slot >= 0 && slot < static_cast<int>(view->formatNames.size());
}

const char* FacetEntryHold::formatName(int slot) const
{
    if (!view)
        return nullptr;
    if (isListed(slot))
        return view->formatNames[static_cast<size_t>(slot)].getValue();
    switch (view->typeCode) {
    case TextEntryType:
        return "CF_UNICODETEXT";
    case BitmapEntryType:
        return "CF_DIB";
    case FileListEntryType:
        return "CF_HDROP";
    default:
        return view->formatName.getValue();
    }
}
