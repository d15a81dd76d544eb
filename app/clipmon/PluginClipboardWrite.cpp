/*
 * Carries out a plug-in's clipboard write session, whose calls must come in order:
 * beginClipboardWrite, then the set helpers, then endClipboardWrite. Begin opens and empties the
 * clipboard for the monitor window and remembers the plug-in as the source. End marks the
 * clipboard private when storage is not permanent, closes it, and records the resulting sequence
 * number. That number lets a later capture attribute the change to the plug-in or treat it as a
 * private write.
 */
#include "clipmon/PluginClipboardWrite.h"

#include "base/ScopedHandles.h"
#include "clipboard/ClipPayload.h"
#include "clipboard/ClipboardOpener.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipboard/PrivacyMarkerRecord.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/ClipboardWritePort.h"
#include "entries/storage/StorageProviders.h"

bool setClipboardHandle(uint32_t format, HANDLE handle)
{
    return setSystemClipboardHandle(nullptr, format, handle);
}

bool setClipboardText(const char* utf8)
{
    HGLOBAL text = makeTextHandle(utf8);
    if (text == nullptr)
        return false;
    // Once accepted, the handle belongs to the clipboard; if refused, it is freed here.
    if (SetClipboardData(CF_UNICODETEXT, text) != nullptr)
        return true;
    GlobalFree(text);
    return false;
}

bool setClipboardBitmapPixels(int width, int height, const void* pixels)
{
    ScopedGdiObject<HBITMAP> bitmap(makeBitmapHandle(pixels, width, height));
    if (!bitmap || SetClipboardData(CF_BITMAP, bitmap.get()) == nullptr)
        return false;
    // The bitmap is released from the guard only after the clipboard has accepted it, so the guard
    // does not delete a handle the clipboard now owns.
    bitmap.release();
    return true;
}

bool ClipboardMonitor::beginClipboardWrite(const char* pluginName)
{
    // A plug-in write is refused while the monitor's own clipboard session is open.
    if (m_clipboard.isOpen())
        return false;
    m_pluginWrite = openClipboardFor(m_window);
    if (!m_pluginWrite)
        return false;
    // The tracker is reset only if emptying succeeded, since only then has the tracked content
    // actually left the clipboard.
    if (EmptyClipboard())
        m_captureTracker.reset();
    // The plug-in name is kept only when monitoring is on and the name is not empty.
    const bool named = captureSettings().enabled != 0 && pluginName != nullptr && *pluginName != '\0';
    m_pluginSourceName = named ? pluginName : "";
    m_pluginSourceSequence = 0;
    return true;
}

bool ClipboardMonitor::markClipboardPrivate()
{
    return setPrivacyMarkerFormats(kAllPrivacyMarkers, privacyMarkerFormats(), setSystemClipboardHandle, nullptr);
}

void ClipboardMonitor::endClipboardWrite()
{
    bool privateWrite = false;
    // When storage is not permanent and no ignore marker is present, every privacy marker is set.
    // The write counts as private only if monitoring is on.
    if (currentStorageMode() != StorageMode::Permanent && !hasIgnoreMarker()) {
        markClipboardPrivate();
        privateWrite = captureSettings().enabled != 0;
    }
    // The clipboard is closed first, so the owner check and the sequence number reflect the
    // finished write.
    m_pluginWrite.reset();
    const bool named = !m_pluginSourceName.isEmpty();
    uint32_t sequence = 0;
    // If the window no longer owns the clipboard, sequence stays 0, which clears the source name
    // and resets the tracker.
    if ((named || privateWrite) && GetClipboardOwner() == m_window)
        sequence = GetClipboardSequenceNumber();
    if (named) {
        m_pluginSourceSequence = sequence;
        if (sequence == 0)
            m_pluginSourceName = "";
    }
    if (privateWrite) {
        m_pluginWriteSequence = sequence;
        if (sequence == 0)
            m_captureTracker.reset();
    }
}
