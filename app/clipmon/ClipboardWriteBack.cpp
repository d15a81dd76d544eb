/*
 * Puts a stored clipboard entry back on the live clipboard in four ways: restoreEntry with a
 * backup and rollback, writeEntryToClipboard as a single guarded write, restorePlainText as text
 * only, and emptyClipboard. All writes go through monitorClipboardWritePort. restoreEntry and
 * history writes through writeEntryToClipboard set m_writing and pin the entry for the length of
 * the write. A fully written entry goes to promoteWrittenEntry, and recordOwnWrite marks the
 * resulting clipboard as the program's own, with its sensitivity.
 */
#include "clipmon/ClipboardMonitor.h"

#include "clipboard/ClipPayload.h"
#include "clipboard/ClipboardOpener.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/ClipWriteResult.h"
#include "clipmon/ClipboardWritePort.h"
#include "clipmon/EntryPayload.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"
#include "liveclipboard/CaptureClipboard.h"
#include "liveclipboard/LiveCaptureResult.h"

namespace {

constexpr char kNoticeTitle[] = "Quibo";
constexpr int kSeverityInfo = 1;
constexpr int kSeverityError = 3;

constexpr char kPayloadUnavailable[] = "Clipboard payload unavailable; the clipboard was not changed.";
constexpr char kNotOpened[] = "The clipboard could not be opened for writing; the clipboard was not changed.";
constexpr char kRestored[] = "Clipboard write failed; the previous clipboard was restored.";
constexpr char kNotRestored[] = "Clipboard write failed and the previous clipboard could not be fully restored.";
constexpr char kPartialPaste[] =
    "Quibo was unable to fully restore this clipboard entry; a partial paste was performed.";
constexpr char kPlainTextUnavailable[] = "Clipboard payload unavailable; plain-text paste was cancelled.";

// How much of the live clipboard backupLiveClipboard could save: Full can be put back as it was,
// Partial only in part, None not at all.
enum BackupResult : int
{
    BackupFull = 0,
    BackupPartial = 1,
    BackupNone = 2,
};

ContentRequest writeBackRequest()
{
    return makeContentRequest(ContentPurpose::ClipboardWrite, ContentSurface::ClipboardMonitor);
}

bool isPrivateWrite(const ClipboardEntry& entry)
{
    return entry.sensitive || currentStorageMode() != StorageMode::Permanent;
}

}

struct ClipboardMonitor::BackupState
{
    ClipPayloadSet set;
    LiveCaptureResult capture;
    bool wasEmpty = false;
    bool wasSensitive = false;
    uint64_t entryId = 0;
};

// Reads the live clipboard into backup.capture and builds a payload from it, first with the last
// argument true, then with false. Example: a restorable capture whose first build fails but whose
// second succeeds rates Partial. An unreadable clipboard rates None before any build. An empty one
// needs no payload.
int ClipboardMonitor::backupLiveClipboard(BackupState& backup)
{
    LiveCaptureResult& capture = backup.capture;
    readLiveClipboardFull(capture, m_window, m_history);
    backup.wasEmpty = capture.state == LiveEmpty;
    // The sensitive mark counts only if it was taken at the captured sequence, so a mark left from
    // earlier clipboard content is not carried over.
    backup.wasSensitive = m_sensitiveMark.valid && m_sensitiveMark.sequence == capture.sequence;
    if (ClipboardEntry* listed = entryAt(capture.historyIndex))
        backup.entryId = listed->id;
    if (capture.state == LiveUnreadable)
        return BackupNone;
    if (capture.state == LiveEmpty)
        return capture.restorable ? BackupFull : BackupPartial;
    if (buildEntryPayload(backup.set, capture.entry.get(), writeBackRequest(), true))
        return capture.restorable ? BackupFull : BackupPartial;
    return buildEntryPayload(backup.set, capture.entry.get(), writeBackRequest(), false) ? BackupPartial : BackupNone;
}

// Returns true only when the entry's payload went on; every other path shows an error notice
// naming the outcome. quiet is passed on to promoteWrittenEntry.
bool ClipboardMonitor::restoreEntry(int index, bool quiet)
{
    m_writing = true;
    ClipboardEntry* entry = entryAt(index);
    // Stays the message when the entry's payload cannot be built.
    const char* message = kPayloadUnavailable;
    ClipPayloadSet set;
    if (entry != nullptr) {
        entry->setPinned(true);
        if (buildEntryPayload(set, entry, writeBackRequest(), false)) {
            BackupState backup;
            const int backupResult = backupLiveClipboard(backup);

            ClipboardWriteContext context;
            context.monitor = this;
            context.owner = m_window;
            context.privateWrite = isPrivateWrite(*entry);
            context.markerFormats = privacyMarkerFormats();
            // With no usable backup, no sequence check is made and no backup set is passed, so the
            // transaction cannot restore.
            context.checkSequence = backupResult != BackupNone;
            context.expectedSequence = backup.capture.sequence;
            context.markers = &backup.capture.markers;
            // An empty clipboard is restored by emptying it again, so it needs no backup set.
            const bool withBackup = backupResult != BackupNone && !backup.wasEmpty;
            const int written = writePayloadWithBackup(set, withBackup ? &backup.set : nullptr, backup.wasEmpty,
                                                       monitorClipboardWritePort(), context);
            if (written == BackupWriteDone) {
                // The sensitive state follows the entry now on the clipboard,
                // as it does for text left unrecorded as sensitive.
                const uint32_t sequence = recordOwnWrite(m_window, entry->sensitive, 0);
                promoteWrittenEntry(entry, sequence, quiet);
                if (set.partial)
                    captureServices().showNotification(kNoticeTitle, kPartialPaste, kSeverityInfo);
                m_writing = false;
                return true;
            }
            // A Restored result counts only for a Full backup; after a Partial backup it falls to
            // the not-restored branch below.
            if (written == BackupWriteRestored && backupResult == BackupFull) {
                ClipboardEntry* top = entryAt(0);
                // The backed-up entry's id is passed only when it was the top history entry and
                // still is, so the restored content is tied to that entry and to no other.
                const bool wasTop = backup.capture.historyIndex == 0 && top != nullptr && backup.entryId == top->id;
                recordOwnWrite(m_window, backup.wasSensitive, wasTop ? backup.entryId : 0);
                message = kRestored;
            } else if (written == BackupWriteNotOpened) {
                message = kNotOpened;
            } else {
                // The clipboard now holds what this attempt left, so it is recorded as an own
                // write with the backup's sensitivity.
                recordOwnWrite(m_window, backup.wasSensitive, 0);
                message = kNotRestored;
            }
        }
    }
    set.clear();
    // The monitor's pinned entry keeps its pin.
    if (entry != nullptr && entry != m_pinnedEntry.get())
        entry->setPinned(false);
    if (entry != nullptr)
        captureServices().showNotification(kNoticeTitle, message, kSeverityError);
    // Runs even when the entry index was out of range and no notice was shown.
    captureServices().refreshTrayIcon();
    m_writing = false;
    return false;
}

// With checkOwner, a write whose own-write sequence came back 0 could not be recorded as the
// program's own, and it is reported as ClipWriteChanged.
void ClipboardMonitor::writePayloadSet(ClipWriteResult& result, ClipPayloadSet& set, bool privateWrite,
                                       uint32_t expectedSequence, bool requireAll, bool checkOwner, bool sensitive)
{
    ClipboardWriteContext context;
    context.monitor = this;
    context.owner = m_window;
    context.privateWrite = privateWrite;
    context.sensitive = sensitive;
    context.markerFormats = privacyMarkerFormats();
    writePayload(set, result, monitorClipboardWritePort(), context, expectedSequence, requireAll);
    if (checkOwner && result.written && result.sequence == 0)
        result.state = ClipWriteChanged;
}

// A history write pins the entry, tracks m_writing and promotes the entry on a full write; any
// other write only puts the payload on.
void ClipboardMonitor::writeEntryToClipboard(ClipWriteResult& result, ClipboardEntry* entry,
                                             uint32_t expectedSequence, bool historyWrite)
{
    result = ClipWriteResult();
    const bool history = historyWrite && entry != nullptr;
    // Text judged sensitive stays out of other clipboard managers and the
    // system's clipboard history whichever write puts it back.
    bool privateWrite = entry != nullptr && entry->sensitive;
    if (history) {
        privateWrite = isPrivateWrite(*entry);
        m_writing = true;
        entry->setPinned(true);
    }
    if (entry != nullptr) {
        ClipPayloadSet set;
        // When the payload cannot be built, the clipboard is opened only to compare sequence
        // numbers; nothing is emptied.
        if (buildEntryPayload(set, entry, writeBackRequest(), true)) {
            writePayloadSet(result, set, privateWrite, expectedSequence, true, true, entry->sensitive);
        } else if (expectedSequence != 0) {
            // Nothing is written; the caller learns whether it may still try.
            const ScopedClipboard clipboard = openClipboardFor(m_window);
            if (clipboard && GetClipboardSequenceNumber() != expectedSequence)
                result.state = ClipWriteChanged;
        }
    }
    if (!history)
        return;
    // Only a full write promotes the entry; otherwise its pin is dropped unless it is the
    // monitor's pinned entry.
    if (result.state == ClipWriteFull)
        promoteWrittenEntry(entry, result.sequence, false);
    else if (entry != m_pinnedEntry.get())
        entry->setPinned(false);
    m_writing = false;
}

// Text entries give their content text and file lists their file names as text; other entry types
// return with the default result and nothing written.
void ClipboardMonitor::restorePlainText(ClipWriteResult& result, ClipboardEntry* entry)
{
    result = ClipWriteResult();
    if (entry == nullptr)
        return;
    String text;
    if (entry->typeCode() == TextEntryType) {
        ContentResult content;
        entry->getContent(content, writeBackRequest());
        if (content.status != ContentOk || content.ref.text() == nullptr) {
            captureServices().showNotification(kNoticeTitle, kPlainTextUnavailable, kSeverityError);
            return;
        }
        text = content.ref.text();
    } else if (entry->typeCode() == FileListEntryType) {
        entry->viewFileNamesText(text);
    } else {
        return;
    }
    ClipPayloadSet set;
    // When the text cannot be packed, the method returns quietly with the default result.
    if (!set.setText(text.getValueSafe()))
        return;
    // A plain-text paste is a passing step: it never belongs in anybody's
    // history.
    writePayloadSet(result, set, true, 0, true, true, entry->sensitive);
}

// Returns false when the clipboard cannot be opened or emptied; nothing is recorded then.
bool ClipboardMonitor::emptyClipboard()
{
    ScopedClipboard clipboard = openClipboardFor(m_window);
    if (!clipboard)
        return false;
    const bool emptied = EmptyClipboard() != FALSE;
    // Closes the clipboard before the own write is recorded, the same order writePayload keeps
    // before noteOwnWrite.
    clipboard.reset();
    if (emptied)
        recordOwnWrite(m_window, false, 0);
    return emptied;
}
