/*
 * Shows a delayed preview window for the history menu item under the pointer, for one of three
 * kinds of target: a listed entry, a hosted snapshot entry, or a transient entry with an optional
 * header. Each arm call first drops any earlier preview, stores its target in the member for its
 * kind, records the anchor and the menu's look, and starts kPreviewTimer; when the timer fires,
 * onPreviewTimer opens the window through EntryPreviewWindows. A preview key opens the window at
 * once, or cycles the view of one already open. Both paths open a window only while none is open,
 * so at most one exists, and resetPreview deletes it.
 */
#include "clipui/notices/Notices.h"
#include "clipui/ClipboardUI.h"

#include "clipmon/ClipboardMonitor.h"
#include "clipui/EntryPreviewWindows.h"
#include "clipui/HistoryMenuHost.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"

namespace {

// The hover time before onPreviewTimer tries to show a preview.
constexpr int kPreviewDelayMs = 500;

bool stillListed(const std::shared_ptr<ClipboardEntry>& entry)
{
    // A listed entry can leave the history during the delay, so the monitor must still hold this
    // pointer; false for an empty pointer or when no monitor exists.
    return entry && g_clipboardMonitor != nullptr && g_clipboardMonitor->containsEntry(entry.get());
}

}

void ClipboardUI::startPreviewDelay(const RECT& anchor)
{
    // Stored so that onPreviewTimer and onPreviewKey, which run later, place and style the window
    // from the values at hover time.
    m_previewAnchor = anchor;
    // The look of the menu being shown, which the preview matches.
    m_previewDark = currentMenuVariant() == static_cast<uint32_t>(kVariantDark);
    m_previewThemeMode = static_cast<int>(menuThemeMode());
    setTimer(kPreviewTimer, kPreviewDelayMs);
}

void ClipboardUI::armEntryPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor)
{
    // Clearing first leaves only this kind's target set; onPreviewTimer tests the kinds in order,
    // and a stale listed entry would otherwise win over a hosted one.
    hidePreview();
    m_curmenuitemhilight = entry;
    startPreviewDelay(anchor);
}

void ClipboardUI::armHostedEntryPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor)
{
    hidePreview();
    m_curmenuitemhilighthosted = entry;
    startPreviewDelay(anchor);
}

// A null entry with a non-empty header still counts as armed, and previews the header alone.
void ClipboardUI::armTransientPreview(ClipboardEntry* entry, const char* header, const RECT& anchor)
{
    hidePreview();
    m_transientmenuitemhilight = entry;
    m_transientmenuitemhilightheader = header;
    startPreviewDelay(anchor);
}

void ClipboardUI::hidePreview()
{
    // Nothing is armed, so there is no timer to kill or window to delete; any armed target, even a
    // header alone, goes through resetPreview.
    if (!m_curmenuitemhilight && !m_curmenuitemhilighthosted && m_transientmenuitemhilight == nullptr &&
        m_transientmenuitemhilightheader.isEmpty())
        return;
    resetPreview();
}

void ClipboardUI::resetPreview()
{
    killTimer(kPreviewTimer);
    m_curmenuitemhilight.reset();
    m_curmenuitemhilighthosted.reset();
    m_transientmenuitemhilight = nullptr;
    m_transientmenuitemhilightheader = "";
    // The preview window is owned here; nulling it lets onPreviewTimer and onPreviewKey open a new
    // one.
    delete m_entrypreview;
    m_entrypreview = nullptr;
}

void ClipboardUI::onPreviewTimer()
{
    // The timer is killed before any check, so each arm call tries to show a preview once.
    killTimer(kPreviewTimer);
    // An open window is kept as it is, and nothing shows while previews are off in the settings.
    if (g_settings.showpreviews == 0 || m_entrypreview != nullptr)
        return;
    EntryPreviewWindows& windows = entryPreviewWindows();
    if (m_curmenuitemhilight) {
        if (stillListed(m_curmenuitemhilight) && m_curmenuitemhilight->needsTooltip())
            m_entrypreview = windows.showEntryPreview(m_curmenuitemhilight.get(), m_previewAnchor, m_previewDark,
                                                      m_previewThemeMode, false, false);
    } else if (m_curmenuitemhilighthosted) {
        if (m_curmenuitemhilighthosted->needsTooltip())
            m_entrypreview = windows.showSnapshotPreview(m_curmenuitemhilighthosted, m_previewAnchor, m_previewDark,
                                                         m_previewThemeMode, false, false);
    } else if (m_transientmenuitemhilight != nullptr || !m_transientmenuitemhilightheader.isEmpty()) {
        // Without an entry, the header alone is shown; with an entry, the entry must still need a
        // tooltip.
        if (m_transientmenuitemhilight == nullptr || m_transientmenuitemhilight->needsTooltip())
            m_entrypreview = windows.showTransientPreview(m_transientmenuitemhilight, m_previewAnchor, m_previewDark,
                                                          m_transientmenuitemhilightheader.getValueSafe(),
                                                          m_previewThemeMode);
    }
}

void ClipboardUI::onPreviewKey(bool backwards)
{
    // Transient targets take no preview key: the key does nothing while one is armed.
    if (g_settings.showpreviews == 0 || m_transientmenuitemhilight != nullptr ||
        !m_transientmenuitemhilightheader.isEmpty())
        return;
    // A key pressed on an open window cycles its view instead of opening another.
    if (m_entrypreview != nullptr) {
        m_entrypreview->cycleView(backwards);
        return;
    }
    EntryPreviewWindows& windows = entryPreviewWindows();
    if (m_curmenuitemhilighthosted) {
        m_entrypreview = windows.showSnapshotPreview(m_curmenuitemhilighthosted, m_previewAnchor, m_previewDark,
                                                     m_previewThemeMode, true, backwards);
    } else if (stillListed(m_curmenuitemhilight)) {
        // The true argument opens the window straight into a view, stepped in the key's direction.
        m_entrypreview = windows.showEntryPreview(m_curmenuitemhilight.get(), m_previewAnchor, m_previewDark,
                                                  m_previewThemeMode, true, backwards);
    } else {
        // Nothing is armed, or the listed entry is gone: the delay keeps running.
        return;
    }
    // The window is already open, so the pending delay is no longer needed.
    killTimer(kPreviewTimer);
}

void ClipboardUI::onTimer(int id)
{
    // Timer ids this class does not handle go to TimerClientDI.
    switch (id) {
    case kPreviewTimer:
        onPreviewTimer();
        return;
    case kSensitiveReminderTimer:
        onSensitiveReminderTimer();
        return;
    case kPlaintextRestoreTimer:
        runPlaintextRestoreStep();
        return;
    case kMenuViewRepairTimer:
        // A one-shot repair: killed before it runs, and skipped while no history menu host exists.
        killTimer(kMenuViewRepairTimer);
        if (m_historyMenuHost != nullptr)
            m_historyMenuHost->runViewRepair();
        return;
    default:
        TimerClientDI::onTimer(id);
        return;
    }
}
