/*
 * Captures the clipboard text behind a sensitive mark, but only while the clipboard's sequence
 * number still equals the mark's, and it closes the clipboard before the entry is finished.
 */
#include "clipmon/ForcedTextSave.h"

bool forceSaveClipboardTextVia(ClipForcedTextSaveHost& host, const SensitiveMark& mark)
{
    if (!mark.valid || !host.open())
        return false;
    if (host.sequenceNumber() != mark.sequence) {
        host.close();
        return false;
    }
    ClipTextRecord record;
    if (!host.readUnicodeText(record)) {
        host.close();
        return false;
    }
    ClipboardEntry* entry = host.captureText(record, true);
    host.close();
    if (entry == nullptr)
        return false;
    host.finishForcedEntry(entry);
    host.afterForcedSave();
    return true;
}
