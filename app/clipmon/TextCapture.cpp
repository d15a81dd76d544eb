/*
 * Records copied text. It first asks the monitors, then either promotes a matching history entry
 * or adds a new text entry. It returns the top entry only if that entry holds this text with a
 * strong match on facet names.
 */
#include "clipmon/TextCapture.h"

#include "base/Fnv1a.h"
#include "entries/classes/ClipboardEntry.h"
#include "liveclipboard/DuplicateMatch.h"

#include <cstring>

ClipboardEntry* captureTextEntry(ClipTextCaptureHost& host, const char* text, const ClipboardFormatList& formats,
                                 int length, uint64_t hash, bool force)
{
    MonitorDecline decline;
    if (!askMonitorsAboutText(text, force, decline)) {
        host.noteDeclined(decline);
        return nullptr;
    }
    // A negative length means none was given, so both the length and the hash are computed here. A
    // null text gives length 0.
    if (length < 0) {
        length = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
        hash = fnv1a64(text, static_cast<size_t>(length));
    }
    bool changed = false;
    const DuplicateMatch match = findTextDuplicate(host.historyEntries(), text, length, hash, formats);
    if (match.found())
        changed = host.promoteDuplicate(match.index, match.kind, formats, text);
    // If the promotion made no change, a new entry is added instead, and the history is trimmed
    // before the add.
    if (!changed) {
        host.trimBeforeAdd();
        ClipboardEntry* entry = host.newTextEntry(text);
        if (entry != nullptr) {
            host.addCapturedEntry(entry, formats);
            changed = true;
        }
    }
    if (!changed)
        return nullptr;
    ClipboardEntry* top = host.topEntry();
    // Even after a change, nullptr is returned when the top entry is not this text or its facet
    // names do not strongly match the formats.
    if (top == nullptr || top->typeCode() != TextEntryType || top->matchesTextCapture(text, length, hash) == 0 ||
        !isStrongMatch(static_cast<uint32_t>(top->compareFacetNames(formats.names))))
        return nullptr;
    return top;
}
