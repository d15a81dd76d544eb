/*
 * Builds and drives the manage window's view pane: the row of view tabs (Auto, one per renderer
 * row of the current slot, Text and Hex), the subclassing of the tabs and pane, and the dialog
 * messages that reach them. One ManageViewPane instance holds the current entry, the chosen view
 * kind and the remembered renderer row. refreshViewForCurrentEntry sets the pane up for a new
 * entry, showSelectedSlot follows the facet list and selectViewKind follows the tabs. Each of
 * these rebuilds the tabs, updates the zoom toggle and scroll bars, then invalidates the pane.
 * windowClosing drops the held content and removes the subclasses.
 */
#include "dialogs/manage/view/ManageViewPane.h"

#include "base/string/EncodedStr.h"
#include "cliphost/render/EntryInstances.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/view/ManageDetails.h"
#include "dialogs/manage/view/ManageFacetList.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Shorter tab labels for two format names; any other name is used unchanged.
String shortDisplayName(const String& name)
{
    if (name.equals("HTML Format"))
        return String("HTML");
    if (name.equals("Rich Text Format"))
        return String("RTF");
    return name;
}

// The single pane instance, reached through manageViewPane.
ManageViewPane g_viewPane;

// Separate subclass IDs, so the tab subclass and the pane subclass can be removed independently.
constexpr UINT_PTR kViewTabsSubclassId = 0x5654;
constexpr UINT_PTR kViewPaneSubclassId = 0x5650;

}

LRESULT CALLBACK viewPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // data is the ManageViewPane pointer passed to SetWindowSubclass in
    // refreshViewForCurrentEntry.
    return reinterpret_cast<ManageViewPane*>(data)->paneMessage(pane, message, wParam, lParam);
}

// A press on the Auto tab while Auto has nothing to show never selects it.
LRESULT CALLBACK viewTabsProc(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_LBUTTONDOWN) {
        const auto* pane = reinterpret_cast<const ManageViewPane*>(data);
        TCHITTESTINFO hit{};
        // Cast through short because client coordinates can be negative.
        hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int tab = static_cast<int>(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // Returning without calling DefSubclassProc means the tab control never sees the press, so
        // its selection does not change.
        if (tab >= 0 && tab < static_cast<int>(pane->m_tabRows.size()) && pane->m_tabRows[tab].kind == kViewTabAuto &&
            !pane->m_autoAvailable)
            return 0;
    }
    return DefSubclassProc(tabs, message, wParam, lParam);
}

// Keeps only the rows of the current slot for which a renderer instance can be created. The
// instances made while probing are then dropped along with the entry's renderer cache.
void ManageViewPane::rebuildViewTabs(HWND window)
{
    HWND tabs = GetDlgItem(window, IDC_MANAGE_VIEW_TABS);
    m_rows.clear();
    if (m_entry != nullptr) {
        std::vector<FacetDescriptor> listed;
        listSlotViewRows(m_entry, currentViewKey(window), listed);
        for (const FacetDescriptor& row : listed)
            if (createRowRendererInstance(m_entry, row) != nullptr)
                m_rows.push_back(row);
        dropEntryRendererCache(m_entry);
    }
    const bool autoAvailable = m_entry != nullptr && autoViewAvailable(window, currentViewKey(window));

    m_tabRows = buildViewTabRows(static_cast<int>(m_rows.size()));
    std::vector<String> labels = viewTabLabels(m_rows);
    // When the labels equal the built ones, the tabs are not deleted and reinserted; during a
    // rebuild, redraw is suspended.
    bool same = m_tabsBuilt && labels.size() == m_tabLabels.size();
    for (size_t i = 0; same && i < labels.size(); ++i)
        same = labels[i].equals(m_tabLabels[i].getValueSafe());
    if (!same) {
        SendMessageW(tabs, WM_SETREDRAW, FALSE, 0);
        SendMessageW(tabs, TCM_DELETEALLITEMS, 0, 0);
        for (size_t i = 0; i < labels.size(); ++i) {
            const EncodedStr wide(labels[i].getValueSafe());
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(wide.wideOrDefault(L""));
            SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        }
        m_tabLabels = std::move(labels);
        m_tabsBuilt = true;
        SendMessageW(tabs, WM_SETREDRAW, TRUE, 0);
        placeViewTabs(window);
    }

    int kind = m_kind;
    int facetIndex = -1;
    if (m_entry != nullptr) {
        kind = currentViewMode(window);
        if (kind == kViewTabFacet)
            facetIndex = findRememberedFacetRow();
    }
    // A kind that has no tab, such as a facet row that is no longer listed, falls back to tab 0,
    // Auto.
    const int tab = std::max(findViewTabRow(m_tabRows, kind, facetIndex), 0);
    // Nothing changed: same tabs, same selection and same Auto availability.
    if (same && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == tab && autoAvailable == m_autoAvailable)
        return;
    SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
    // Erases the background only when the tabs were rebuilt. m_autoAvailable is updated before the
    // queued paint, so paintTab greys Auto to match.
    InvalidateRect(tabs, nullptr, !same);
    m_autoAvailable = autoAvailable;
}

void ManageViewPane::selectViewKind(HWND window, int kind, const FacetDescriptor* row)
{
    // Choosing a kind restarts scrolling, panning and the selection. A facet kind keeps a copy of
    // its row so it can be found again after the rows are rebuilt.
    m_kind = kind;
    m_rowRemembered = kind == kViewTabFacet && row != nullptr;
    m_rememberedRow = m_rowRemembered ? *row : FacetDescriptor();
    m_firstLine = m_firstColumn = m_panX = m_panY = 0;
    resetSelectionState();
    rebuildViewTabs(window);
    updateZoomToggle(window);
    updateViewScrollBars(window);
    invalidatePane(window, true);
}

void ManageViewPane::onViewTabChanged(HWND window)
{
    const int tab = static_cast<int>(SendMessageW(GetDlgItem(window, IDC_MANAGE_VIEW_TABS), TCM_GETCURSEL, 0, 0));
    if (tab < 0 || tab >= static_cast<int>(m_tabRows.size()))
        return;
    const ViewTabRow& row = m_tabRows[tab];
    if (row.kind == kViewTabAuto) {
        // Auto was selected while unavailable, which only happens without a click since
        // viewTabsProc refuses clicks on it. Rebuilding selects the tab for the current mode
        // again.
        if (!m_autoAvailable)
            rebuildViewTabs(window);
        else
            selectViewKind(window, kViewTabAuto, nullptr);
    } else if (row.kind == kViewTabText || row.kind == kViewTabHex) {
        selectViewKind(window, row.kind, nullptr);
    } else if (row.index >= 0 && row.index < static_cast<int>(m_rows.size())) {
        // Copied first because selectViewKind rebuilds the tabs, which clears m_rows.
        const FacetDescriptor chosen = m_rows[row.index];
        selectViewKind(window, kViewTabFacet, &chosen);
    }
}

void ManageViewPane::invalidatePane(HWND window, bool erase)
{
    InvalidateRect(GetDlgItem(window, IDC_MANAGE_VIEW), nullptr, erase);
}

void ManageViewPane::showSelectedSlot(HWND window)
{
    // The caches are dropped before loading so the previous slot's bytes are not shown.
    // loadMainViewContent releases the main content when the new slot is not the winner.
    m_panX = m_panY = m_firstLine = 0;
    dropViewCaches();
    loadMainViewContent(window);
    rebuildViewTabs(window);
    updateZoomToggle(window);
    updateViewScrollBars(window);
    invalidatePane(window, true);
}

void ManageViewPane::refreshViewForCurrentEntry(HWND window, ClipboardEntry* entry)
{
    // Set first, because every step that follows reads m_entry.
    m_entry = entry;
    m_panX = m_panY = m_firstLine = m_firstColumn = 0;
    dropViewCaches();
    setDetailsText(window, entry);
    fillFacetList(window, entry);
    loadMainViewContent(window);
    HWND tabs = GetDlgItem(window, IDC_MANAGE_VIEW_TABS);
    // Each subclass is installed once per control handle, with this pane as the data its procedure
    // casts back.
    if (m_subclassedTabs != tabs) {
        SetWindowSubclass(tabs, viewTabsProc, kViewTabsSubclassId, reinterpret_cast<DWORD_PTR>(this));
        m_subclassedTabs = tabs;
    }
    HWND pane = GetDlgItem(window, IDC_MANAGE_VIEW);
    if (m_subclassedPane != pane) {
        SetWindowSubclass(pane, viewPaneProc, kViewPaneSubclassId, reinterpret_cast<DWORD_PTR>(this));
        m_subclassedPane = pane;
    }
    rebuildViewTabs(window);
    updateZoomToggle(window);
    updateViewScrollBars(window);
    invalidatePane(window, true);
}

void ManageViewPane::afterLayout(HWND window)
{
    setDetailsText(window, m_entry);
    updateViewScrollBars(window);
}

void ManageViewPane::dropLoadedContent(ClipboardEntry* entry)
{
    // The main content is dropped only when it belongs to the given entry; the slot caches are
    // dropped every time.
    if (entry != nullptr && m_mainEntry.get() == entry)
        dropMainViewContent();
    dropViewCaches();
}

void ManageViewPane::windowClosing(HWND)
{
    dropViewCaches();
    dropMainViewContent();
    m_entry = nullptr;
    m_kind = kViewTabAuto;
    m_rowRemembered = false;
    m_rememberedRow = FacetDescriptor();
    m_rows.clear();
    m_tabRows.clear();
    m_tabLabels.clear();
    m_tabsBuilt = false;
    m_autoAvailable = false;
    // The timer and subclasses are removed only while the windows still exist; the handles are
    // cleared either way.
    if (m_subclassedTabs != nullptr && IsWindow(m_subclassedTabs))
        RemoveWindowSubclass(m_subclassedTabs, viewTabsProc, kViewTabsSubclassId);
    m_subclassedTabs = nullptr;
    if (m_subclassedPane != nullptr && IsWindow(m_subclassedPane)) {
        KillTimer(m_subclassedPane, kPreviewScrollTimerId);
        RemoveWindowSubclass(m_subclassedPane, viewPaneProc, kViewPaneSubclassId);
    }
    m_subclassedPane = nullptr;
    m_panning = false;
}

bool ManageViewPane::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returns true for the messages it handled and false so the dialog handles the rest.
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_MANAGE_FACETS) {
            if (code == LBN_SELCHANGE) {
                updateFacetButtons(window, m_entry);
                showSelectedSlot(window);
            }
            return true;
        }
        if (id == IDC_MANAGE_FULL_VIEW && code == BN_CLICKED) {
            toggleFullView(window);
            return true;
        }
        if (id == IDC_MANAGE_EXTRACT && code == BN_CLICKED) {
            extractFacet(window, m_entry, selectedFacetSlot(window));
            return true;
        }
        if (id == IDC_MANAGE_REMOVE && code == BN_CLICKED) {
            // Removing a slot changes what the facet list and tabs hold, so the whole view is
            // rebuilt for the same entry.
            if (removeSelectedFacet(window, m_entry))
                refreshViewForCurrentEntry(window, m_entry);
            return true;
        }
        return false;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != GetDlgItem(window, IDC_MANAGE_FACETS))
            return false;
        // Cast through short because screen positions can be negative on multi-monitor desktops;
        // (-1, -1) marks a keyboard request.
        if (showFacetMenu(window, m_entry, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))))
            refreshViewForCurrentEntry(window, m_entry);
        return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_MANAGE_VIEW_TABS && header->code == TCN_SELCHANGE) {
            onViewTabChanged(window);
            return true;
        }
        return false;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == IDC_MANAGE_VIEW) {
            paintView(window, item);
            return true;
        }
        if (item.CtlID == IDC_MANAGE_VIEW_TABS) {
            paintTab(item);
            return true;
        }
        if (item.CtlID == IDC_MANAGE_FULL_VIEW) {
            paintZoomToggle(item);
            return true;
        }
        return false;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        if (id != IDC_MANAGE_VIEW_VSCROLL && id != IDC_MANAGE_VIEW_HSCROLL)
            return false;
        onScroll(window, id == IDC_MANAGE_VIEW_VSCROLL, LOWORD(wParam));
        return true;
    }
    default:
        return false;
    }
}

ManageViewColumn& manageViewPane()
{
    return g_viewPane;
}

std::vector<String> viewTabLabels(const std::vector<FacetDescriptor>& rows)
{
    // Labels in tab order: Auto, one per row, then Text and Hex. A display name shared by several
    // rows gets its provider in brackets; for example, two HTML Format rows from providers A and B
    // become HTML (A) and HTML (B). A row without a provider name keeps the bare name.
    std::vector<String> labels;
    labels.emplace_back("Auto");
    for (const FacetDescriptor& row : rows) {
        const String name = shortDisplayName(row.displayName);
        int same = 0;
        for (const FacetDescriptor& other : rows)
            if (other.displayName.equals(row.displayName.getValueSafe()))
                ++same;
        if (same > 1 && !row.providerName.isEmpty())
            labels.push_back(StringPrintf("%s (%s)", name.getValueSafe(), row.providerName.getValue()));
        else
            labels.push_back(name);
    }
    labels.emplace_back("Text");
    labels.emplace_back("Hex");
    return labels;
}
