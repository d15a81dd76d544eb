#pragma once

#include "clipboard/ClipPayload.h"
#include "entries/content/ContentRequest.h"

class ClipboardEntry;

// The clipboard handles of an entry: its main payload and every recorded
// facet, in the order of the entry's format slots. Strict: every facet and
// the main payload, or nothing (the set is left empty and false returned).
// Not strict: what can be had; a large entry whose payload is gone gives
// its substitute (the kept text head, or the thumbnail), and partial is 1
// unless the substitute is the whole text.
bool buildEntryPayload(ClipPayloadSet& set, ClipboardEntry* entry, const ContentRequest& request, bool strict);
