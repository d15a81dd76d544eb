#pragma once

#include "base/ScopedHandles.h"
#include "clipboard/ClipPayload.h"
#include "clipboard/PrivacyMarkerRecord.h"
#include "clipmon/ClipWriteResult.h"

#include <windows.h>

#include <cstdint>

class ClipboardMonitor;

// What one write transaction works with.
struct ClipboardWriteContext
{
    ClipboardMonitor* monitor = nullptr;
    HWND owner = nullptr;
    // Add the privacy markers to what is written.
    bool privateWrite = false;
    // The content written is held as sensitive text once it is on the
    // clipboard (the own write is recorded with it in one step).
    bool sensitive = false;
    PrivacyMarkerFormats markerFormats;
    // With checkSequence, the backup is still current only while the
    // clipboard has expectedSequence (the backup's sequence number).
    bool checkSequence = false;
    uint32_t expectedSequence = 0;
    // The markers the backed-up clipboard carried; null when none were read.
    const PrivacyMarkerRecord* markers = nullptr;
    // The clipboard as the system port holds it open.
    ScopedClipboard clipboard;
};

// The operations a write transaction calls, so that it runs against the
// system clipboard or against a caller's own port. Operations that may be
// absent are null then.
struct ClipboardWritePort
{
    bool (*open)(ClipboardWriteContext& context) = nullptr;
    bool (*empty)(ClipboardWriteContext& context) = nullptr;
    bool (*set)(ClipboardWriteContext& context, uint32_t format, HANDLE handle) = nullptr;
    // Optional: the all-markers record when the context is private and a
    // main item was set.
    void (*markPrivate)(ClipboardWriteContext& context, bool anyMainSet) = nullptr;
    void (*close)(ClipboardWriteContext& context) = nullptr;
    // Optional.
    uint32_t (*sequence)(ClipboardWriteContext& context) = nullptr;
    // Optional: records the write as the program's own; its sequence number.
    uint32_t (*noteOwnWrite)(ClipboardWriteContext& context) = nullptr;
    // Optional (then true).
    bool (*backupStillCurrent)(ClipboardWriteContext& context) = nullptr;
    // Required by the backup transaction: true when not private, else the
    // result of writing the all-markers record.
    bool (*ensureMarkers)(ClipboardWriteContext& context) = nullptr;
    // Required by the backup transaction: the backup's recorded markers
    // written again; false without a record that was read in full.
    bool (*reapplyMarkers)(ClipboardWriteContext& context) = nullptr;
};

// The port of the system clipboard.
const ClipboardWritePort& systemClipboardWritePort();
// SetClipboardData in the shape of a marker setter; the context is unused.
bool setSystemClipboardHandle(void* context, uint32_t format, HANDLE handle);
// The port the monitor's writes go through: the system port unless a test
// installed its own (one that refuses handles, which the system clipboard
// cannot be made to do). Null puts the system port back; returns the port
// installed before (null for the system port).
const ClipboardWritePort& monitorClipboardWritePort();
const ClipboardWritePort* setMonitorClipboardWritePort(const ClipboardWritePort* port);

// Replaces the clipboard by the set in one open/empty/set/close sequence.
// With expectedSequence not 0 nothing is written unless the clipboard still
// has it. Full when a main item went on (with requireAll: every item).
void writePayload(ClipPayloadSet& set, ClipWriteResult& result, const ClipboardWritePort& port,
                  ClipboardWriteContext& context, uint32_t expectedSequence, bool requireAll);

// Results of writePayloadWithBackup.
enum BackupWriteResult : int
{
    BackupWriteDone = 0,
    BackupWriteNotOpened = 1,
    BackupWriteRestored = 2,
    BackupWriteNotRestored = 3,
};

// Writes the set; when no main item is accepted, the previous clipboard (the
// backup set, or emptiness) is put back while it is still current.
int writePayloadWithBackup(ClipPayloadSet& set, ClipPayloadSet* backup, bool backupWasEmpty,
                           const ClipboardWritePort& port, ClipboardWriteContext& context);

// A text write through a caller's port; onDone runs when it went on in
// full. written: the clipboard was emptied and the text offered.
using ClipWriteDone = void (*)(ClipboardWriteContext& context);
bool putTextOnClipboard(const char* text, const ClipboardWritePort& port, ClipWriteDone onDone,
                        ClipboardWriteContext& context, bool& written);
