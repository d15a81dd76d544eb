#include "dialogs/manage/view/ManageViewPane.h"

#include "base/TopDownDibSection.h"
#include "base/string/EncodedStr.h"
#include "clipboard/ClipboardFormatList.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "cliphost/render/EntryInstances.h"
#include "cliphost/render/ViewRows.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageViewColumn.h"
#include "dialogs/manage/ManageWindowState.h"
#include "dialogs/manage/view/ManageDetails.h"
#include "dialogs/manage/view/ManageFacetList.h"
#include "dialogs/manage/view/ViewSelection.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/ContentRef.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/ResidentViewState.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/view/DisplayText.h"
#include "wnd/view/HexDump.h"
#include "wnd/view/PreviewText.h"
#include "wnd/view/ViewGeometry.h"
#include "wnd/view/ViewTabs.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int64_t kLargestViewBytes = 0x7FFFFFFF;
// Room the hex dump and the text views leave above and below their lines.
constexpr int kHexVerticalRoom = 4;
constexpr int kTextVerticalRoom = 8;
// Auto-scrolling while a selection is dragged past the pane's edge.
constexpr UINT_PTR kPreviewScrollTimerId = 0x5053;
constexpr UINT kPreviewScrollMs = 60;
constexpr int kEdgeY = 4;
constexpr int kEdgeX = 6;
// Commands of the view pane's menu.
enum ViewMenuCommand : int
{
    kViewCmdCopy = 1,
    kViewCmdSelectAll = 2,
    kViewCmdCopyAsText = 3,
};
// A menu opened from the keyboard shows this far into the pane.
constexpr int kPaneMenuInset = 12;
enum ViewSelectionMode
{
    kNoSelection = -1,
    kTextSelection = 1,
    kHexSelection = 2,
};

HFONT createHexFont()
{
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(8, screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
}

String shortDisplayName(const String& name)
{
    if (name.equals("HTML Format"))
        return String("HTML");
    if (name.equals("Rich Text Format"))
        return String("RTF");
    return name;
}

ContentRequest viewRequest()
{
    return makeContentRequest(ContentPurpose::View, ContentSurface::ManageWindow);
}

// The sanitised text of bytes, as the text views show it.
String sanitizedText(const std::vector<unsigned char>& bytes)
{
    std::vector<char> buffer(bytes.size() * 2 + 1);
    sanitizeUtf8ForDisplay(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), buffer.data(),
                           static_cast<int>(buffer.size()));
    return String(buffer.data());
}

void setScrollBar(HWND bar, int lines, int page, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(lines - 1, 0);
    info.nPage = static_cast<UINT>(std::max(page, 0));
    info.nPos = position;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

SCROLLINFO barInfo(HWND bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &info);
    return info;
}

void showBar(HWND bar, bool show)
{
    if (show)
        SetWindowPos(bar, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
    else
        ShowWindow(bar, SW_HIDE);
}

// The selected bytes of a row: COLOR_HIGHLIGHT behind their hex digits and
// their characters, which are drawn again over it.
void paintHexRowSelection(HDC dc, const RECT& area, const std::string& line, int row, int64_t rowOffset,
                          int64_t selectionStart, int64_t selectionEnd, const HexFontMetrics& metrics)
{
    const int64_t from = std::max(selectionStart, rowOffset);
    const int64_t to = std::min(selectionEnd, rowOffset + kHexDumpBytesPerLine);
    if (to <= from)
        return;
    const int first = static_cast<int>(from - rowOffset);
    const int last = static_cast<int>(to - rowOffset) - 1;
    const int top = area.top + kHexDumpTop + row * metrics.lineHeight;
    const int left = area.left + kHexDumpLeft;
    const int spans[2][2] = {{hexByteColumn(first), hexByteColumn(last) + 2},
                             {hexAsciiColumn(first), hexAsciiColumn(last) + 1}};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const auto& span : spans) {
        const RECT cell{left + span[0] * metrics.charWidth, top, left + span[1] * metrics.charWidth,
                        top + metrics.lineHeight};
        FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        const int count = std::min(span[1], static_cast<int>(line.size())) - span[0];
        if (count > 0)
            TextOutA(dc, cell.left, top, line.c_str() + span[0], count);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

void paintHexDump(HDC target, const RECT& rect, const std::vector<unsigned char>& bytes, int firstLine,
                  int64_t selectionStart, int64_t selectionEnd)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap =
        memory != nullptr ? CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1)) : nullptr;
    HDC dc = target;
    RECT area = rect;
    HGDIOBJ oldBitmap = nullptr;
    if (bitmap != nullptr) {
        oldBitmap = SelectObject(memory, bitmap);
        dc = memory;
        area = RECT{0, 0, width, height};
    }
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    HFONT font = createHexFont();
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const HexFontMetrics metrics = hexFontMetrics();
    const int rows = (height - kHexVerticalRoom) / metrics.lineHeight;
    const std::vector<std::string> lines =
        hexDumpLines(bytes.data(), static_cast<int64_t>(bytes.size()), firstLine, rows);
    for (size_t row = 0; row < lines.size(); ++row) {
        TextOutA(dc, area.left + kHexDumpLeft, area.top + kHexDumpTop + static_cast<int>(row) * metrics.lineHeight,
                 lines[row].c_str(), static_cast<int>(lines[row].size()));
        const int64_t offset = static_cast<int64_t>(firstLine + static_cast<int>(row)) * kHexDumpBytesPerLine;
        paintHexRowSelection(dc, area, lines[row], static_cast<int>(row), offset, selectionStart, selectionEnd,
                             metrics);
    }
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    if (font != nullptr)
        DeleteObject(font);
    if (bitmap != nullptr) {
        BitBlt(target, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
    }
    if (memory != nullptr)
        DeleteDC(memory);
}

// The full-view toggle: a small push button with a magnifier, a plus sign
// while the view is fitted.
void paintZoomToggle(const DRAWITEMSTRUCT& item)
{
    const bool full = g_manageDialogSettings.previewFull;
    const bool pressed = full || (item.itemState & ODS_SELECTED) != 0;
    RECT r = item.rcItem;
    HDC dc = item.hDC;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int p = pressed ? 1 : 0;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int radius = std::max(std::min(w, h) / 2 - 4, 2);
    const int cx0 = r.left + w / 2 + p - 1;
    const int cx1 = cx0 + 1;
    const int cy1 = r.top + h / 2 + p;
    const int cy0 = cy1 - 1;
    const int arm = std::max(radius - 2, 1);
    HPEN thin = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HPEN thick = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ oldPen = SelectObject(dc, thin);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, cx0 - radius, cy0 - radius, cx1 + radius, cy1 + radius);
    MoveToEx(dc, cx0 - arm, cy0, nullptr);
    LineTo(dc, cx1 + arm, cy0);
    if (!full) {
        MoveToEx(dc, cx0, cy0 - arm, nullptr);
        LineTo(dc, cx0, cy1 + arm);
    }
    SelectObject(dc, thick);
    MoveToEx(dc, cx0 + 7 * radius / 10, cy0 + 7 * radius / 10, nullptr);
    LineTo(dc, r.right - 3, r.bottom - 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(thick);
    DeleteObject(thin);
}

class ManageViewPane : public ManageViewColumn
{
public:
    void refreshViewForCurrentEntry(HWND window, ClipboardEntry* entry) override;
    void afterLayout(HWND window) override;
    void dropLoadedContent(ClipboardEntry* entry) override;
    void windowClosing(HWND window) override;
    bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int currentViewKey(HWND window) const;
    int currentViewMode(HWND window);
    bool autoViewAvailable(HWND window, int key);
    int findRememberedFacetRow();
    void loadMainViewContent(HWND window);
    void dropMainViewContent();
    void dropViewCaches();
    const ContentRef* loadedContentFor(int slot) const;
    const std::vector<unsigned char>& viewBytes(HWND window);
    bool mainBytes(std::vector<unsigned char>& out) const;
    void rebuildViewTabs(HWND window);
    void selectViewKind(HWND window, int kind, const FacetDescriptor* row);
    void onViewTabChanged(HWND window);
    bool viewShowsRenderedContent(HWND window);
    void updateZoomToggle(HWND window);
    void updateViewScrollBars(HWND window);
    void onScroll(HWND window, bool vertical, int code);
    void setViewScroll(HWND window, bool vertical, int position);
    void showSelectedSlot(HWND window);
    void paintView(HWND window, const DRAWITEMSTRUCT& item);
    void paintTab(HWND window, const DRAWITEMSTRUCT& item);
    void paintFallback(const PreviewPaint& base);
    void invalidatePane(HWND window, bool erase);

    // Selection, copy and panning in the pane.
    int viewSelectionMode(HWND window);
    void resetSelectionState();
    bool normalizedSelection(ViewPosition& start, ViewPosition& end) const;
    const std::vector<std::wstring>& preparedLines(HWND window);
    ViewPosition hitTestView(HWND window, int x, int y);
    void selectAllInView(HWND window);
    void copyViewSelection(HWND window, bool asText);
    void toggleFullView(HWND window);
    bool fullViewPannable(HWND window, int* contentWidth, int* contentHeight, int* viewWidth, int* viewHeight);
    bool panTo(HWND window, int x, int y);
    void stopSelecting(HWND pane);
    void showViewContextMenu(HWND window, int x, int y, bool keyboard);
    LRESULT paneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);

    ClipboardEntry* m_entry = nullptr;
    int m_kind = kViewTabAuto;
    FacetDescriptor m_rememberedRow;
    bool m_rowRemembered = false;
    std::vector<FacetDescriptor> m_rows;
    std::vector<ViewTabRow> m_tabRows;
    std::vector<String> m_tabLabels;
    bool m_autoAvailable = false;
    bool m_tabsBuilt = false;
    int m_firstLine = 0;
    int m_firstColumn = 0;
    int m_panX = 0;
    int m_panY = 0;

    std::shared_ptr<ClipboardEntry> m_mainEntry;
    ContentRef m_mainContent;
    std::shared_ptr<ClipboardEntry> m_facetEntry;
    int m_facetSlot = -1;
    ContentRef m_facetContent;
    std::vector<unsigned char> m_bytes;
    const ClipboardEntry* m_bytesEntry = nullptr;
    int m_bytesSlot = -1;
    bool m_bytesValid = false;
    HWND m_subclassedTabs = nullptr;
    HWND m_subclassedPane = nullptr;

    bool m_selectionActive = false;
    bool m_selecting = false;
    ViewPosition m_anchor;
    ViewPosition m_end;
    int m_scrollDirectionY = 0;
    int m_scrollDirectionX = 0;
    POINT m_lastMouse{};
    bool m_linesPrepared = false;
    std::vector<std::wstring> m_lines;
    int m_selectionMode = 0;
    bool m_selectionModeKnown = false;
    bool m_panning = false;
    POINT m_panPress{};
    int m_panPressX = 0;
    int m_panPressY = 0;

    friend LRESULT CALLBACK viewTabsProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    friend LRESULT CALLBACK viewPaneProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
};

ManageViewPane g_viewPane;

constexpr UINT_PTR kViewTabsSubclassId = 0x5654;
constexpr UINT_PTR kViewPaneSubclassId = 0x5650;

LRESULT CALLBACK viewPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    return reinterpret_cast<ManageViewPane*>(data)->paneMessage(pane, message, wParam, lParam);
}

// A press on the Auto tab while Auto has nothing to show never selects it.
LRESULT CALLBACK viewTabsProc(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_LBUTTONDOWN) {
        const auto* pane = reinterpret_cast<const ManageViewPane*>(data);
        TCHITTESTINFO hit{};
        hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const int tab = static_cast<int>(SendMessageW(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (tab >= 0 && tab < static_cast<int>(pane->m_tabRows.size()) && pane->m_tabRows[tab].kind == kViewTabAuto &&
            !pane->m_autoAvailable)
            return 0;
    }
    return DefSubclassProc(tabs, message, wParam, lParam);
}

int winnerOf(ClipboardEntry* entry)
{
    return entry != nullptr && entry->viewState ? entry->viewState->winner : -1;
}

int typeOf(ClipboardEntry* entry)
{
    return static_cast<int>(entry->viewState ? entry->viewState->typeCode : entry->typeCode());
}

int ManageViewPane::currentViewKey(HWND window) const
{
    if (m_entry == nullptr)
        return 0;
    const int slot = selectedFacetSlot(window);
    return slot >= 0 ? slot : winnerOf(m_entry);
}

int ManageViewPane::findRememberedFacetRow()
{
    if (m_kind != kViewTabFacet || !m_rowRemembered || m_rememberedRow.renderer == nullptr)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].renderer == m_rememberedRow.renderer &&
            m_rows[i].rendererGuid.equals(m_rememberedRow.rendererGuid.getValueSafe())) {
            m_rememberedRow = m_rows[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ManageViewPane::currentViewMode(HWND window)
{
    const bool facetFound = findRememberedFacetRow() >= 0;
    return normalizeViewKind(m_kind, autoViewAvailable(window, currentViewKey(window)), facetFound);
}

const ContentRef* ManageViewPane::loadedContentFor(int slot) const
{
    if (m_entry == nullptr)
        return nullptr;
    if (slot == winnerOf(m_entry))
        return m_mainEntry.get() == m_entry ? &m_mainContent : nullptr;
    return m_facetEntry.get() == m_entry && m_facetSlot == slot ? &m_facetContent : nullptr;
}

bool ManageViewPane::autoViewAvailable(HWND window, int key)
{
    if (m_entry == nullptr)
        return false;
    PreviewView view;
    view.viewIndex = key;
    view.content = loadedContentFor(key);
    const bool opaqueBytes = typeOf(m_entry) == GenericEntryType || key != winnerOf(m_entry);
    if (!opaqueBytes) {
        if (previewViewHasContent(m_entry, view))
            return true;
    } else {
        // For bytes of a format the preview only knows by name it falls back
        // to the entry's one-line summary, which is no view of them: only a
        // picture or a renderer counts.
        int width = 0;
        int height = 0;
        previewViewExtent(m_entry, view, &width, &height);
        const RendererInstance* renderer =
            key == winnerOf(m_entry) ? getPreviewFormatRenderer(m_entry) : facetSlotInstance(m_entry, key);
        if ((width > 0 && height > 0) || renderer != nullptr)
            return true;
    }
    const std::vector<unsigned char>& bytes = viewBytes(window);
    return !looksBinary(bytes.data(), static_cast<int>(bytes.size()));
}

void ManageViewPane::loadMainViewContent(HWND window)
{
    if (m_entry == nullptr || currentViewKey(window) != winnerOf(m_entry)) {
        dropMainViewContent();
        return;
    }
    if (m_mainEntry.get() == m_entry)
        return;
    dropMainViewContent();
    ClipboardMonitor* monitor = manageMonitor();
    m_mainEntry = monitor != nullptr ? monitor->findEntryRef(m_entry) : nullptr;
    if (!m_mainEntry)
        return;
    if (typeOf(m_entry) == FileListEntryType && winnerOf(m_entry) < 0)
        return;
    ContentResult result;
    m_entry->getContent(result, viewRequest());
    if (result.status == ContentOk)
        m_mainContent = std::move(result.ref);
}

void ManageViewPane::dropMainViewContent()
{
    if (m_mainEntry)
        facetEngine().invalidateEntryRenderers(m_mainEntry.get());
    m_mainContent.reset();
    m_mainEntry.reset();
}

void ManageViewPane::dropViewCaches()
{
    resetSelectionState();
    m_facetContent.reset();
    m_facetEntry.reset();
    m_facetSlot = -1;
    m_bytes.clear();
    m_bytesEntry = nullptr;
    m_bytesSlot = -1;
    m_bytesValid = false;
}

bool ManageViewPane::mainBytes(std::vector<unsigned char>& out) const
{
    const int type = typeOf(m_entry);
    if (type == FileListEntryType) {
        const String& text = m_entry->viewText();
        out.assign(text.getValueSafe(), text.getValueSafe() + text.len());
        return true;
    }
    if (m_mainEntry.get() != m_entry || m_mainContent.isEmpty())
        return false;
    if (type == TextEntryType) {
        const char* text = m_mainContent.text();
        if (text == nullptr)
            return false;
        out.assign(text, text + std::strlen(text));
        return true;
    }
    if (type == BitmapEntryType) {
        uint64_t size = 0;
        const auto* pixels = static_cast<const unsigned char*>(m_mainContent.bitmapPixels());
        if (pixels == nullptr || !bitmapByteSize(m_mainContent.bitmapWidth(), m_mainContent.bitmapHeight(), &size) ||
            size >= static_cast<uint64_t>(kLargestViewBytes))
            return false;
        out.assign(pixels, pixels + size);
        return true;
    }
    if (type == GenericEntryType) {
        const auto* bytes = static_cast<const unsigned char*>(m_mainContent.bytes());
        if (bytes == nullptr || m_mainContent.byteSize() >= static_cast<uint64_t>(kLargestViewBytes))
            return false;
        out.assign(bytes, bytes + m_mainContent.byteSize());
        return true;
    }
    return false;
}

const std::vector<unsigned char>& ViewPaneBytesEmpty()
{
    static const std::vector<unsigned char> empty;
    return empty;
}

const std::vector<unsigned char>& ManageViewPane::viewBytes(HWND window)
{
    if (m_entry == nullptr)
        return ViewPaneBytesEmpty();
    const int key = currentViewKey(window);
    if (m_bytesValid && m_bytesEntry == m_entry && m_bytesSlot == key)
        return m_bytes;
    m_bytes.clear();
    m_bytesEntry = m_entry;
    m_bytesSlot = key;
    m_bytesValid = true;
    if (key == winnerOf(m_entry)) {
        if (!mainBytes(m_bytes))
            m_bytes.clear();
        return m_bytes;
    }
    // Another format: its content is held while the view shows it.
    ClipboardMonitor* monitor = manageMonitor();
    m_facetEntry = monitor != nullptr ? monitor->findEntryRef(m_entry) : nullptr;
    m_facetSlot = key;
    m_facetContent.reset();
    ContentResult result;
    if (key < 0)
        m_entry->getContent(result, viewRequest());
    else
        m_entry->resolveFacetContent(result, key, viewRequest());
    if (result.status == ContentOk)
        m_facetContent = std::move(result.ref);
    const auto* bytes = static_cast<const unsigned char*>(m_facetContent.bytes());
    if (bytes != nullptr && m_facetContent.byteSize() > 0 &&
        m_facetContent.byteSize() < static_cast<uint64_t>(kLargestViewBytes))
        m_bytes.assign(bytes, bytes + m_facetContent.byteSize());
    return m_bytes;
}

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
    }

    int kind = m_kind;
    int facetIndex = -1;
    if (m_entry != nullptr) {
        kind = currentViewMode(window);
        if (kind == kViewTabFacet)
            facetIndex = findRememberedFacetRow();
    }
    const int tab = std::max(findViewTabRow(m_tabRows, kind, facetIndex), 0);
    if (same && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == tab && autoAvailable == m_autoAvailable)
        return;
    SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
    InvalidateRect(tabs, nullptr, !same);
    m_autoAvailable = autoAvailable;
}

void ManageViewPane::selectViewKind(HWND window, int kind, const FacetDescriptor* row)
{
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
        if (!m_autoAvailable)
            rebuildViewTabs(window);
        else
            selectViewKind(window, kViewTabAuto, nullptr);
    } else if (row.kind == kViewTabText || row.kind == kViewTabHex) {
        selectViewKind(window, row.kind, nullptr);
    } else if (row.index >= 0 && row.index < static_cast<int>(m_rows.size())) {
        const FacetDescriptor chosen = m_rows[row.index];
        selectViewKind(window, kViewTabFacet, &chosen);
    }
}

bool ManageViewPane::viewShowsRenderedContent(HWND window)
{
    if (m_entry == nullptr)
        return false;
    const int kind = currentViewMode(window);
    if (kind != kViewTabAuto && kind != kViewTabFacet)
        return false;
    const int key = currentViewKey(window);
    PreviewView view;
    view.viewIndex = key;
    view.content = loadedContentFor(key);
    if (kind == kViewTabFacet)
        view.row = &m_rememberedRow;
    return previewViewHasContent(m_entry, view);
}

void ManageViewPane::updateZoomToggle(HWND window)
{
    HWND toggle = GetDlgItem(window, IDC_MANAGE_FULL_VIEW);
    if (viewShowsRenderedContent(window)) {
        SetWindowPos(toggle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
        ShowWindow(toggle, SW_SHOW);
    } else {
        ShowWindow(toggle, SW_HIDE);
    }
    InvalidateRect(toggle, nullptr, TRUE);
}

void ManageViewPane::updateViewScrollBars(HWND window)
{
    HWND vertical = GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL);
    HWND horizontal = GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL);
    if (m_entry == nullptr || viewShowsRenderedContent(window)) {
        m_firstLine = m_firstColumn = 0;
        showBar(vertical, false);
        showBar(horizontal, false);
        return;
    }
    RECT client{};
    GetClientRect(GetDlgItem(window, IDC_MANAGE_VIEW), &client);
    const int kind = currentViewMode(window);
    const std::vector<unsigned char>& bytes = viewBytes(window);
    int lines = 0;
    int lineHeight = 0;
    int availableHeight = 0;
    int columns = 0;
    int columnWidth = 1;
    int availableWidth = 0;
    bool horizontalAllowed = false;
    if (kind == kViewTabHex) {
        lines = static_cast<int>((bytes.size() + kHexDumpBytesPerLine - 1) / kHexDumpBytesPerLine);
        lineHeight = hexFontMetrics().lineHeight;
        availableHeight = client.bottom - kHexVerticalRoom;
    } else {
        const String text = sanitizedText(bytes);
        const bool fixed = kind != kViewTabAuto;
        lines = countTextLines(text.getValue());
        lineHeight = previewFontHeight(fixed);
        availableHeight = client.bottom - kTextVerticalRoom;
        if (fixed) {
            horizontalAllowed = true;
            columns = longestLineLength(text.getValue());
            columnWidth = previewFixedCharWidth();
            availableWidth = client.right - 2 * previewTextMargin();
        }
    }
    bool needVertical = false;
    bool needHorizontal = false;
    int visibleLines = 0;
    int visibleColumns = 0;
    fitGrid(lines, lineHeight, availableHeight, GetSystemMetrics(SM_CYHSCROLL), columns, columnWidth, availableWidth,
            GetSystemMetrics(SM_CXVSCROLL), horizontalAllowed, &needVertical, &needHorizontal, &visibleLines,
            &visibleColumns);
    if (needVertical) {
        m_firstLine = clampScroll(m_firstLine, lines, visibleLines);
        setScrollBar(vertical, lines, visibleLines, m_firstLine);
        showBar(vertical, true);
    } else {
        m_firstLine = 0;
        showBar(vertical, false);
    }
    if (needHorizontal) {
        m_firstColumn = clampScroll(m_firstColumn, columns, visibleColumns);
        setScrollBar(horizontal, columns, visibleColumns, m_firstColumn);
        RECT bar{};
        GetWindowRect(horizontal, &bar);
        const int width = client.right - (needVertical ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        SetWindowPos(horizontal, nullptr, 0, 0, std::max(width, 0), GetSystemMetrics(SM_CYHSCROLL),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        showBar(horizontal, true);
    } else {
        m_firstColumn = 0;
        showBar(horizontal, false);
    }
}

void ManageViewPane::setViewScroll(HWND window, bool vertical, int position)
{
    HWND bar = GetDlgItem(window, vertical ? IDC_MANAGE_VIEW_VSCROLL : IDC_MANAGE_VIEW_HSCROLL);
    const SCROLLINFO info = barInfo(bar);
    const int page = std::max(static_cast<int>(info.nPage), 1);
    const int clamped = clampScroll(position, info.nMax + 1, page);
    int& stored = vertical ? m_firstLine : m_firstColumn;
    if (clamped != stored) {
        stored = clamped;
        invalidatePane(window, false);
    }
    SCROLLINFO pos{};
    pos.cbSize = sizeof(pos);
    pos.fMask = SIF_POS;
    pos.nPos = clamped;
    SetScrollInfo(bar, SB_CTL, &pos, TRUE);
}

void ManageViewPane::onScroll(HWND window, bool vertical, int code)
{
    HWND bar = GetDlgItem(window, vertical ? IDC_MANAGE_VIEW_VSCROLL : IDC_MANAGE_VIEW_HSCROLL);
    const SCROLLINFO info = barInfo(bar);
    const int step = std::max(static_cast<int>(info.nPage) - 1, 1);
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= 1;
        break;
    case SB_LINEDOWN:
        position += 1;
        break;
    case SB_PAGEUP:
        position -= step;
        break;
    case SB_PAGEDOWN:
        position += step;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    setViewScroll(window, vertical, position);
}

void ManageViewPane::invalidatePane(HWND window, bool erase)
{
    InvalidateRect(GetDlgItem(window, IDC_MANAGE_VIEW), nullptr, erase);
}

void ManageViewPane::showSelectedSlot(HWND window)
{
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
    m_entry = entry;
    m_panX = m_panY = m_firstLine = m_firstColumn = 0;
    dropViewCaches();
    setDetailsText(window, entry);
    fillFacetList(window, entry);
    loadMainViewContent(window);
    HWND tabs = GetDlgItem(window, IDC_MANAGE_VIEW_TABS);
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

void ManageViewPane::paintFallback(const PreviewPaint& base)
{
    const std::shared_ptr<ResidentViewState> view = m_entry->viewState;
    const std::shared_ptr<ResidentThumbnail> thumbnail = view ? view->thumbnail : nullptr;
    const RECT& r = base.rect;
    if (thumbnail && thumbnail->isShown()) {
        FillRect(base.dc, &r, GetSysColorBrush(COLOR_WINDOW));
        const int margin = previewTextMargin();
        const ViewRect fitted = fitRectKeepAspect(thumbnail->width, thumbnail->height, r.left + margin, r.top + 4,
                                                  r.right - r.left - 2 * margin, r.bottom - r.top - 8);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = thumbnail->width;
        info.bmiHeader.biHeight = -thumbnail->height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(base.dc, HALFTONE);
        StretchDIBits(base.dc, fitted.left, fitted.top, fitted.width, fitted.height, 0, 0, thumbnail->width,
                      thumbnail->height, thumbnail->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        HGDIOBJ old = SelectObject(base.dc, GetStockObject(NULL_BRUSH));
        Rectangle(base.dc, r.left, r.top, r.right, r.bottom);
        SelectObject(base.dc, old);
        return;
    }
    PreviewPaint paint = base;
    paint.view = PreviewView();
    paint.view.textOverride = m_entry->viewText().getValueSafe();
    paint.view.viewIndex = view ? view->winner : -1;
    paintEntryPreview(paint);
}

void ManageViewPane::paintView(HWND window, const DRAWITEMSTRUCT& item)
{
    RECT r = item.rcItem;
    HDC dc = item.hDC;
    if (m_entry == nullptr) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        return;
    }
    const int key = currentViewKey(window);
    const int kind = currentViewMode(window);
    const int saved = SaveDC(dc);
    if (IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL))) {
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
        ExcludeClipRect(dc, r.right, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    }
    if (IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL))) {
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
        ExcludeClipRect(dc, item.rcItem.left, r.bottom, item.rcItem.right, item.rcItem.bottom);
    }
    PreviewPaint paint;
    paint.dc = dc;
    paint.rect = r;
    paint.entry = m_entry;
    paint.continuedIndex = -1;
    paint.previewWindow = false;
    paint.themeMode = -1;
    paint.view.viewIndex = key;

    const bool mainUnavailable = key == winnerOf(m_entry) && m_mainEntry.get() == m_entry &&
                                 typeOf(m_entry) != FileListEntryType && m_mainContent.isEmpty();
    if (mainUnavailable) {
        paintFallback(paint);
    } else if (kind == kViewTabHex) {
        ViewPosition start;
        ViewPosition end;
        const bool selected = normalizedSelection(start, end);
        paintHexDump(dc, r, viewBytes(window), m_firstLine,
                     selected ? static_cast<int64_t>(start.line) * kHexDumpBytesPerLine + start.column : 0,
                     selected ? static_cast<int64_t>(end.line) * kHexDumpBytesPerLine + end.column : 0);
    } else {
        PreviewView rendered;
        rendered.viewIndex = key;
        rendered.content = loadedContentFor(key);
        if (kind == kViewTabFacet)
            rendered.row = &m_rememberedRow;
        const bool showsRendered = kind != kViewTabText && previewViewHasContent(m_entry, rendered);
        if (showsRendered) {
            paint.view = rendered;
            if (kind == kViewTabAuto) {
                paint.actualSize = g_manageDialogSettings.previewFull;
                paint.scrollX = m_panX;
                paint.scrollY = m_panY;
            }
            paintEntryPreview(paint);
        } else {
            const String text = sanitizedText(viewBytes(window));
            paint.view.textOverride = text.getValueSafe();
            paint.fixedPitch = kind != kViewTabAuto;
            paint.firstLine = m_firstLine;
            paint.firstColumn = kind != kViewTabAuto ? m_firstColumn : -1;
            ViewPosition start;
            ViewPosition end;
            PreviewSelection selection;
            if (kind != kViewTabAuto && normalizedSelection(start, end)) {
                selection = PreviewSelection{start.line, start.column, end.line, end.column};
                paint.selection = &selection;
            }
            paintEntryPreview(paint);
        }
    }
    RestoreDC(dc, saved);
}

void ManageViewPane::paintTab(HWND window, const DRAWITEMSTRUCT& item)
{
    const int tab = static_cast<int>(item.itemID);
    if (tab < 0 || tab >= static_cast<int>(m_tabLabels.size()))
        return;
    const bool disabled =
        (tab < static_cast<int>(m_tabRows.size()) && m_tabRows[tab].kind == kViewTabAuto && !m_autoAvailable) ||
        !IsWindowEnabled(item.hwndItem);
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    const EncodedStr label(m_tabLabels[tab].getValueSafe());
    DrawTextW(item.hDC, label.wideOrDefault(L""), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    (void)window;
}

int ManageViewPane::viewSelectionMode(HWND window)
{
    if (m_selectionModeKnown)
        return m_selectionMode;
    int mode = kNoSelection;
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
            mode = previewViewHasContent(m_entry, view) ? kNoSelection : kTextSelection;
        }
    }
    m_selectionMode = mode;
    m_selectionModeKnown = true;
    return mode;
}

void ManageViewPane::resetSelectionState()
{
    if (m_selecting && m_subclassedPane != nullptr)
        KillTimer(m_subclassedPane, kPreviewScrollTimerId);
    m_selectionActive = false;
    m_selecting = false;
    m_anchor = m_end = ViewPosition();
    m_scrollDirectionX = m_scrollDirectionY = 0;
    m_linesPrepared = false;
    m_lines.clear();
    m_selectionModeKnown = false;
}

bool ManageViewPane::normalizedSelection(ViewPosition& start, ViewPosition& end) const
{
    if (!m_selectionActive || m_anchor == m_end)
        return false;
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
        m_end = ViewPosition{static_cast<int>(lines.size()) - 1, static_cast<int>(lines.back().size())};
    } else if (mode == kHexSelection) {
        const int64_t n = static_cast<int64_t>(viewBytes(window).size());
        if (n < 1)
            return;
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
    if (text.empty() || monitor == nullptr)
        return;
    // The entry the capture returns is written back by its own index: a
    // plug-in may decline the text, and the newest entry is then another.
    ClipboardEntry* copied = monitor->captureText(text.c_str(), ClipboardFormatList(), -1, 0, false);
    if (copied == nullptr)
        return;
    const int index = monitor->indexOfEntry(copied);
    if (index >= 0)
        monitor->restoreEntry(index, false);
}

void ManageViewPane::toggleFullView(HWND window)
{
    m_panX = m_panY = 0;
    g_manageDialogSettings.previewFull = !g_manageDialogSettings.previewFull;
    saveManageDialogSettingsNow();
    InvalidateRect(GetDlgItem(window, IDC_MANAGE_FULL_VIEW), nullptr, TRUE);
    invalidatePane(window, true);
}

bool ManageViewPane::fullViewPannable(HWND window, int* contentWidth, int* contentHeight, int* viewWidth,
                                      int* viewHeight)
{
    if (!g_manageDialogSettings.previewFull || !viewShowsRenderedContent(window))
        return false;
    const int key = currentViewKey(window);
    PreviewView view;
    view.viewIndex = key;
    view.content = loadedContentFor(key);
    if (currentViewMode(window) == kViewTabFacet)
        view.row = &m_rememberedRow;
    int width = 0;
    int height = 0;
    previewViewExtent(m_entry, view, &width, &height);
    if (width < 1 || height < 1)
        return false;
    RECT client{};
    GetClientRect(GetDlgItem(window, IDC_MANAGE_VIEW), &client);
    const int shownWidth = std::max(static_cast<int>(client.right) - 2 * previewTextMargin(), 0);
    const int shownHeight = std::max(static_cast<int>(client.bottom) - 2 * kEdgeY, 0);
    *contentWidth = width;
    *contentHeight = height;
    *viewWidth = shownWidth;
    *viewHeight = shownHeight;
    return width > shownWidth || height > shownHeight;
}

bool ManageViewPane::panTo(HWND window, int x, int y)
{
    int contentWidth = 0;
    int contentHeight = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    if (!fullViewPannable(window, &contentWidth, &contentHeight, &viewWidth, &viewHeight))
        return false;
    clampScrollOffsets(contentWidth, contentHeight, viewWidth, viewHeight, &x, &y);
    if (x == m_panX && y == m_panY)
        return true;
    m_panX = x;
    m_panY = y;
    invalidatePane(window, false);
    return true;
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

LRESULT ManageViewPane::paneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = GetParent(pane);
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    int contentWidth = 0;
    int contentHeight = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    switch (message) {
    case WM_NCHITTEST:
        // A static control lets the mouse through to its parent.
        return HTCLIENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (fullViewPannable(window, &contentWidth, &contentHeight, &viewWidth, &viewHeight)) {
            SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        }
        if (viewSelectionMode(window) != kNoSelection) {
            SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        if (viewSelectionMode(window) != kNoSelection)
            return DLGC_WANTCHARS;
        break;
    case WM_LBUTTONDOWN:
        if (fullViewPannable(window, &contentWidth, &contentHeight, &viewWidth, &viewHeight)) {
            SetCapture(pane);
            m_panPress = POINT{x, y};
            m_panPressX = m_panX;
            m_panPressY = m_panY;
            m_panning = true;
        } else if (viewSelectionMode(window) != kNoSelection) {
            SetFocus(pane);
            m_anchor = m_end = hitTestView(window, x, y);
            m_selectionActive = true;
            m_selecting = true;
            SetCapture(pane);
            invalidatePane(window, false);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (m_panning) {
            if (!panTo(window, m_panPressX - (x - m_panPress.x), m_panPressY - (y - m_panPress.y))) {
                m_panning = false;
                if (GetCapture() == pane)
                    ReleaseCapture();
            }
            return 0;
        }
        if (m_selecting) {
            m_lastMouse = POINT{x, y};
            RECT client{};
            GetClientRect(pane, &client);
            const bool vertical = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL)) != FALSE;
            const bool horizontal = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL)) != FALSE;
            const int bottom = client.bottom - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0) - kEdgeY;
            const int right = client.right - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0) - kEdgeX;
            const int directionY = !vertical ? 0 : y < kEdgeY ? -1 : y > bottom ? 1 : 0;
            const int directionX = !horizontal ? 0 : x < kEdgeX ? -1 : x > right ? 1 : 0;
            if (directionY != m_scrollDirectionY || directionX != m_scrollDirectionX) {
                m_scrollDirectionY = directionY;
                m_scrollDirectionX = directionX;
                if (directionY != 0 || directionX != 0)
                    SetTimer(pane, kPreviewScrollTimerId, kPreviewScrollMs, nullptr);
                else
                    KillTimer(pane, kPreviewScrollTimerId);
            }
            const ViewPosition end = hitTestView(window, x, y);
            if (!(end == m_end)) {
                m_end = end;
                invalidatePane(window, false);
            }
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam != kPreviewScrollTimerId)
            break;
        if (m_selecting && (m_scrollDirectionX != 0 || m_scrollDirectionY != 0)) {
            const int line = m_firstLine;
            const int column = m_firstColumn;
            if (m_scrollDirectionY != 0)
                setViewScroll(window, true, m_firstLine + m_scrollDirectionY);
            if (m_scrollDirectionX != 0)
                setViewScroll(window, false, m_firstColumn + m_scrollDirectionX);
            if (line != m_firstLine || column != m_firstColumn) {
                m_end = hitTestView(window, m_lastMouse.x, m_lastMouse.y);
                invalidatePane(window, false);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_panning) {
            m_panning = false;
            if (GetCapture() == pane)
                ReleaseCapture();
        }
        stopSelecting(pane);
        return 0;
    case WM_CAPTURECHANGED:
        m_panning = false;
        if (m_selecting) {
            m_selecting = false;
            KillTimer(pane, kPreviewScrollTimerId);
            m_scrollDirectionX = m_scrollDirectionY = 0;
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (viewShowsRenderedContent(window)) {
            m_panning = false;
            toggleFullView(window);
            return 0;
        }
        if (viewSelectionMode(window) != kNoSelection) {
            const ViewPosition at = hitTestView(window, x, y);
            if (viewSelectionMode(window) == kTextSelection) {
                const std::vector<std::wstring>& lines = preparedLines(window);
                int start = 0;
                int end = 0;
                if (at.line >= static_cast<int>(lines.size()) || !selectWordIn(lines[at.line], at.column, &start, &end))
                    return 0;
                m_anchor = ViewPosition{at.line, start};
                m_end = ViewPosition{at.line, end};
            } else {
                const int64_t left = static_cast<int64_t>(viewBytes(window).size()) -
                                     static_cast<int64_t>(kHexDumpBytesPerLine) * at.line;
                const int count = static_cast<int>(std::min<int64_t>(kHexDumpBytesPerLine, left));
                if (count < 1)
                    return 0;
                m_anchor = ViewPosition{at.line, 0};
                m_end = ViewPosition{at.line, count};
            }
            m_selectionActive = true;
            m_selecting = false;
            invalidatePane(window, false);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        const int lines = (-3 * delta) / WHEEL_DELTA;
        const bool vertical = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL)) != FALSE;
        const bool horizontal = IsWindowVisible(GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL)) != FALSE;
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0 && horizontal) {
            setViewScroll(window, false, m_firstColumn + lines);
            return 0;
        }
        if (vertical) {
            setViewScroll(window, true, m_firstLine + lines);
            return 0;
        }
        if (panTo(window, m_panX, m_panY - delta / 4))
            return 0;
        break;
    }
    case WM_CONTEXTMENU:
        if (viewSelectionMode(window) == kNoSelection)
            break;
        if (x == -1 && y == -1) {
            RECT r{};
            GetWindowRect(pane, &r);
            showViewContextMenu(window, r.left + kPaneMenuInset, r.top + kPaneMenuInset, true);
        } else {
            showViewContextMenu(window, x, y, false);
        }
        return 0;
    case WM_KEYDOWN:
        if ((GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            if (wParam == 'C') {
                copyViewSelection(window, false);
                return 0;
            }
            if (wParam == 'A') {
                selectAllInView(window);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(pane, message, wParam, lParam);
}

bool ManageViewPane::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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
            if (removeSelectedFacet(window, m_entry))
                refreshViewForCurrentEntry(window, m_entry);
            return true;
        }
        return false;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != GetDlgItem(window, IDC_MANAGE_FACETS))
            return false;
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
            paintTab(window, item);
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

}

ManageViewColumn& manageViewPane()
{
    return g_viewPane;
}

std::vector<String> viewTabLabels(const std::vector<FacetDescriptor>& rows)
{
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

HexFontMetrics hexFontMetrics()
{
    static const HexFontMetrics measured = [] {
        HexFontMetrics metrics{7, 12};
        HDC screen = GetDC(nullptr);
        HFONT font = createHexFont();
        if (screen != nullptr && font != nullptr) {
            HGDIOBJ old = SelectObject(screen, font);
            TEXTMETRICW tm{};
            if (GetTextMetricsW(screen, &tm)) {
                if (tm.tmAveCharWidth > 0)
                    metrics.charWidth = tm.tmAveCharWidth;
                if (tm.tmHeight > 0)
                    metrics.lineHeight = tm.tmHeight;
            }
            SelectObject(screen, old);
        }
        if (font != nullptr)
            DeleteObject(font);
        if (screen != nullptr)
            ReleaseDC(nullptr, screen);
        return metrics;
    }();
    return measured;
}

std::vector<std::string> hexDumpLines(const unsigned char* bytes, int64_t n, int firstLine, int rows)
{
    std::vector<std::string> lines;
    char line[96];
    for (int row = 0; row < rows; ++row) {
        const int64_t offset = static_cast<int64_t>(firstLine + row) * kHexDumpBytesPerLine;
        if (offset >= n)
            break;
        const int count = static_cast<int>(std::min<int64_t>(kHexDumpBytesPerLine, n - offset));
        const int length = formatHexDumpLine(bytes + offset, count, static_cast<unsigned>(offset), line,
                                             static_cast<int>(sizeof(line)));
        lines.emplace_back(line, length);
    }
    return lines;
}
