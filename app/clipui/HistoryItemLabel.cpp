/*
 * buildHistoryItemLabel runs historyItemLabelUncut, then cuts the result and stores it as
 * menuText. The uncut path chooses the view's label line or the entry's view text, and both pass
 * through makeMenuLabel.
 */
#include "clipui/HistoryItemLabel.h"

#include "clipui/MainSettings.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/MenuLabel.h"

namespace {

// Cuts a label to its first `characters` characters and marks the cut. A
// doubled "&" is one shown character: a cut between its two halves would
// leave a single "&" that makes the "." after it a mnemonic.
void cutLabel(String& label, int characters)
{
    // A negative count disables the cut, and a label at or under the limit stays whole.
    if (characters < 0 || label.numCharacters() <= characters)
        return;
    label.truncChars(characters);
    int trailing = 0;
    // Counts the run of '&' at the cut end: "a&&b" cut to 2 leaves "a&", one trailing '&' (odd),
    // so the cut moves to 1 and the label becomes "a...".
    for (int i = label.len() - 1; i >= 0 && label.getValue()[i] == '&'; --i)
        ++trailing;
    if (trailing % 2 != 0)
        label.truncChars(characters - 1);
    label.cat("...");
}

void appendEntryTextLabel(ClipboardEntry* entry, String& out)
{
    appendTextLabel(entry->viewText().getValue(), out, true);
}

}

void appendTextLabel(const char* text, String& out, bool doubleAmpersands)
{
    String label;
    makeMenuLabel(text, label, doubleAmpersands);
    out.cat(label.getValueSafe());
}

void historyItemLabelUncut(ClipboardEntry* entry, String& out)
{
    out = "";
    if (entry == nullptr)
        return;
    const std::shared_ptr<ResidentViewState> view = entry->viewState;
    // With no view, largeness comes from the payload size, and such an entry keeps an empty label
    // because there is no label line.
    const bool labelLine = view ? view->large : entry->winnerBytes > kLargePayloadBytes;
    if (labelLine) {
        if (view)
            makeMenuLabel(view->displayLine.getValue(), out, true);
    } else {
        appendEntryTextLabel(entry, out);
    }
}

const String& buildHistoryItemLabel(ClipboardEntry* entry, String& out)
{
    historyItemLabelUncut(entry, out);
    if (entry == nullptr)
        return out;
    cutLabel(out, g_settings.menuwidth);
    entry->menuText = out;
    return out;
}

const char* entryViewStatusSuffix(ClipboardEntry* entry)
{
    if (entry == nullptr)
        return "";
    if (entry->needsCacheRepair())
        return " (view repair pending...)";
    if (!entry->viewState)
        return " (view unavailable)";
    return "";
}
