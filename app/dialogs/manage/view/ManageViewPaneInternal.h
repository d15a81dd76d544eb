#pragma once

#include "base/string/String.h"
#include "cliphost/render/ViewRows.h"
#include "dialogs/manage/ManageViewColumn.h"
#include "dialogs/manage/view/ViewSelection.h"
#include "entries/content/ContentRef.h"
#include "wnd/view/ViewTabs.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ClipboardEntry;
struct PreviewPaint;

// What the files of the view pane share and nobody else needs.

// Room the hex dump and the text views leave above and below their lines.
inline constexpr int kHexVerticalRoom = 4;
inline constexpr int kTextVerticalRoom = 8;
// Auto-scrolling while a selection is dragged past the pane's edge.
inline constexpr UINT_PTR kPreviewScrollTimerId = 0x5053;
inline constexpr UINT kPreviewScrollMs = 60;
inline constexpr int kEdgeY = 4;
inline constexpr int kEdgeX = 6;
enum ViewSelectionMode
{
    kNoSelection = -1,
    kTextSelection = 1,
    kHexSelection = 2,
};

// The entry's winning format and its type, read from its resident view
// state while it has one.
int winnerOf(ClipboardEntry* entry);
int typeOf(ClipboardEntry* entry);
// The sanitised text of bytes, as the text views show it.
String sanitizedText(const std::vector<unsigned char>& bytes);
// The full-view toggle: a small push button with a magnifier, a plus sign
// while the view is fitted.
void paintZoomToggle(const DRAWITEMSTRUCT& item);

// The right column as the program runs it. Its members are spread over the
// files named at each group below.
class ManageViewPane : public ManageViewColumn
{
public:
    // ManageViewPane.cpp: the column's calls and the window's messages, the
    // view tabs and the subclassing of pane and tabs.
    void refreshViewForCurrentEntry(HWND window, ClipboardEntry* entry) override;
    void afterLayout(HWND window) override;
    void dropLoadedContent(ClipboardEntry* entry) override;
    void windowClosing(HWND window) override;
    bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void rebuildViewTabs(HWND window);
    void selectViewKind(HWND window, int kind, const FacetDescriptor* row);
    void onViewTabChanged(HWND window);
    void showSelectedSlot(HWND window);
    void invalidatePane(HWND window, bool erase);

    // ManageViewContent.cpp: which view shows, the loaded content and the
    // bytes shown.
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
    bool viewShowsRenderedContent(HWND window);

    // ManageViewScrolling.cpp: the scroll bars of the text and hex views.
    void updateViewScrollBars(HWND window);
    void onScroll(HWND window, bool vertical, int code);
    void setViewScroll(HWND window, bool vertical, int position);

    // ManageViewPainting.cpp: painting the pane and the tabs.
    void paintView(HWND window, const DRAWITEMSTRUCT& item);
    void paintTab(const DRAWITEMSTRUCT& item);
    void paintFallback(const PreviewPaint& base);

    // ManageViewSelection.cpp: selection, copy and the pane's menu.
    int viewSelectionMode(HWND window);
    void resetSelectionState();
    bool normalizedSelection(ViewPosition& start, ViewPosition& end) const;
    const std::vector<std::wstring>& preparedLines(HWND window);
    ViewPosition hitTestView(HWND window, int x, int y);
    void selectAllInView(HWND window);
    void copyViewSelection(HWND window, bool asText);
    void stopSelecting(HWND pane);
    void showViewContextMenu(HWND window, int x, int y, bool keyboard);

    // ManageViewPanning.cpp: the full-view toggle and panning a full view.
    void updateZoomToggle(HWND window);
    void toggleFullView(HWND window);
    bool fullViewPannable(HWND window, int* contentWidth, int* contentHeight, int* viewWidth, int* viewHeight);
    bool panTo(HWND window, int x, int y);

    // ManageViewPaneInput.cpp: the pane's own mouse, wheel and key messages.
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
