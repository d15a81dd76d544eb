/*
 * Carries out the plug-in paste codes through the global history monitor and the paste requests.
 * Each function checks the monitor and its argument, restores or inserts an entry, and then starts
 * a paste sequence. The sequence's follow-up records what to undo once the paste is done.
 */
#include "cliphost/PasteCodes.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/PasteRequests.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"

#include <new>

namespace {

// Rejects a missing monitor or an index outside 0 to entryCount() - 1.
bool validIndex(int index)
{
    return g_clipboardMonitor != nullptr && index >= 0 && index < g_clipboardMonitor->entryCount();
}

}

void restoreEntryForPlugin(int index)
{
    if (validIndex(index))
        g_clipboardMonitor->restoreEntry(index, false);
}

void restoreAndPasteForPlugin(int index)
{
    // No paste starts unless the restore reports success.
    if (!validIndex(index) || !g_clipboardMonitor->restoreEntry(index, false))
        return;
    PasteFollowUp followUp;
    followUp.moveBackIndex = index + 1;
    pasteRequests().startPasteSequence(kPasteModeRestored, followUp);
}

void addTextAndPasteForPlugin(const char* text)
{
    if (g_clipboardMonitor == nullptr || text == nullptr)
        return;
    // Insertion at position 0 must succeed before entry 0, now the new text, is restored. The
    // paste's removeTop follow-up then takes it off again.
    if (g_clipboardMonitor->insertEntryOwned(new (std::nothrow) ClipboardEntry(text), 0, true) == nullptr)
        return;
    if (!g_clipboardMonitor->restoreEntry(0, true))
        return;
    PasteFollowUp followUp;
    followUp.removeTop = true;
    pasteRequests().startPasteSequence(kPasteModeRestored, followUp);
}

void pasteTextForPlugin(const char* text)
{
    if (text != nullptr)
        pasteRequests().putOnClipboardAndPaste(text);
}

void pasteIntoForegroundForPlugin()
{
    pasteRequests().pasteToForegroundWindow();
}
