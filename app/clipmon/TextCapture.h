#pragma once

#include "clipboard/ClipboardFormatList.h"
#include "clipmon/MonitorPlugins.h"
#include "liveclipboard/HistoryList.h"

#include <cstdint>

class ClipboardEntry;

// How the text capture reaches the history. It serves both the capture of a
// clipboard change and the forced save of held-back sensitive text.
class ClipTextCaptureHost
{
public:
    virtual ~ClipTextCaptureHost() = default;
    virtual HistoryList& historyEntries() = 0;
    virtual bool promoteDuplicate(int index, uint32_t kind, const ClipboardFormatList& formats, const char* text) = 0;
    virtual void trimBeforeAdd() = 0;
    // Null when out of memory.
    virtual ClipboardEntry* newTextEntry(const char* text) = 0;
    // Records the formats, pins the entry, inserts it at the top, makes it
    // current, plays the copy sound and tells the plug-ins.
    virtual void addCapturedEntry(ClipboardEntry* entry, const ClipboardFormatList& formats) = 0;
    virtual ClipboardEntry* topEntry() = 0;
    virtual void noteDeclined(const MonitorDecline& decline) = 0;
};

// Records a text: an equal listed text moves to the top, else a new entry is
// added. A negative length has the routine measure and hash the text. The
// top entry when it now holds the text with a strong match, else null.
ClipboardEntry* captureTextEntry(ClipTextCaptureHost& host, const char* text, const ClipboardFormatList& formats,
                                 int length, uint64_t hash, bool force);
