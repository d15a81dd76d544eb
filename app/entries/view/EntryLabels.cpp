/*
 * Builds menu labels for entries, including temporary entries made only to label a file list or
 * generic data, and finds entries by id in a history.
 */
#include "entries/view/EntryLabels.h"

#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/view/MenuLabel.h"

void menuLabel(ClipboardEntry* entry, String& out)
{
    out = "";
    if (!entry)
        return;
    // The view state decides when present; otherwise the payload size is compared directly.
    const bool large = entry->viewState ? entry->viewState->large : entry->winnerBytes > kLargePayloadBytes;
    if (large)
        textLabel(entry->viewState ? entry->viewState->displayLine.getValue() : entry->displayLine.getValue(), out);
    else
        textLabel(entry->viewText().getValue(), out);
}

void fileListLabel(const char* barSeparatedNames, String& out)
{
    ClipboardFileListEntry entry;
    entry.restoreFromPersistString(barSeparatedNames);
    menuLabel(&entry, out);
}

void genericEntryLabel(const char* formatName, const void* data, int size, String& out)
{
    GenericClipboardEntry entry(formatName, data, size < 0 ? 0 : size);
    // Finalized before labelling, since menuLabel reads viewText, which is empty without a view
    // state.
    entry.finalizeCapture(FinalizeReason::FacetsChanged, 0);
    menuLabel(&entry, out);
}

std::shared_ptr<ClipboardEntry> findEntryById(const std::vector<std::shared_ptr<ClipboardEntry>>& history,
                                              uint64_t id)
{
    // An id of 0 never matches any entry.
    if (id == 0)
        return nullptr;
    for (const std::shared_ptr<ClipboardEntry>& entry : history) {
        if (!entry)
            continue;
        // The view state's id is preferred, with the entry's own id used only when it has none.
        const uint64_t entryId = entry->viewState ? entry->viewState->entryId : entry->id;
        if (entryId == id)
            return entry;
    }
    return nullptr;
}

bool isTextOrFileListEntry(const ClipboardEntry* entry)
{
    return entry && (entry->typeCode() == TextEntryType || entry->typeCode() == FileListEntryType);
}
