/*
 * Works out where the current clipboard stands against the history and why it might not be
 * recorded. It also keeps the capture tracker and the sensitive-content mark up to date.
 * inspectLiveClipboard probes the clipboard against the history, then builds the not-recorded
 * reason from the monitoring switch, the switch for the entry's type, the sensitive mark and the
 * last plug-in decline. refreshLiveClipboardState re-points the tracker at the top entry only when
 * the clipboard holds that entry, then rechecks the text for sensitivity.
 */
#include "clipmon/ClipboardMonitor.h"

#include "base/Fnv1a.h"
#include "clipboard/ClipboardOpener.h"
#include "clipboard/ClipboardText.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipboard/SensitiveText.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "entries/classes/ClipboardEntry.h"
#include "liveclipboard/CaptureClipboard.h"
#include "liveclipboard/DuplicateMatch.h"
#include "liveclipboard/NotRecordedReason.h"

namespace {

bool typeSwitchOn(const LiveCaptureResult& result)
{
    // With no entry there is no type to switch off, so the type switch can give no reason.
    if (!result.entry)
        return true;
    const CaptureSettings& settings = captureSettings();
    // The settings fields are "no" flags, where 0 means that type is recorded. Any type other than
    // text, bitmap or file list falls under noOtherEntries.
    switch (result.entry->typeCode()) {
    case TextEntryType:
        return settings.noTextEntries == 0;
    case BitmapEntryType:
        return settings.noBitmapEntries == 0;
    case FileListEntryType:
        return settings.noFileEntries == 0;
    default:
        return settings.noOtherEntries == 0;
    }
}

}

void ClipboardMonitor::inspectLiveClipboard(LiveCaptureResult& result)
{
    probeLiveClipboard(result, m_window, m_history);
    NotRecordedContext context;
    context.monitoringOn = captureSettings().enabled != 0;
    context.typeOn = typeSwitchOn(result);
    context.sensitiveMark = m_sensitiveMark;
    context.declineSequence = m_declineSequence;
    context.declinePlugin = m_declinePlugin;
    context.declineReason = m_declineReason;
    fillNotRecordedReason(result, context);
}

bool ClipboardMonitor::isLiveClipboardEmpty()
{
    const ClipboardEmptyProbe probe = probeClipboardEmpty(m_window);
    return probe.ok && probe.empty;
}

void ClipboardMonitor::refreshLiveClipboardState()
{
    // When monitoring is off, the marks and the tracker are cleared and the clipboard is not
    // probed at all.
    if (captureSettings().enabled == 0) {
        forgetClipboardMarks();
        m_captureTracker.reset();
        return;
    }
    LiveCaptureResult result;
    inspectLiveClipboard(result);
    // The reset comes first, so the tracker never keeps pointing at an older entry once the
    // clipboard has moved on.
    m_captureTracker.reset();
    // Only a clipboard that matches history index 0, the top entry, becomes the tracked current
    // entry.
    if (result.state == LiveInHistory && result.historyIndex == 0)
        m_captureTracker.setCurrent(entryAt(0)->id, result.sequence);
    recheckSensitiveClipboard();
}

void ClipboardMonitor::recheckSensitiveClipboard()
{
    if (captureSettings().ignoreSensitive == 0)
        return;
    bool sensitive = false;
    SensitiveMarkTracker tracker;
    if (ScopedClipboard clipboard = openClipboardFor(m_window)) {
        // The sequence number is read both before and after the clipboard reads, and
        // sensitiveMarkFrom receives both together with the verdict.
        tracker.begin(GetClipboardSequenceNumber());
        String text;
        ClipboardFormatList formats;
        // As at capture, text its source marked private is never judged: the
        // verdict would offer it for saving against the source's wish.
        const bool read = !hasIgnoreMarker() && readUnicodeTextHandle(GetClipboardData(CF_UNICODETEXT), text) &&
                          !text.isEmpty();
        if (read)
            listLiveClipboardFormats(CF_UNICODETEXT, privacyMarkerFormats().viewerIgnore, false, formats);
        tracker.end(GetClipboardSequenceNumber());
        // The clipboard is closed before hashing and the sensitivity test, so it is not held open
        // while they run.
        clipboard.reset();
        if (read) {
            const int length = text.len();
            const uint64_t hash = fnv1a64(text.getValue(), static_cast<size_t>(length));
            // Text that the history already holds, with the same text, hash and formats, is never
            // flagged, even if it looks sensitive.
            sensitive = !historyHoldsText(m_history, text.getValue(), length, hash, formats) &&
                        isSensitiveText(text.getValue(), length);
        }
    }
    m_sensitiveMark = sensitiveMarkFrom(tracker, sensitive);
    // The capture services learn the verdict even when the clipboard could not be opened, in which
    // case it is false.
    captureServices().setSensitiveContentPresent(sensitive);
}
