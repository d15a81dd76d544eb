#pragma once

#include "entries/content/ContentRequest.h"
#include "entries/view/ResidentViewState.h"

#include <cstdint>
#include <memory>

class ClipboardEntry;

// What a facet context and its format list know of their entry: the
// history's reference, the view and the revision word as the menu found
// them, and the provider's request every read of content is made with.
struct FacetEntryHold
{
    FacetEntryHold(std::shared_ptr<ClipboardEntry> entryRef, const ContentRequest& providerRequest);

    // The entry's content has not changed since the menu opened: only then
    // is it read.
    bool unchanged() const;
    // The slot is the view's winner (or -1, the main slot of a view that
    // lists no formats).
    bool isWinner(int slot) const;
    bool isListed(int slot) const;
    // The view's name of a listed slot; otherwise by the view's entry type
    // ("CF_UNICODETEXT", "CF_DIB", "CF_HDROP", a generic entry's format
    // name). Null without a view.
    const char* formatName(int slot) const;

    std::shared_ptr<ClipboardEntry> entry;
    std::shared_ptr<ResidentViewState> view;
    uint64_t revision = 0;
    ContentRequest request;
};
