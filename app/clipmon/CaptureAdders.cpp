/*
 * Adds captured clipboard content to the history. Each adder first lets the clipboard-monitor
 * plug-ins decline the content, then searches the history for the same content and promotes that
 * duplicate, and only otherwise trims the history and inserts a new entry at index 0.
 * addNewCapture then makes the entry current, plays the copy sound and announces it through
 * notifyEntryAdded, which wraps each monitor's turn in a facet session so a plug-in may attach
 * formats meanwhile. The generic path also compares with the current entry before searching, so a
 * repeated copy refreshes that entry in place.
 */
#include "clipmon/ClipboardMonitor.h"

#include "api/service/Dispatchable.h"
#include "base/Fnv1a.h"
#include "base/MemBlock.h"
#include "base/TimeFunctions.h"
#include "clipboard/ClipboardBytes.h"
#include "clipboard/ClipboardFormatNames.h"
#include "clipmon/CaptureFacetSessions.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardFacetSource.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetEngine.h"
#include "entries/payload/PixelCopy.h"
#include "liveclipboard/DuplicateMatch.h"

#include <new>

namespace {

// Copies within this many milliseconds after m_quietStart make no sound.
constexpr unsigned long kQuietPeriodMs = 500;

// Opens a capture facet session for each monitor's turn, so that a plug-in
// may add formats to the announced entry meanwhile. Monitors are told the
// entry stands at index 0, and the session is keyed so.
class FacetSessionScope : public EntryAnnouncementScope
{
public:
    explicit FacetSessionScope(ClipboardEntry* entry) : m_entry(entry) {}
    void beforeMonitor() override
    {
        CaptureFacetSessions* sessions = captureFacetSessions();
        // Whether begin opened a session is kept, so that afterMonitor ends only a session that
        // was really opened.
        m_open = sessions != nullptr && sessions->beginCaptureFacetSession(m_entry, 0);
    }
    void afterMonitor() override
    {
        CaptureFacetSessions* sessions = captureFacetSessions();
        // The sessions are fetched again, and the flag is cleared either way, so the next
        // monitor's turn starts from a closed state.
        if (m_open && sessions != nullptr)
            sessions->endCaptureFacetSession();
        m_open = false;
    }

private:
    ClipboardEntry* m_entry;
    // True only between a successful begin and the matching end.
    bool m_open = false;
};

}

void ClipboardMonitor::captureClipboardFacets(ClipboardEntry* entry, const ClipboardFormatList& formats, int mode)
{
    // The entry may come from the adders' nothrow allocation or from refreshCurrentEntry; a null
    // one captures nothing.
    if (entry == nullptr)
        return;
    ClipboardFacetSource source;
    entry->captureFacets(formats.names, formats.mainIndex, mode, source);
}

void ClipboardMonitor::addNewCapture(ClipboardEntry* entry, const ClipboardFormatList& formats, const char* text)
{
    // The adders pass the result of new (std::nothrow) straight in, so a failed allocation ends
    // here with nothing added.
    if (entry == nullptr)
        return;
    captureClipboardFacets(entry, formats, kCaptureFacetsNew);
    setPinnedCurrent(nullptr);
    entry->setPinned(true);
    // A refused entry is gone with its only owner.
    if (insertEntryAt(wrapEntry(entry), 0) == nullptr)
        return;
    // Only an inserted entry becomes current, and current before the sound and the announcement,
    // because notifyEntryAdded finds the entry through currentEntry.
    makeCurrent(entry);
    playCopySound();
    notifyEntryAdded(text);
}

void ClipboardMonitor::addPixelCapture(const PixelCopy& pixels, const ClipboardFormatList& formats)
{
    // The comparison casts to ClipboardBitmapEntry, so it relies on findCaptureDuplicate handing
    // it only entries of BitmapEntryType.
    const DuplicateMatch match = findCaptureDuplicate(m_history, BitmapEntryType, formats, [&](ClipboardEntry* e) {
        return static_cast<ClipboardBitmapEntry*>(e)->samePixels(pixels) != 0;
    });
    // A duplicate that promoteDuplicate does not promote falls through to adding a fresh entry.
    if (match.found() && promoteDuplicate(match.index, match.kind, formats, nullptr))
        return;
    // Room is made in the history before the new entry goes in at index 0.
    trimHistory(true);
    addNewCapture(new (std::nothrow) PersistedClipboardBitmapEntry(static_cast<int>(pixels.width),
                                                                    static_cast<int>(pixels.height), pixels.data()),
                  formats, nullptr);
}

void ClipboardMonitor::addBitmapCapture(HBITMAP bitmap, const PixelCopy& pixels, const ClipboardFormatList& formats)
{
    MonitorDecline decline;
    // On a monitor's decline the decline is noted, and neither a duplicate is promoted nor an
    // entry added.
    if (!askMonitorsAboutBitmap(bitmap, decline)) {
        noteDeclined(decline);
        return;
    }
    // Both bitmap paths share the duplicate search and the insertion; only the question put to the
    // monitors differs.
    addPixelCapture(pixels, formats);
}

void ClipboardMonitor::addDibCapture(const void* lockedDib, const PixelCopy& pixels, const ClipboardFormatList& formats)
{
    MonitorDecline decline;
    if (!askMonitorsAboutDib(lockedDib, decline)) {
        noteDeclined(decline);
        return;
    }
    addPixelCapture(pixels, formats);
}

void ClipboardMonitor::addFileListCapture(HDROP drop, const ClipboardFormatList& formats)
{
    MonitorDecline decline;
    if (!askMonitorsAboutFileList(drop, decline)) {
        noteDeclined(decline);
        return;
    }
    // The search runs only after the monitors agreed, so a declined file list never promotes an
    // old entry either.
    const DuplicateMatch match = findCaptureDuplicate(m_history, FileListEntryType, formats, [&](ClipboardEntry* e) {
        return static_cast<ClipboardFileListEntry*>(e)->matchesDrop(drop) != 0;
    });
    if (match.found() && promoteDuplicate(match.index, match.kind, formats, nullptr))
        return;
    trimHistory(true);
    addNewCapture(new (std::nothrow) ClipboardFileListEntry(drop), formats, nullptr);
}

// Returns 1 whenever the capture is settled, a monitor's decline included, and 0 only when the
// bytes could not be read; dataMissing is then whatever readClipboardBytes reported, which
// takeGeneric uses to decide on a retry.
int ClipboardMonitor::addGenericCapture(uint32_t format, const ClipboardFormatList& formats, bool& dataMissing)
{
    dataMissing = false;
    const String name = clipboardFormatName(format);
    MonitorDecline decline;
    // The monitors are asked twice: by name before the bytes are read, and by name and size
    // afterwards, so a decline by name spares the read.
    if (!askMonitorsAboutFormat(name.getValue(), decline)) {
        noteDeclined(decline);
        return 1;
    }
    MemBlock bytes;
    if (!readClipboardBytes(format, bytes, &dataMissing))
        return 0;
    const int size = bytes.getSize();
    // Name, bytes, size and this hash together are what matchesCapture compares, both with the
    // current entry and with the history.
    const uint64_t hash = fnv1a64(bytes.getMemory(), static_cast<size_t>(size));
    if (!askMonitorsAboutFormatData(name.getValue(), size, decline)) {
        noteDeclined(decline);
        return 1;
    }

    // The current entry is tried before the history, so copying the same data again refreshes it
    // in place.
    std::shared_ptr<ClipboardEntry> current = currentEntry();
    if (current && current->typeCode() == GenericEntryType &&
        static_cast<GenericClipboardEntry*>(current.get())->matchesCapture(name.getValue(), bytes.getMemory(), size,
                                                                           hash) != 0) {
        const uint32_t kind = static_cast<uint32_t>(current->compareFacetNames(formats.names));
        // If the refresh fails, for instance because the current entry's main content is no longer
        // available, the history search below still runs.
        if (kind != MatchDifferent && refreshCurrentEntry(kind, formats, nullptr))
            return 1;
    }

    const DuplicateMatch match = findCaptureDuplicate(m_history, GenericEntryType, formats, [&](ClipboardEntry* e) {
        return static_cast<GenericClipboardEntry*>(e)->matchesCapture(name.getValue(), bytes.getMemory(), size, hash) != 0;
    });
    if (match.found() && promoteDuplicate(match.index, match.kind, formats, nullptr))
        return 1;
    trimHistory(true);
    addNewCapture(new (std::nothrow) PersistedGenericClipboardEntry(name.getValue(), bytes.getMemory(), size), formats,
                  nullptr);
    return 1;
}

void ClipboardMonitor::playCopySound()
{
    const CaptureSettings& settings = captureSettings();
    // Example: with m_quietStart at 1000 and the tick count at 1400, 400 is below 500 and no sound
    // plays.
    if (settings.playWavCopy != 0 && getTickCountMs() - m_quietStart >= kQuietPeriodMs)
        captureServices().playSoundFile(settings.wavCopy.getValue());
}

void ClipboardMonitor::notifyEntryAdded(const char* text)
{
    std::shared_ptr<ClipboardEntry> entry = currentEntry();
    if (!entry)
        return;
    const int type = static_cast<int>(entry->typeCode());
    ContentResult content;
    // Only text entries hand text to the monitors; for any other type the text is dropped even
    // when the caller passed one.
    if (type != TextEntryType) {
        text = nullptr;
    } else if (text == nullptr) {
        // Without a caller's text, the entry's own content is fetched; content is declared outside
        // the branch so that its text outlives the announcement.
        entry->getContent(content, makeContentRequest(ContentPurpose::MonitorNotice, ContentSurface::MonitorPlugins));
        text = content.ref.text();
    }
    // The scope stays on the stack through the whole announcement, which calls its hooks around
    // each monitor's turn.
    FacetSessionScope sessions(entry.get());
    announceEntryToMonitors(type, text, &sessions);
    // A monitor may take the entry out of the history during its turn, so renderers are
    // invalidated only if the history still holds it; the shared_ptr keeps the object alive until
    // then.
    if (containsEntry(entry.get()))
        facetEngine().invalidateEntryRenderers(entry.get());
}
