/*
 * Drives the system clipboard through a table of Win32 callbacks and runs write transactions over
 * any such port. writePayload does one open, empty, set and close sequence. writePayloadWithBackup
 * also rolls back to a backup when no main item is accepted. putTextOnClipboard wraps writePayload
 * for plain text. Between systemOpen and systemClose the clipboard stays open through the
 * ScopedClipboard in the context. g_monitorPort swaps the port that monitor writes use.
 */
#include "clipmon/ClipboardWritePort.h"

#include "clipboard/ClipboardOpener.h"
#include "clipboard/PrivateFormatHandles.h"
#include "clipmon/ClipboardMonitor.h"

bool setSystemClipboardHandle(void*, uint32_t format, HANDLE handle)
{
    // The private handle is noted only after SetClipboardData accepts it.
    if (SetClipboardData(format, handle) == nullptr)
        return false;
    // The clipboard never frees a handle of a private format: the owner's
    // window does when the clipboard is emptied.
    notePrivateFormatHandle(format, handle);
    return true;
}

namespace {

bool systemOpen(ClipboardWriteContext& context)
{
    context.clipboard = openClipboardFor(context.owner);
    return context.clipboard.isOpen();
}

bool systemEmpty(ClipboardWriteContext&)
{
    return EmptyClipboard() != FALSE;
}

bool systemSet(ClipboardWriteContext&, uint32_t format, HANDLE handle)
{
    return setSystemClipboardHandle(nullptr, format, handle);
}

void systemMarkPrivate(ClipboardWriteContext& context, bool anyMainSet)
{
    // Markers go on only for a private write in which some main item was accepted.
    if (context.privateWrite && anyMainSet)
        setPrivacyMarkerFormats(kAllPrivacyMarkers, context.markerFormats, setSystemClipboardHandle, nullptr);
}

void systemClose(ClipboardWriteContext& context)
{
    context.clipboard.reset();
}

uint32_t systemSequence(ClipboardWriteContext&)
{
    return GetClipboardSequenceNumber();
}

uint32_t systemNoteOwnWrite(ClipboardWriteContext& context)
{
    // With a monitor, the write is recorded through recordOwnWrite. Without one, the sequence
    // number is returned only while the owner window still owns the clipboard, and 0 otherwise.
    if (context.monitor != nullptr)
        return context.monitor->recordOwnWrite(context.owner, context.sensitive, 0);
    return GetClipboardOwner() == context.owner ? GetClipboardSequenceNumber() : 0;
}

bool systemBackupStillCurrent(ClipboardWriteContext& context)
{
    // With checkSequence off, the backup always counts as current.
    return !context.checkSequence || GetClipboardSequenceNumber() == context.expectedSequence;
}

bool systemEnsureMarkers(ClipboardWriteContext& context)
{
    if (!context.privateWrite)
        return true;
    return setPrivacyMarkerFormats(kAllPrivacyMarkers, context.markerFormats, setSystemClipboardHandle, nullptr);
}

bool systemReapplyMarkers(ClipboardWriteContext& context)
{
    // False without a marker record that was read in full, and that makes the backup transaction
    // report NotRestored.
    if (context.markers == nullptr || !context.markers->readOk)
        return false;
    return setPrivacyMarkerFormats(*context.markers, context.markerFormats, setSystemClipboardHandle, nullptr);
}

const ClipboardWritePort kSystemPort = {
    systemOpen,       systemEmpty,        systemSet,      systemMarkPrivate,        systemClose,
    systemSequence,   systemNoteOwnWrite, systemBackupStillCurrent, systemEnsureMarkers, systemReapplyMarkers,
};

// Offers every item still held; accepted handles belong to the system now.
struct OfferCount
{
    size_t accepted = 0;
    bool anyMain = false;
    bool all = true;
};

// A null handle or a handle the port rejects clears all, and a rejected handle stays in its item.
// An empty set therefore keeps all true but has no main item.
OfferCount offerItems(ClipPayloadSet& set, const ClipboardWritePort& port, ClipboardWriteContext& context)
{
    OfferCount count;
    for (ClipPayloadItem& item : set.items) {
        if (item.handle != nullptr && port.set(context, item.format, item.handle)) {
            item.handle = nullptr;
            ++count.accepted;
            count.anyMain = count.anyMain || item.main;
        } else {
            count.all = false;
        }
    }
    return count;
}

// Null means the monitor writes through kSystemPort.
const ClipboardWritePort* g_monitorPort = nullptr;

}

const ClipboardWritePort& systemClipboardWritePort()
{
    return kSystemPort;
}

const ClipboardWritePort& monitorClipboardWritePort()
{
    return g_monitorPort != nullptr ? *g_monitorPort : kSystemPort;
}

const ClipboardWritePort* setMonitorClipboardWritePort(const ClipboardWritePort* port)
{
    const ClipboardWritePort* previous = g_monitorPort;
    g_monitorPort = port;
    return previous;
}

// If the clipboard cannot be opened or emptied, the result stays default with written false.
// Example: a main item is accepted and one other item is refused; the result is Full without
// requireAll and Partial with it. No main item means Partial.
void writePayload(ClipPayloadSet& set, ClipWriteResult& result, const ClipboardWritePort& port,
                  ClipboardWriteContext& context, uint32_t expectedSequence, bool requireAll)
{
    result = ClipWriteResult();
    if (!port.open(context))
        return;
    // A port that cannot report a sequence cannot confirm the expected one, so the write is
    // refused as changed.
    if (expectedSequence != 0 && (port.sequence == nullptr || port.sequence(context) != expectedSequence)) {
        port.close(context);
        result.state = ClipWriteChanged;
        return;
    }
    if (!port.empty(context)) {
        port.close(context);
        return;
    }
    const OfferCount offered = offerItems(set, port, context);
    if (port.markPrivate != nullptr)
        port.markPrivate(context, offered.anyMain);
    port.close(context);
    result.sequence = port.noteOwnWrite != nullptr ? port.noteOwnWrite(context) : 0;
    result.written = true;
    result.state = offered.anyMain && (!requireAll || offered.all) ? ClipWriteFull : ClipWritePartial;
}

int writePayloadWithBackup(ClipPayloadSet& set, ClipPayloadSet* backup, bool backupWasEmpty,
                           const ClipboardWritePort& port, ClipboardWriteContext& context)
{
    // Without every required operation, nothing is called and the clipboard is left as it was.
    if (port.open == nullptr || port.empty == nullptr || port.set == nullptr || port.close == nullptr ||
        port.ensureMarkers == nullptr || port.reapplyMarkers == nullptr || !port.open(context))
        return BackupWriteNotOpened;
    // Read before the clipboard is emptied: only then does the sequence
    // number still say whether the backup is what the clipboard holds.
    const bool canRestore = (backup != nullptr || backupWasEmpty) &&
                            (port.backupStillCurrent == nullptr || port.backupStillCurrent(context));
    if (!port.empty(context)) {
        port.close(context);
        return BackupWriteNotOpened;
    }
    // The backup is not consulted once any main item is on.
    if (offerItems(set, port, context).anyMain) {
        if (port.markPrivate != nullptr)
            port.markPrivate(context, true);
        port.close(context);
        return BackupWriteDone;
    }
    // The second empty drops any non-main items the failed offer left. Example: a backup of three
    // items of which two are accepted, the main one among them, still gives NotRestored.
    if (canRestore && port.empty(context)) {
        bool restored = true;
        if (!backupWasEmpty) {
            const OfferCount offered = backup != nullptr ? offerItems(*backup, port, context) : OfferCount();
            restored = backup != nullptr && offered.anyMain && offered.all;
        }
        // Markers are reapplied even for an empty backup; if that fails the result is NotRestored.
        const bool markers = port.reapplyMarkers(context);
        port.close(context);
        return restored && markers ? BackupWriteRestored : BackupWriteNotRestored;
    }
    // No restore is possible here, so the clipboard keeps any non-main items that went on. For a
    // private write it gets every marker, and that call's result is not used.
    port.ensureMarkers(context);
    port.close(context);
    return BackupWriteNotRestored;
}

bool putTextOnClipboard(const char* text, const ClipboardWritePort& port, ClipWriteDone onDone,
                        ClipboardWriteContext& context, bool& written)
{
    written = false;
    if (text == nullptr)
        return false;
    ClipPayloadSet set;
    if (!set.setText(text))
        return false;
    ClipWriteResult result;
    // No sequence check and no requireAll: a main item alone makes it Full. The function can
    // return false with written true.
    writePayload(set, result, port, context, 0, false);
    written = result.written;
    if (result.state != ClipWriteFull)
        return false;
    if (onDone != nullptr)
        onDone(context);
    return true;
}
