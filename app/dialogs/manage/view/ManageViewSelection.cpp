/*
 * Keeps the pane's selection as an anchor and an end position in lines and columns, which in the
 * hex view means dump lines and bytes within a line, and turns it into clipboard text.
 * viewSelectionMode decides whether the view allows a text, hex or no selection and caches the
 * answer. preparedLines caches the split lines of the shown bytes. resetSelectionState clears both
 * caches with the selection, and until then the cached values are reused. Copying goes through the
 * clipboard monitor; the pane's menu offers copy, copy as text for hex, and select all.
 */
#include "clipboard/ClipboardFormatList.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageWindowState.h"
#include "dialogs/manage/view/ManageViewPane.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/view/HexDump.h"
#include "wnd/view/PreviewText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Commands of the view pane's menu.
enum ViewMenuCommand : int
{
    kViewCmdCopy = 1,
    kViewCmdSelectAll = 2,
    kViewCmdCopyAsText = 3,
};

}

int ManageViewPane::viewSelectionMode(HWND window)
{
    // The answer stays cached until resetSelectionState.
    if (m_selectionModeKnown)
        return m_selectionMode;
    int mode = kNoSelection;
    // With no entry, and in the Auto view, nothing can be selected.
    if (m_entry != nullptr) {
        const int kind = currentViewMode(window);
        if (kind == kViewTabText) {
            mode = kTextSelection;
        } else if (kind == kViewTabHex) {
            mode = kHexSelection;
        } else if (kind == kViewTabFacet) {
            const int key = currentViewKey(window);
            PreviewView view;
            view.viewIndex = key;
            view.content = loadedContentFor(key);
            view.row = &m_rememberedRow;
            // A facet row the preview draws as rendered content allows no selection; otherwise its
            // bytes show as text and can be selected.
            mode = previewViewHasContent(m_entry, view) ? kNoSelection : kTextSelection;
        }
    }
    m_selectionMode = mode;
    m_selectionModeKnown = true;
    return mode;
}

void ManageViewPane::resetSelectionState()
{
    // The auto-scroll timer only runs during a drag, and only on a subclassed pane.
    if (m_selecting && m_subclassedPane != nullptr)
        KillTimer(m_subclassedPane, kPreviewScrollTimerId);
    m_selectionActive = false;
    m_selecting = false;
    m_anchor = m_end = ViewPosition();
    m_scrollDirectionX = m_scrollDirectionY = 0;
    // Dropped so the next preparedLines reads the current bytes again.
    m_linesPrepared = false;
    m_lines.clear();
    m_selectionModeKnown = false;
}

bool ManageViewPane::normalizedSelection(ViewPosition& start, ViewPosition& end) const
{
    // An anchor equal to the end is an empty selection and counts as none.
    if (!m_selectionActive || m_anchor == m_end)
        return false;
    // Orders by line, then column: anchor (5,2) and end (3,7) give start (3,7) and end (5,2).
    const bool anchorFirst =
        m_anchor.line < m_end.line || (m_anchor.line == m_end.line && m_anchor.column < m_end.column);
    start = anchorFirst ? m_anchor : m_end;
    end = anchorFirst ? m_end : m_anchor;
    return true;
}

const std::vector<std::wstring>& ManageViewPane::preparedLines(HWND window)
{
    if (!m_linesPrepared) {
        const std::vector<unsigned char>& bytes = viewBytes(window);
        m_lines = prepareViewLines(bytes.data(), static_cast<int64_t>(bytes.size()));
        m_linesPrepared = true;
    }
    return m_lines;
}

ViewPosition ManageViewPane::hitTestView(HWND window, int x, int y)
{
    // The hex view hit-tests with the hex font and scrolls only vertically; the text views use the
    // fixed font and both offsets.
    if (viewSelectionMode(window) == kHexSelection) {
        const HexFontMetrics metrics = hexFontMetrics();
        return hitTestHexView(static_cast<int64_t>(viewBytes(window).size()), x, y, metrics.lineHeight,
                              metrics.charWidth, m_firstLine);
    }
    return hitTestTextView(preparedLines(window), x, y, previewFontHeight(true), previewFixedCharWidth(), m_firstLine,
                           m_firstColumn);
}

void ManageViewPane::selectAllInView(HWND window)
{
    const int mode = viewSelectionMode(window);
    if (mode == kTextSelection) {
        const std::vector<std::wstring>& lines = preparedLines(window);
        if (lines.empty())
            return;
        m_anchor = ViewPosition();
        // The end sits after the last character of the last line.
        m_end = ViewPosition{static_cast<int>(lines.size()) - 1, static_cast<int>(lines.back().size())};
    } else if (mode == kHexSelection) {
        const int64_t n = static_cast<int64_t>(viewBytes(window).size());
        if (n < 1)
            return;
        // The end column is exclusive: at 16 per line, 40 bytes give end (2,8), and 32 bytes give
        // (1,16), the whole last line.
        const int64_t lastLine = (n - 1) / kHexDumpBytesPerLine;
        m_anchor = ViewPosition();
        m_end = ViewPosition{static_cast<int>(lastLine), static_cast<int>(n - kHexDumpBytesPerLine * lastLine)};
    } else {
        return;
    }
    m_selectionActive = true;
    invalidatePane(window, false);
}

void ManageViewPane::copyViewSelection(HWND window, bool asText)
{
    ViewPosition start;
    ViewPosition end;
    if (!normalizedSelection(start, end))
        return;
    const int mode = viewSelectionMode(window);
    std::string text;
    if (mode == kTextSelection) {
        text = selectedViewText(preparedLines(window), start, end);
    } else if (mode == kHexSelection) {
        const std::vector<unsigned char>& bytes = viewBytes(window);
        text = selectedViewBytes(bytes.data(), static_cast<int64_t>(bytes.size()), start, end, asText);
    }
    ClipboardMonitor* monitor = manageMonitor();
    // An empty result, or no monitor, copies nothing.
    if (text.empty() || monitor == nullptr)
        return;
    // The entry the capture returns is written back by its own index: a
    // plug-in may decline the text, and the newest entry is then another.
    ClipboardEntry* copied = monitor->captureText(text.c_str(), ClipboardFormatList(), -1, 0, false);
    if (copied == nullptr)
        return;
    // A negative index means the captured entry is not found in the monitor's list, and nothing is
    // restored.
    const int index = monitor->indexOfEntry(copied);
    if (index >= 0)
        monitor->restoreEntry(index, false);
}

void ManageViewPane::stopSelecting(HWND pane)
{
    KillTimer(pane, kPreviewScrollTimerId);
    m_scrollDirectionX = m_scrollDirectionY = 0;
    if (m_selecting) {
        m_selecting = false;
        if (GetCapture() == pane)
            ReleaseCapture();
    }
}

void ManageViewPane::showViewContextMenu(HWND window, int x, int y, bool keyboard)
{
    const bool hex = viewSelectionMode(window) == kHexSelection;
    ViewPosition start;
    ViewPosition end;
    // The copy items are grayed unless there is a non-empty selection; Select All stays enabled.
    const uint32_t copyFlags = normalizedSelection(start, end) ? 0u : static_cast<uint32_t>(kMenuItemGrayed);
    MenuModel model;
    model.appendItem(kViewCmdCopy, hex ? "&Copy hex" : "&Copy", copyFlags);
    if (hex)
        model.appendItem(kViewCmdCopyAsText, "Copy as &text", copyFlags);
    model.appendItem(kViewCmdSelectAll, "Select &All");
    switch (trackManageMenu(window, model, x, y, keyboard, false)) {
    case kViewCmdCopy:
        copyViewSelection(window, false);
        break;
    case kViewCmdCopyAsText:
        copyViewSelection(window, true);
        break;
    case kViewCmdSelectAll:
        selectAllInView(window);
        break;
    default:
        break;
    }
}
