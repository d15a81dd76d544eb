/*
 * Reads the clipboard through LiveClipboardSource into a LiveCaptureResult, either as a full read
 * that keeps what recording and restoring need, or as a probe. It resets the result, notes the
 * sequence number and opens the source, reads the privacy markers, and checks that any recordable
 * format exists. It then picks the main format and reads it into LiveRead, lists the formats, and
 * captures extra formats. After closing, a changed sequence number or a failed read discards the
 * result. In a probe, sensitive or marked content is only fingerprinted and matched against
 * history; otherwise the built entry itself is compared with history.
 */
#include "liveclipboard/CaptureClipboard.h"

#include "base/DropFiles.h"
#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/ClipboardFormatNames.h"
#include "clipboard/ClipboardText.h"
#include "clipboard/MainFormat.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipboard/SensitiveText.h"
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/payload/PixelCopy.h"
#include "liveclipboard/DuplicateMatch.h"

#include <cstring>
#include <new>

namespace {

// A cursor that replays an already taken format list in the order nextFormat would give it.
struct ListedFormats
{
    const std::vector<uint32_t>* formats;
    size_t next;
};

// For a list {13, 2}, the calls go 0 to 13, 13 to 2, then 2 to 0, which ends the enumeration.
// Passing 0 restarts it.
uint32_t enumerateListed(uint32_t previous, void* context)
{
    auto* listed = static_cast<ListedFormats*>(context);
    if (previous == 0)
        listed->next = 0;
    if (listed->next >= listed->formats->size())
        return 0;
    return (*listed->formats)[listed->next++];
}

uint32_t enumerateSource(uint32_t previous, void* context)
{
    return static_cast<LiveClipboardSource*>(context)->nextFormat(previous);
}

// What one read found before the result is settled.
struct LiveRead
{
    bool full = false;
    bool marked = false;
    bool sensitive = false;
    bool dataFailed = false;
    bool extraFormatsFailed = false;
    // Every listed format was captured, which restoring requires.
    bool complete = false;
    // Whether captureExtraFormats ran; when it did not, the facet names are recorded separately.
    bool formatsRead = false;
    bool hasFingerprint = false;
    CaptureFingerprint fingerprint;
    ClipboardFormatList formats;
    std::unique_ptr<ClipboardEntry> entry;
};

// Content counts as marked when viewer-ignore or exclude is present, or when can-include is
// present but unreadable or 0. A can-include value of 1 does not mark it. A probe stops after that
// decision, so only a full read fills the marker record.
void readMarkers(LiveClipboardSource& source, const PrivacyMarkerFormats& formats, LiveRead& read,
                 PrivacyMarkerRecord& markers)
{
    const bool ignore = formats.viewerIgnore != 0 && source.isFormatAvailable(formats.viewerIgnore);
    const bool exclude = formats.excludeMonitor != 0 && source.isFormatAvailable(formats.excludeMonitor);
    const bool canInclude = formats.canIncludeHistory != 0 && source.isFormatAvailable(formats.canIncludeHistory);
    uint32_t canIncludeValue = 0;
    const bool canIncludeRead = canInclude && source.readDword(formats.canIncludeHistory, canIncludeValue);
    read.marked = ignore || exclude || (canInclude && (!canIncludeRead || canIncludeValue == 0));
    if (!read.full)
        return;
    markers.hasViewerIgnore = ignore;
    markers.hasExclude = exclude;
    markers.hasCanInclude = canInclude;
    markers.canIncludeValue = canIncludeRead ? canIncludeValue : 0;
    // A present marker that cannot be read keeps the result from being restorable.
    if (canInclude && !canIncludeRead)
        markers.readOk = false;
    if (formats.canUploadCloud != 0 && source.isFormatAvailable(formats.canUploadCloud)) {
        markers.hasCanUpload = true;
        uint32_t value = 0;
        if (source.readDword(formats.canUploadCloud, value))
            markers.canUploadValue = value;
        else
            markers.readOk = false;
    }
}

// A full read scans the list taken once; a probe enumerates the source directly.
bool anyRecordableFormat(LiveClipboardSource& source, const std::vector<uint32_t>* listed, uint32_t fmtIgnore)
{
    if (listed != nullptr) {
        for (uint32_t format : *listed) {
            if (isRecordableFormat(format, fmtIgnore))
                return true;
        }
        return false;
    }
    for (uint32_t format = source.nextFormat(0); format != 0; format = source.nextFormat(format)) {
        if (isRecordableFormat(format, fmtIgnore))
            return true;
    }
    return false;
}

// Failing to fingerprint counts as a failed read, which discards the result.
void takeFingerprint(LiveRead& read, bool taken)
{
    read.hasFingerprint = taken;
    if (!taken)
        read.dataFailed = true;
}

// Only text is checked for sensitivity. A probe of sensitive or marked text keeps just the
// fingerprint and never builds an entry.
void readText(LiveClipboardSource& source, LiveRead& read)
{
    MemBlock bytes;
    String text;
    if (!source.readBytes(CF_UNICODETEXT, bytes) ||
        !readUnicodeTextBytes(bytes.getMemory(), static_cast<size_t>(bytes.getSize()), text)) {
        read.dataFailed = true;
        return;
    }
    read.sensitive = isSensitiveText(text.getValueSafe(), text.len());
    if (read.sensitive || read.marked) {
        takeFingerprint(read, fingerprintText(text.getValueSafe(), read.fingerprint));
        if (!read.full)
            return;
    }
    // A failed allocation leaves no entry, which later reads as LiveNotRecorded.
    read.entry.reset(new (std::nothrow) ClipboardEntry(text.getValueSafe()));
}

void takePixels(const PixelCopy& pixels, LiveRead& read)
{
    if (read.marked) {
        takeFingerprint(read, fingerprintBitmap(pixels, read.fingerprint));
        if (!read.full)
            return;
    }
    read.entry.reset(new (std::nothrow) ClipboardBitmapEntry(static_cast<int>(pixels.width),
                                                             static_cast<int>(pixels.height), pixels.data()));
}

void readBitmap(LiveClipboardSource& source, LiveRead& read)
{
    HANDLE bitmap = source.dataHandle(CF_BITMAP);
    PixelCopy pixels;
    if (bitmap == nullptr || !copyBitmapPixels(static_cast<HBITMAP>(bitmap), &pixels)) {
        read.dataFailed = true;
        return;
    }
    takePixels(pixels, read);
}

void readDib(LiveClipboardSource& source, LiveRead& read)
{
    MemBlock bytes;
    // Data shorter than the header counts as a failed read.
    if (!source.readBytes(CF_DIB, bytes) || bytes.getSize() < static_cast<int>(sizeof(BITMAPINFOHEADER))) {
        read.dataFailed = true;
        return;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.getMemory(), sizeof(header));
    // Anything other than one plane at 32 bits is left without an entry but is not a failure, so
    // it ends as LiveNotRecorded.
    if (header.biPlanes != 1 || header.biBitCount != 32)
        return;
    PixelCopy pixels;
    if (!copyDibPixels(bytes.getMemory(), static_cast<size_t>(bytes.getSize()), pixels)) {
        read.dataFailed = true;
        return;
    }
    takePixels(pixels, read);
}

void readFileList(LiveClipboardSource& source, LiveRead& read)
{
    auto drop = static_cast<HDROP>(source.dataHandle(CF_HDROP));
    if (drop == nullptr) {
        read.dataFailed = true;
        return;
    }
    if (read.marked) {
        const bool taken = fingerprintFileList(drop, read.fingerprint);
        if (!taken)
            read.dataFailed = true;
        // A list that names no file has nothing to look up.
        read.hasFingerprint = taken && !read.fingerprint.fileNames.empty();
        if (!read.full)
            return;
    }
    read.entry.reset(new (std::nothrow) ClipboardFileListEntry(drop));
    // An entry that names no file is dropped.
    if (read.entry && static_cast<ClipboardFileListEntry*>(read.entry.get())->names.getNumItems() == 0)
        read.entry.reset();
}

void readGeneric(LiveClipboardSource& source, uint32_t format, LiveRead& read)
{
    MemBlock bytes;
    if (!source.readBytes(format, bytes)) {
        read.dataFailed = true;
        return;
    }
    // The name goes into both the fingerprint and the entry, so the same bytes under another
    // format name differ.
    const String name = clipboardFormatName(format);
    if (read.marked) {
        takeFingerprint(read, fingerprintGenericBytes(name.getValueSafe(), bytes.getMemory(), bytes.getSize(),
                                                      read.fingerprint));
        if (!read.full)
            return;
    }
    read.entry.reset(new (std::nothrow) GenericClipboardEntry(name.getValueSafe(), bytes.getMemory(), bytes.getSize()));
}

}

void captureClipboard(LiveCaptureResult& result, LiveClipboardSource& source, const PrivacyMarkerFormats& formats,
                      bool full, const HistoryList& history)
{
    // The viewer-ignore format is also the format left out of every listing below.
    const uint32_t fmtIgnore = formats.viewerIgnore;
    result.reset();
    // Taken before opening; comparing it after closing tells whether the clipboard changed during
    // the read.
    const uint32_t seq0 = source.sequenceNumber();
    // On failure the result stays as reset left it.
    if (!source.open())
        return;

    LiveRead read;
    read.full = full;
    PrivacyMarkerRecord markers;
    readMarkers(source, formats, read, markers);

    std::vector<uint32_t> listed;
    if (full && !source.listFormats(listed)) {
        source.close();
        return;
    }
    // Empty is reported only when the clipboard did not change meanwhile; otherwise the reset
    // result stands.
    if (!anyRecordableFormat(source, full ? &listed : nullptr, fmtIgnore)) {
        source.close();
        if (source.sequenceNumber() == seq0) {
            result.state = LiveEmpty;
            result.sequence = seq0;
            result.markers = markers;
            result.restorable = full && markers.readOk;
        }
        return;
    }

    uint32_t main = pickMainFormat(source, fmtIgnore);
    // Only a full read has a list to fall back on.
    if (full && main == 0)
        main = pickMainFormatFromList(listed, fmtIgnore);
    if (main == CF_UNICODETEXT)
        readText(source, read);
    else if (main == CF_BITMAP)
        readBitmap(source, read);
    else if (main == CF_DIB)
        readDib(source, read);
    else if (main == CF_HDROP)
        readFileList(source, read);
    else if (main != 0)
        readGeneric(source, main, read);

    if (main != 0) {
        // A DIB is listed, and kept, as the bitmap it is.
        const uint32_t listedMain = main == CF_DIB ? CF_BITMAP : main;
        // Only a generic main format asks the listing to skip the standard formats.
        const bool skipStandard = main != CF_UNICODETEXT && main != CF_BITMAP && main != CF_DIB && main != CF_HDROP;
        ListedFormats fromList = {&listed, 0};
        if (full)
            listClipboardFormats(listedMain, fmtIgnore, skipStandard, read.formats, enumerateListed, &fromList);
        else
            listClipboardFormats(listedMain, fmtIgnore, skipStandard, read.formats, enumerateSource, &source);
    }
    if (read.entry) {
        const uint32_t type = read.entry->typeCode();
        const bool many = read.formats.names.size() > 1;
        // Bitmap and generic entries capture extra formats only in a full read with more than one
        // format, and a probe counts as complete only with a single format. Text and file lists
        // always capture them.
        if (type == BitmapEntryType || type == GenericEntryType) {
            if (full && many) {
                read.complete = captureExtraFormats(source, read.entry.get(), read.formats) == ExtraFormatsRead;
                read.formatsRead = true;
            } else {
                read.complete = !many;
            }
        } else {
            const int extra = captureExtraFormats(source, read.entry.get(), read.formats);
            read.formatsRead = true;
            read.extraFormatsFailed = extra == ExtraFormatsFailed;
            read.complete = extra == ExtraFormatsRead;
        }
    }

    source.close();
    const uint32_t seq1 = source.sequenceNumber();

    // The reset drops everything gathered. A changed clipboard or a failed read leaves no state
    // set, and content without a usable fingerprint is reported as not recorded.
    if (!full && (read.sensitive || read.marked)) {
        result.reset();
        if (seq1 == seq0 && !read.dataFailed) {
            if (!read.hasFingerprint) {
                result.state = LiveNotRecorded;
            } else {
                const DuplicateMatch match = findDuplicateByFingerprint(read.fingerprint, read.formats, history, true);
                result.state = match.found() ? LiveInHistory : LiveNotRecorded;
                result.historyIndex = match.index;
            }
        }
    } else if (seq0 != seq1 || read.dataFailed) {
        // Nothing is kept, and no state is set.
        read.entry.reset();
    } else if (!read.entry) {
        // No entry arises from an unsupported DIB, an empty file list or a failed allocation.
        result.state = LiveNotRecorded;
    } else {
        if (!read.formatsRead)
            recordFacetNames(read.entry.get(), read.formats);
        const DuplicateMatch match = findDuplicateOfEntry(history, read.entry.get(), nullptr, true);
        result.entry = std::move(read.entry);
        result.state = match.found() ? LiveInHistory : LiveNotRecorded;
        result.historyIndex = match.index;
    }

    // While the state is still LiveUnreadable, none of the details below are filled.
    if (result.state == LiveUnreadable)
        return;
    result.sequence = seq0;
    result.sensitive = read.sensitive;
    result.sourceMarked = read.marked;
    result.extraFormatsFailed = read.extraFormatsFailed;
    result.markers = markers;
    // Restoring needs a full read, readable markers, an entry and every listed format.
    result.restorable = full && markers.readOk && result.entry && read.complete;
}

void readLiveClipboardFull(LiveCaptureResult& result, HWND owner, const HistoryList& history)
{
    SystemLiveClipboardSource source(owner);
    captureClipboard(result, source, privacyMarkerFormats(), true, history);
}

void probeLiveClipboard(LiveCaptureResult& result, HWND owner, const HistoryList& history)
{
    SystemLiveClipboardSource source(owner);
    PrivacyMarkerFormats formats = privacyMarkerFormats();
    // A probe does not look for the cloud-upload marker; readMarkers would not record it in a
    // probe anyway.
    formats.canUploadCloud = 0;
    captureClipboard(result, source, formats, false, history);
}
