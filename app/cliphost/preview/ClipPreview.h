#pragma once

// ClipPreview is the entry preview window beside the highlighted item of the
// popup history menu. Its members are spread over:
//
//   ClipPreview.cpp         construction, deletion, measuring and placement,
//                           the show functions the shell calls
//   ClipPreviewViews.cpp    the view list, stepping with TAB and the title
//   ClipPreviewWindow.cpp   the window: creation, relayout and painting
//
// The body is painted by paintEntryPreview (EntryPreviewPainting.h).
// Everything runs on the UI thread, inside the menu's modal loop.

#include "base/string/String.h"
#include "cliphost/preview/ClipPreviewContentSource.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "cliphost/preview/PreviewViewList.h"
#include "cliphost/render/ViewRows.h"
#include "clipui/EntryPreviewWindows.h"

#include <windows.h>

#include <memory>

class CompositionBackdrop;
struct ResidentViewState;

// What the preview shows and where its content comes from.
enum PreviewSourceKind : int
{
    // A history entry, through a one-entry snapshot of the history.
    kPreviewHistoryEntry = 0,
    // An entry outside the history, used directly (the preview has a title).
    kPreviewDirectEntry = 1,
    // A shared entry outside the history (a plug-in's hosted entry).
    kPreviewSharedEntry = 2,
};

inline constexpr wchar_t kPreviewWindowClass[] = L"QUIBO_PREVIEW_CLASS";
inline constexpr wchar_t kPreviewWindowTitle[] = L"QUIBO_PREVIEW";
inline constexpr char kMoreViewsSuffix[] = " (press TAB to see more)";

class ClipPreview : public EntryPreview
{
public:
    // Without the build flag the view list and title are made and the window
    // is shown at once; with it the caller selects a view and shows it.
    ClipPreview(ClipboardEntry* entry, const RECT& item, int sourceKind, bool dark, const char* title, int themeMode,
                bool build, std::shared_ptr<ClipboardEntry> shared);
    ~ClipPreview() override;
    ClipPreview(const ClipPreview&) = delete;
    ClipPreview& operator=(const ClipPreview&) = delete;

    // Shown on its chosen view; null when it has nothing to show.
    static ClipPreview* fromEntry(ClipboardEntry* entry, const RECT& item, int sourceKind, bool dark, int themeMode);
    static ClipPreview* fromEntryTitled(ClipboardEntry* entry, const RECT& item, int sourceKind, bool dark,
                                        int themeMode, const char* title);

    // TAB and Shift+TAB: the next or previous view that shows something.
    void cycleView(bool backwards) override;

    // Views (ClipPreviewViews.cpp).
    bool ensureViewList();
    bool selectViewInDirection(bool backwards);
    bool hasAnotherView();
    void setTitleFromView();
    String previewTitleForView();
    bool applyView(int index);
    void resetView();
    // What the current view paints; the override may point into this
    // preview's strings.
    PreviewView viewState();

    // Measuring and placement (ClipPreview.cpp): the content size in pixels
    // (the title band and the body without margins), and the window's with
    // its margins; either no wider than widest where it can be, and never
    // wider than half the work area.
    SIZE measureContent(const RECT& work, int widest);
    SIZE windowSize(const RECT& work, int widest);
    RECT windowRect();

    // The window (ClipPreviewWindow.cpp).
    bool createWindow();
    void relayout();
    HWND window() const { return m_window; }

    ClipboardEntry* entry() const { return m_entry; }
    const String& title() const { return m_title; }
    int titleHeight() const { return m_titleHeight; }
    int continuedIndex() const { return m_continuedIndex; }
    bool isSpacious() const { return m_spacious; }
    bool isContentMissing() const { return m_contentMissing; }
    bool hasBackdrop() const { return m_backdrop != nullptr; }
    const PreviewViewList& viewList() const { return m_views; }
    int viewIndex() const { return m_viewIndex; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc, const RECT& client);
    void paintTitle(HDC dc, const RECT& client, int dpi);
    void paintFrameAndRule(HDC dc, const RECT& client, bool bodyPainted, int dpi);
    void onPaint();
    // The chosen view with the preview's own content gone: the text the
    // entry's resident view holds.
    bool showsResidentText();

    HistorySnapshotHandle m_snapshot = {nullptr, nullptr};
    std::unique_ptr<ClipPreviewContentSource> m_source;
    std::shared_ptr<ResidentViewState> m_viewStateRef;
    std::shared_ptr<ClipboardEntry> m_sharedEntry;
    ContentRef m_mainContent;
    ClipboardEntry* m_entry = nullptr;
    RECT m_item = {};
    HWND m_window = nullptr;
    int m_continuedIndex = -1;
    bool m_contentMissing = false;
    bool m_dark = false;
    int m_themeMode = -1;
    bool m_spacious = false;
    String m_title;
    int m_titleHeight = 0;

    PreviewViewList m_views;
    bool m_viewsBuilt = false;
    int m_viewIndex = -1;
    String m_viewRendererId;
    FacetDescriptor m_viewRow;
    bool m_hasViewRow = false;
    String m_rendererText;
    bool m_hasRendererText = false;
    ContentRef m_viewContent;

    CompositionBackdrop* m_backdrop = nullptr;
};

// The preview the shell opens at TAB: built on the first view in the
// direction given; null (nothing opens) when the entry has no other view.
ClipPreview* showEntryPreview(ClipboardEntry* entry, const RECT& item, bool dark, int themeMode, bool backwards);
// A shared entry's preview; without the build flag returned as built.
ClipPreview* showSnapshotPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& item, bool dark,
                                 int themeMode, bool build, bool backwards);

// Whether the preview window gets a composition backdrop: translucentmenus
// on, the modern look on Windows 11, an adapter that renders, high
// contrast off and composition ready.
bool isPreviewBackdropAllowed(int themeMode);
