#include "clipui/PasteRequests.h"

#include "base/DebugOutput.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"

namespace {

// Without the shell's paste sequence, a request goes no further than the
// debug output: the entry stays on the clipboard for the user to paste, and
// nothing is moved or removed, as when a paste is abandoned.
class BuiltInPasteRequests : public PasteRequests
{
public:
    void startPasteSequence(int mode, const PasteFollowUp&) override
    {
        DebugString("Quibo: a paste (mode %d) was asked for; the entry is on the clipboard", mode);
    }
    void pasteToForegroundWindow() override
    {
        writeDebugOutput("Quibo: a paste into the foreground window was asked for");
    }
    void putOnClipboardAndPaste(const char*) override
    {
        writeDebugOutput("Quibo: a text to paste into the foreground window was handed over");
    }
};

BuiltInPasteRequests g_builtInPasteRequests;
PasteRequests* g_installedPasteRequests = nullptr;

}

PasteRequests& pasteRequests()
{
    return g_installedPasteRequests != nullptr ? *g_installedPasteRequests : g_builtInPasteRequests;
}

PasteRequests* setPasteRequests(PasteRequests* requests)
{
    PasteRequests* previous = g_installedPasteRequests;
    g_installedPasteRequests = requests;
    return previous;
}

void runPasteFollowUp(const PasteFollowUp& followUp)
{
    ClipboardMonitor* monitor = g_clipboardMonitor;
    if (monitor == nullptr)
        return;
    if (followUp.removeTop) {
        ClipboardEntry* top = monitor->entryAt(0);
        if (top != nullptr && top->id == monitor->currentEntryId()) {
            monitor->removeEntryAt(0);
            monitor->restoreEntry(0, false);
        }
    }
    if (followUp.moveBackIndex > 0 && monitor->entryCount() > 0) {
        monitor->moveEntry(0, followUp.moveBackIndex);
        monitor->restoreEntry(0, false);
    }
}
