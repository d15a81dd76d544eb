/*
 * Reads one clipboard change into the history. captureClipboardChange keeps captures from nesting
 * inside message loops. captureOnce passes over the program's own writes, handles a disabled
 * monitor and an empty clipboard, then opens the clipboard and tries the main formats in turn:
 * Unicode text, bitmap, DIB, file drop, and finally the first non-standard byte format. Each take
 * step compares the content with the current entry, refreshing it on a match, and otherwise hands
 * the content to the adders. CaptureState carries what the branch learned back to captureOnce,
 * which sets the sensitive mark, clears the current entry when nothing was recorded and schedules
 * a retry for announced but unreadable data.
 */
#include "clipmon/ClipboardMonitor.h"

#include "base/Fnv1a.h"
#include "base/ScopedHandles.h"
#include "base/Utf8FromWide.h"
#include "clipboard/ClipboardBytes.h"
#include "clipboard/ClipboardFormatKinds.h"
#include "clipboard/ClipboardOpener.h"
#include "clipboard/ClipboardProbes.h"
#include "clipboard/ClipboardText.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipboard/SensitiveText.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/payload/PixelCopy.h"
#include "liveclipboard/DuplicateMatch.h"

// What one capture found out, for the steps after the main format's branch.
struct ClipboardMonitor::CaptureState
{
    // The source put a privacy marker on the clipboard; a plug-in's own write does not count.
    bool sourceMarked = false;
    // The settings switch off recording for the type of the first available main format.
    bool typeOff = false;
    // The text was judged sensitive and so was not recorded.
    bool sensitive = false;
    // Nothing could be read, or nothing may be recorded; together with announced it asks for a
    // retry.
    bool failed = false;
    // A main format was listed on the clipboard while its data could not be got.
    bool announced = false;
    // The content equals the current entry's; strongCurrent additionally decides whether the
    // capture tracker is pointed at that entry.
    bool matchedCurrent = false;
    bool strongCurrent = false;
    // The current entry as it stood when the capture began, held so that it stays alive through
    // the take steps.
    std::shared_ptr<ClipboardEntry> current;

    bool mayRecord() const { return !sourceMarked && !typeOff; }
    void noteMatch(uint32_t kind)
    {
        matchedCurrent = kind != MatchDifferent;
        strongCurrent = isStrongMatch(kind);
    }
};

// Needs an open clipboard. Either of the first two markers means ignore outright; the
// can-include-history marker means ignore only when its data is a zero DWORD, and data that cannot
// be got or locked errs toward ignoring.
bool ClipboardMonitor::hasIgnoreMarker()
{
    const PrivacyMarkerFormats& markers = privacyMarkerFormats();
    if (IsClipboardFormatAvailable(markers.viewerIgnore) || IsClipboardFormatAvailable(markers.excludeMonitor))
        return true;
    if (!IsClipboardFormatAvailable(markers.canIncludeHistory))
        return false;
    HANDLE data = GetClipboardData(markers.canIncludeHistory);
    if (data == nullptr)
        return true;
    ScopedGlobalLock lock(data);
    if (!lock)
        return true;
    return isZeroDwordMarker(lock.get(), lock.size());
}

void ClipboardMonitor::captureClipboardChange()
{
    // A plug-in, a notice or a dialog may run a message loop of its own while
    // a capture runs; a change or a retry delivered there must not open the
    // clipboard again (and close it under the capture). It is captured once
    // the running capture has ended.
    if (m_capturing) {
        m_captureRequested = true;
        return;
    }
    m_capturing = true;
    captureOnce();
    // Changes that arrived during a pass are folded into one more pass, repeated until a pass ends
    // without any, each starting with fresh retry state.
    while (m_captureRequested) {
        m_captureRequested = false;
        resetCaptureRetry();
        captureOnce();
    }
    // Cleared only after the last pass, so a change during any pass still queues another one.
    m_capturing = false;
}

void ClipboardMonitor::onClipboardUpdate()
{
    // The retry state belongs to the capture that runs, if one does.
    if (!m_capturing)
        resetCaptureRetry();
    captureClipboardChange();
}

void ClipboardMonitor::captureOnce()
{
    rearmDeferredWork();
    // While a job runs the clipboard is not read and no retry is scheduled.
    if (m_jobBusy)
        return;
    const CaptureSettings& settings = captureSettings();
    const uint32_t sequence = GetClipboardSequenceNumber();

    // The program's own write is recognised by its sequence number; the clipboard is not read, and
    // only the sensitive mark and flag are taken from the write.
    if (m_ownWrite.valid && m_ownWrite.sequence == sequence) {
        m_sensitiveMark = m_ownWrite.sensitive ? SensitiveMark{sequence, true} : SensitiveMark();
        captureServices().setSensitiveContentPresent(m_ownWrite.sensitive);
        return;
    }

    // With recording switched off, or while a write of ours is under way, the clipboard is only
    // probed, so an emptied clipboard is still handled and the tracker follows it.
    if (settings.enabled == 0 || m_writing) {
        const ClipboardEmptyProbe probe = probeClipboardEmpty(m_window);
        if (!probe.ok)
            m_captureTracker.reset();
        else if (probe.empty)
            handleClipboardEmptied(probe);
        // With recording disabled, a privacy marker on the clipboard still clears the
        // sensitive-content flag.
        if (settings.enabled == 0) {
            bool marked = false;
            if (const ScopedClipboard clipboard = openClipboardFor(m_window))
                marked = hasIgnoreMarker();
            if (marked)
                captureServices().setSensitiveContentPresent(false);
        }
        return;
    }

    // A failed open resets the tracker and schedules a retry, passing m_retryPending.
    if (!m_clipboard.open()) {
        m_captureTracker.reset();
        scheduleCaptureRetry(m_retryPending);
        return;
    }
    // The sequence is read again after opening, because it may have changed since the first read;
    // both trackers work from the opened one.
    m_openSequence = GetClipboardSequenceNumber();
    SensitiveMarkTracker markTracker;
    markTracker.begin(m_openSequence);

    // EnumClipboardFormats answers 0 both at the end of an empty list and on failure; clearing the
    // last error first tells the two apart, so only a clean 0 counts as empty.
    SetLastError(0);
    const bool empty = EnumClipboardFormats(0) == 0 && GetLastError() == 0;
    // A plug-in's write is recognised once by its sequence and then forgotten; it keeps that
    // write's privacy marker from blocking the recording.
    const bool pluginWrite = sequenceMatches(m_pluginWriteSequence, GetClipboardSequenceNumber());
    m_pluginWriteSequence = 0;
    // Read and cleared here, so it applies to this capture only.
    const bool sourceUnknown = m_sourceUnknown;
    m_sourceUnknown = false;

    CaptureState state;
    uint32_t endSequence = 0;
    if (empty) {
        // The emptying is handled only if the close succeeded and the sequence did not move while
        // the clipboard was open; otherwise the tracker is reset. Either way the capture counts as
        // failed and nothing stays current.
        const bool closed = m_clipboard.close();
        endSequence = GetClipboardSequenceNumber();
        m_sensitiveMark = SensitiveMark();
        if (closed && endSequence == m_openSequence)
            handleClipboardEmptied({true, true, m_openSequence});
        else
            m_captureTracker.reset();
        m_captureTracker.begin(m_openSequence);
        state.failed = true;
        makeCurrent(nullptr);
    } else {
        m_captureTracker.begin(m_openSequence);
        state.sourceMarked = hasIgnoreMarker() && !pluginWrite;

        // The switch follows the first available of text, bitmap or DIB, and file drop, the same
        // order the branches below try; any other content uses the switch for other entries.
        int typeSwitch = settings.noOtherEntries;
        if (IsClipboardFormatAvailable(CF_UNICODETEXT))
            typeSwitch = settings.noTextEntries;
        else if (IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB))
            typeSwitch = settings.noBitmapEntries;
        else if (IsClipboardFormatAvailable(CF_HDROP))
            typeSwitch = settings.noFileEntries;
        state.typeOff = typeSwitch != 0;

        // The source title is settled before any take step, because refreshCurrentEntry reads and
        // consumes m_sourceTitle.
        noteCaptureSource(sourceUnknown);
        state.current = currentEntry();

        // Each format is tried only when the one before gave no data; a format that is listed but
        // gave no data marks announced, so that a later failure schedules a retry.
        if (HANDLE text = GetClipboardData(CF_UNICODETEXT); text != nullptr) {
            takeText(state, text);
        } else {
            state.announced = state.announced || IsClipboardFormatAvailable(CF_UNICODETEXT);
            if (HANDLE bitmap = GetClipboardData(CF_BITMAP); bitmap != nullptr) {
                takeBitmap(state, bitmap, false);
            } else {
                state.announced = state.announced || IsClipboardFormatAvailable(CF_BITMAP);
                if (HANDLE dib = GetClipboardData(CF_DIB); dib != nullptr) {
                    takeBitmap(state, dib, true);
                } else {
                    state.announced = state.announced || IsClipboardFormatAvailable(CF_DIB);
                    if (HANDLE drop = GetClipboardData(CF_HDROP); drop != nullptr) {
                        takeFileList(state, static_cast<HDROP>(drop));
                    } else {
                        state.announced = state.announced || IsClipboardFormatAvailable(CF_HDROP);
                        takeGeneric(state);
                    }
                }
            }
        }

        // The mark tracker ends before the close, on the sequence as it stands after the take
        // steps.
        markTracker.end(GetClipboardSequenceNumber());
        m_sensitiveMark = sensitiveMarkFrom(markTracker, state.sensitive);
        m_clipboard.close();
        endSequence = GetClipboardSequenceNumber();

        // A capture that recorded nothing clears the current entry, unless the content equalled
        // it, in which case it stays current.
        if ((state.sourceMarked || state.sensitive || state.typeOff || state.failed) && !state.matchedCurrent)
            makeCurrent(nullptr);
    }

    if (state.strongCurrent && state.current)
        m_captureTracker.setEntry(state.current->id);
    captureServices().setSensitiveContentPresent(state.sensitive);
    // The monitors hear 2 for a marked source and 1 for sensitive text.
    if (state.sourceMarked || state.sensitive)
        notifyNotRecorded(state.sourceMarked ? 2 : 1);
    m_captureTracker.end(endSequence);
    m_openSequence = 0;

    HWND owner = GetClipboardOwner();
    // A retry needs content that was listed but could not be read or recorded, was not withheld by
    // a marker or a type switch, and belongs to a window other than ours; it is keyed by the
    // sequence after the close.
    if (state.announced && state.failed && !state.sourceMarked && !state.typeOff && owner != nullptr &&
        owner != m_window) {
        m_retrySequence = endSequence;
        m_retryLate = sourceUnknown;
        scheduleCaptureRetry(true);
    } else {
        // Otherwise any pending retry timer is stopped and its state is reset.
        killClientTimer(TIMER_CAPTURE_RETRY);
        resetCaptureRetry();
    }

    // Source names belong to this one capture and never carry over to the next.
    m_sourceTitle = "";
    m_pluginSourceName = "";
    m_pluginSourceSequence = 0;
}

void ClipboardMonitor::noteCaptureSource(bool sourceUnknown)
{
    m_sourceTitle = "";
    // A plug-in's named source wins only when it was set for this same clipboard sequence.
    const bool nameApplies = !m_pluginSourceName.isEmpty() && sequenceMatches(m_pluginSourceSequence, m_openSequence);
    HWND window = nullptr;
    // The root of the foreground window is used, so a focused child control does not supply the
    // title.
    if (HWND foreground = GetForegroundWindow(); foreground != nullptr)
        window = GetAncestor(foreground, GA_ROOT);
    DWORD process = 0;
    if (window != nullptr)
        GetWindowThreadProcessId(window, &process);
    // A menu or dialog of our own in front says nothing about the source.
    const bool ownProcess = window != nullptr && process == GetCurrentProcessId();
    if (nameApplies || ownProcess || sourceUnknown)
        window = nullptr;

    // The zero-initialised buffer stays empty when no window is used; otherwise GetWindowTextW
    // keeps at most 255 characters and the NUL.
    wchar_t title[256] = {};
    if (window != nullptr) {
        GetWindowTextW(window, title, 256);
        // Line breaks become spaces so that the title stays on one line.
        for (wchar_t& c : title) {
            if (c == L'\r' || c == L'\n')
                c = L' ';
        }
    }
    if (nameApplies)
        m_sourceTitle = m_pluginSourceName;
    else if (title[0] != L'\0')
        m_sourceTitle = stringFromWide(title);
    // Cleared whether it was used or not, so a stale name cannot apply to a later sequence.
    m_pluginSourceName = "";
    m_pluginSourceSequence = 0;
}

void ClipboardMonitor::takeText(CaptureState& state, HANDLE handle)
{
    String text;
    // Unreadable text fails the capture; no format has been marked announced before this branch,
    // so no retry follows.
    if (!readUnicodeTextHandle(handle, text)) {
        state.failed = true;
        return;
    }
    ClipboardFormatList formats;
    listLiveClipboardFormats(CF_UNICODETEXT, privacyMarkerFormats().viewerIgnore, false, formats);
    const int length = text.len();
    const uint64_t hash = fnv1a64(text.getValue(), static_cast<size_t>(length));

    uint32_t kind = MatchDifferent;
    ClipboardEntry* current = state.current.get();
    // Only a text entry holding the same text counts; compareFacetNames then grades how its
    // formats relate to the clipboard's.
    if (current != nullptr && current->typeCode() == TextEntryType &&
        current->matchesTextCapture(text.getValueSafe(), length, hash) != 0)
        kind = static_cast<uint32_t>(current->compareFacetNames(formats.names));
    state.noteMatch(kind);

    if (kind == MatchDifferent) {
        // Text that is in the history already is no news to anyone. Text its
        // source marked private is never judged: the verdict would let the
        // user save it anyway against the source's wish.
        if (!state.sourceMarked && captureSettings().ignoreSensitive != 0 &&
            !historyHoldsText(m_history, text.getValueSafe(), length, hash, formats) &&
            isSensitiveText(text.getValueSafe(), length)) {
            state.sensitive = true;
        } else if (state.mayRecord()) {
            captureText(text.getValueSafe(), formats, length, hash, false);
        }
        return;
    }
    // A matching current entry is refreshed; if that fails, the text is recorded anew.
    if (state.mayRecord() && !refreshCurrentEntry(kind, formats, text.getValueSafe()))
        captureText(text.getValueSafe(), formats, length, hash, false);
}

void ClipboardMonitor::takeBitmap(CaptureState& state, HANDLE handle, bool fromDib)
{
    PixelCopy pixels;
    const bool copied = fromDib ? copyDibHandlePixels(handle, pixels)
                                : copyBitmapPixels(static_cast<HBITMAP>(handle), &pixels);
    // Pixels that cannot be copied end the step without setting failed, so no retry is scheduled
    // for them.
    if (!copied)
        return;
    ClipboardFormatList formats;
    listLiveClipboardFormats(CF_BITMAP, privacyMarkerFormats().viewerIgnore, false, formats);

    uint32_t kind = MatchDifferent;
    ClipboardEntry* current = state.current.get();
    if (current != nullptr && current->typeCode() == BitmapEntryType &&
        static_cast<ClipboardBitmapEntry*>(current)->samePixels(pixels) != 0)
        kind = static_cast<uint32_t>(current->compareFacetNames(formats.names));
    state.noteMatch(kind);

    // The bitmap switch is checked here as well, because typeOff follows the first available
    // format, which may be text whose data could not be got.
    if (!state.mayRecord() || captureSettings().noBitmapEntries != 0)
        return;
    if (kind != MatchDifferent && refreshCurrentEntry(kind, formats, nullptr))
        return;
    // A bitmap handle goes to the monitors as it is; a DIB is locked for them first, and a failed
    // lock adds nothing.
    if (!fromDib) {
        addBitmapCapture(static_cast<HBITMAP>(handle), pixels, formats);
        return;
    }
    ScopedGlobalLock dib(handle);
    if (dib)
        addDibCapture(dib.get(), pixels, formats);
}

void ClipboardMonitor::takeFileList(CaptureState& state, HDROP drop)
{
    ClipboardFormatList formats;
    listLiveClipboardFormats(CF_HDROP, privacyMarkerFormats().viewerIgnore, false, formats);

    uint32_t kind = MatchDifferent;
    ClipboardEntry* current = state.current.get();
    if (current != nullptr && current->typeCode() == FileListEntryType &&
        static_cast<ClipboardFileListEntry*>(current)->matchesDrop(drop) != 0)
        kind = static_cast<uint32_t>(current->compareFacetNames(formats.names));
    state.noteMatch(kind);

    // As with bitmaps, the file switch is checked here because typeOff may come from text that was
    // listed without data.
    if (!state.mayRecord() || captureSettings().noFileEntries != 0)
        return;
    if (kind != MatchDifferent && refreshCurrentEntry(kind, formats, nullptr))
        return;
    addFileListCapture(drop, formats);
}

void ClipboardMonitor::takeGeneric(CaptureState& state)
{
    // Generic content that may not be recorded counts as failed, which lets captureOnce clear the
    // current entry.
    if (state.sourceMarked || state.typeOff || captureSettings().noOtherEntries != 0) {
        state.failed = true;
        return;
    }
    uint32_t main = 0;
    // The main format is the first listed one that is not the viewer-ignore marker, is kept as
    // bytes and is not a standard format.
    for (uint32_t format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (format != privacyMarkerFormats().viewerIgnore && clipboardFormatKind(format) == FormatKeptAsBytes &&
            !isStandardClipboardFormat(format)) {
            main = format;
            break;
        }
    }
    // With no such format the capture fails.
    if (main == 0) {
        state.failed = true;
        return;
    }
    ClipboardFormatList formats;
    listLiveClipboardFormats(main, privacyMarkerFormats().viewerIgnore, true, formats);
    bool dataMissing = false;
    // Only unreadable bytes fail here; a dataMissing report marks the content announced, so
    // captureOnce can schedule a retry.
    if (addGenericCapture(main, formats, dataMissing) == 0) {
        state.failed = true;
        state.announced = state.announced || dataMissing;
    }
}

bool ClipboardMonitor::refreshCurrentEntry(uint32_t kind, const ClipboardFormatList& formats, const char* text)
{
    std::shared_ptr<ClipboardEntry> current = currentEntry();
    // There is nothing to refresh without a current entry or when its main content is gone;
    // callers then record the content anew.
    if (!current || !mainContentAvailable(current.get()))
        return false;
    // For MatchEntryHasMore the entry is only touched; any other matching kind captures the
    // clipboard's formats into it in the existing-entry mode.
    if (kind == MatchEntryHasMore) {
        current->touch();
    } else {
        captureClipboardFacets(current.get(), formats, kCaptureFacetsExisting);
        if (current->viewState && !current->viewState->formatNames.empty())
            markDirty();
    }
    // A source title from this capture retitles the entry when it differs from the title shown,
    // and is consumed either way.
    if (!m_sourceTitle.isEmpty()) {
        const char* viewTitle = current->viewState ? current->viewState->title.getValueSafe() : "";
        if (!m_sourceTitle.equals(viewTitle)) {
            current->setTitle(m_sourceTitle.getValue());
            markDirty();
        }
        m_sourceTitle = "";
    }
    // The tracker is pointed at the refreshed entry, and the monitors are told about it just as
    // for a new entry.
    m_captureTracker.setEntry(current->id);
    notifyEntryAdded(text);
    return true;
}
