#include "clipmon/ForcedTextSave.h"

bool forceSaveClipboardTextVia(ClipForcedTextSaveHost& host, const SensitiveMark& mark)
{
    if (!mark.valid || !host.openClipboard())
        return false;
    if (host.sequenceNumber() != mark.sequence) {
        host.closeClipboard();
        return false;
    }
    ClipTextRecord record;
    if (!host.readUnicodeText(record)) {
        host.closeClipboard();
        return false;
    }
    ClipboardEntry* entry = host.captureText(record, true);
    host.closeClipboard();
    if (entry == nullptr)
        return false;
    host.finishForcedEntry(entry);
    host.afterForcedSave();
    return true;
}
