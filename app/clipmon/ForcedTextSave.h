#pragma once

#include "base/string/String.h"
#include "clipboard/ClipboardFormatList.h"
#include "clipboard/ClipboardSession.h"
#include "clipboard/SensitiveMark.h"

#include <cstdint>

class ClipboardEntry;

// Clipboard text read for a capture: the text, its byte length, its FNV-1a
// hash and the clipboard's format names.
struct ClipTextRecord
{
    String text;
    int length = 0;
    uint64_t hash = 0;
    ClipboardFormatList formats;
};

// What recording held-back sensitive text needs of ClipboardMonitor: the
// clipboard, and the steps of the capture.
class ClipForcedTextSaveHost : public ClipboardSession
{
public:
    // False when the open clipboard holds no readable, non-empty text.
    virtual bool readUnicodeText(ClipTextRecord& record) = 0;
    // The text capture path; force overrides a plug-in's decline.
    virtual ClipboardEntry* captureText(const ClipTextRecord& record, bool force) = 0;
    // Marks the entry sensitive and saves its folder.
    virtual void finishForcedEntry(ClipboardEntry* entry) = 0;
    // Forgets the marks and tells the shell no sensitive content is left.
    virtual void afterForcedSave() = 0;
};

// Records the text that was held back as sensitive, once the user asks for
// it, while the clipboard still holds exactly that text. True when an entry
// was made.
bool forceSaveClipboardTextVia(ClipForcedTextSaveHost& host, const SensitiveMark& mark);
