/*
 * Builds, measures and places the entry preview window beside a menu item. The constructor picks
 * the content by source kind: a shared entry it holds itself, a one-entry history snapshot opened
 * through the clipboard monitor, or a direct entry with no content source. It then fetches the
 * main content (file lists excepted) and, unless the build flag is set, makes the view list, the
 * title and the window. measureContent, windowSize and windowRect work in a chain to size the
 * window and place it beside the item. The show functions delete the preview and return null when
 * there is nothing to show.
 */
#include "cliphost/preview/ClipPreview.h"

#include "base/ScopedHandles.h"
#include "cliphost/render/EntryInstances.h"
#include "clipmon/HistorySnapshotData.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/backdrop/CompositionBackdrop.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/theme/ThemeResolution.h"
#include "wnd/view/PreviewGeometry.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kTitlePaddingX = 12;
constexpr int kTitlePaddingY = 8;

// Spacious only with compact menus off, the modern theme and Windows 11 or later.
bool spaciousFor(int themeMode)
{
    return g_settings.menucompact == 0 && themeMode == kThemeModern && isWindows11OrLater();
}

SIZE measurePreviewTitle(const String& title, bool spacious, bool backdrop)
{
    SIZE size = {0, 0};
    // An empty title measures 0 by 0 without taking the screen DC.
    if (title.isEmpty())
        return size;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return size;
    {
        ScopedGdiObject<HFONT> font(createPreviewFont(screen, false, false, false, previewMetrics(spacious).titlePoints));
        ScopedSelectObject selection(screen, font.get());
        const std::wstring wide = previewLineForWidth(screen, title.getValue(), 0);
        RECT rect = {0, 0, 0, 0};
        DrawTextW(screen, wide.c_str(), static_cast<int>(wide.size()), &rect,
                  DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
        size = {rect.right - rect.left, rect.bottom - rect.top};
        SIZE drawn = {0, 0};
        // With a backdrop the title is also measured through GDI+, and each dimension takes the
        // larger of the two results.
        if (backdrop && measureStringGdiplus(screen, title.getValue(), -1, &drawn)) {
            size.cx = std::max(size.cx, drawn.cx);
            size.cy = std::max(size.cy, drawn.cy);
        }
    }
    ReleaseDC(nullptr, screen);
    return size;
}

}

bool isPreviewBackdropAllowed(int themeMode)
{
    return g_settings.translucentmenus != 0 && themeMode == kThemeModern && isWindows11OrLater() &&
           !isRenderlessAdapter() && !highContrastActive() && isCompositionReady();
}

ClipPreview::ClipPreview(ClipboardEntry* entry, const RECT& item, int sourceKind, bool dark, const char* title,
                         int themeMode, bool build, std::shared_ptr<ClipboardEntry> shared)
    : m_item(item), m_dark(dark), m_themeMode(themeMode), m_spacious(spaciousFor(themeMode)),
      m_title(title != nullptr ? title : "")
{
    // A kind whose requirements are not met leaves m_entry null, so fromEntryTitled keeps the
    // preview only when it has a title.
    if (sourceKind == kPreviewSharedEntry && shared) {
        m_sharedEntry = shared;
        m_source = std::make_unique<ClipPreviewEntrySource>(shared);
        m_entry = shared.get();
        m_viewStateRef = shared->viewState;
    } else if (sourceKind == kPreviewHistoryEntry && entry != nullptr && g_clipboardMonitor != nullptr) {
        // m_entry points into the snapshot's data, which is why the destructor releases the
        // snapshot last.
        m_snapshot = g_clipboardMonitor->openEntrySnapshot(entry, previewContentRequest());
        m_source = std::make_unique<ClipPreviewSnapshotSource>(&m_snapshot);
        m_entry = HistorySnapshotData::entryAt(m_snapshot.second, 0);
        m_viewStateRef = HistorySnapshotData::viewStateRefAt(m_snapshot.second, 0);
    } else if (sourceKind == kPreviewDirectEntry) {
        m_entry = entry;
    }
    if (m_source && m_entry != nullptr && m_entry->typeCode() != FileListEntryType) {
        ContentResult main = m_source->primaryContent();
        // Content is kept only with an OK status and a nonzero generation; anything else marks the
        // content as missing.
        if (main.status == ContentOk && main.ref.generation())
            m_mainContent = std::move(main.ref);
        m_contentMissing = m_mainContent.isEmpty();
    }
    // With the build flag neither a view nor the window is made; the caller must select a view and
    // call createWindow, as shownOnFirstView does.
    if (build)
        return;
    if (m_source && m_entry != nullptr && ensureViewList())
        setTitleFromView();
    createWindow();
}

ClipPreview::~ClipPreview()
{
    if (m_backdrop != nullptr)
        destroyBackdrop(m_backdrop);
    m_backdrop = nullptr;
    if (m_window != nullptr) {
        // The user data is cleared first, so nothing reading it while the window is destroyed
        // reaches this object.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_entry != nullptr)
        invalidateEntryRenderers(m_entry);
    m_viewContent.reset();
    m_mainContent.reset();
    m_viewStateRef.reset();
    m_source.reset();
    m_sharedEntry.reset();
    // Last: the snapshot may be all that keeps the entry alive.
    if (m_snapshot.first != nullptr && m_snapshot.second != nullptr)
        m_snapshot.first->releaseSnapshot(m_snapshot.second);
}

ClipPreview* ClipPreview::fromEntry(ClipboardEntry* entry, const RECT& item, int sourceKind, bool dark,
                                    int themeMode)
{
    return fromEntryTitled(entry, item, sourceKind, dark, themeMode, nullptr);
}

ClipPreview* ClipPreview::fromEntryTitled(ClipboardEntry* entry, const RECT& item, int sourceKind, bool dark,
                                          int themeMode, const char* title)
{
    auto* preview = new ClipPreview(entry, item, sourceKind, dark, title, themeMode, false, nullptr);
    // Neither an entry nor a title: nothing to show.
    if (preview->window() == nullptr || (preview->entry() == nullptr && preview->title().isEmpty())) {
        delete preview;
        return nullptr;
    }
    return preview;
}

SIZE ClipPreview::measureContent(const RECT& work, int widest)
{
    // For example, a work area 1920 wide caps widest at 960, even when INT_MAX comes in.
    widest = std::clamp(widest, 0, static_cast<int>(work.right - work.left) / 2);
    const SIZE title = measurePreviewTitle(m_title, m_spacious, isPreviewBackdropAllowed(m_themeMode));
    // The padding counts toward the width, which is then capped: a 300-pixel title with widest 200
    // gives 200.
    const int titleWidth = title.cx > 0 ? std::min(static_cast<int>(title.cx) + kTitlePaddingX, widest) : 0;
    // For example, a title 20 high gives a band of 28; an empty title gives 0.
    m_titleHeight = title.cy > 0 ? static_cast<int>(title.cy) + kTitlePaddingY : 0;
    // Reset on each measurement; only a text body sets it again.
    m_continuedIndex = -1;
    if (m_entry == nullptr)
        return SIZE{titleWidth, m_titleHeight};
    const int limit = previewBodyLimit(work.bottom - work.top, m_titleHeight);
    const PreviewView view = viewState();
    SIZE body = {0, 0};
    int width = 0;
    int height = 0;
    previewViewExtent(m_entry, view, &width, &height);
    // A view with an extent is a picture fitted into widest by limit; any other view is measured
    // as a text block.
    if (width > 0 && height > 0) {
        body = previewPictureBox(width, height, widest, limit);
    } else {
        const PreviewTextBlock block = measureTextBlock(m_entry, limit, widest, view, false, m_spacious);
        m_continuedIndex = block.continuedIndex;
        body = {block.width, block.height};
    }
    // The body is capped at widest but is never narrower than the title, and its height is capped
    // at limit before the title band is added.
    return SIZE{std::max(std::min(static_cast<int>(body.cx), widest), titleWidth),
                std::min(static_cast<int>(body.cy), limit) + m_titleHeight};
}

SIZE ClipPreview::windowSize(const RECT& work, int widest)
{
    // Only a preview of an entry has margins around its body.
    const PreviewMetrics margins = m_entry != nullptr ? previewMetrics(m_spacious) : PreviewMetrics{};
    // The margins come off before measuring, so the content plus its margins stays within widest.
    SIZE size = measureContent(work, widest - 2 * margins.marginX);
    size.cx += 2 * margins.marginX;
    size.cy += 2 * margins.marginY;
    return size;
}

RECT ClipPreview::windowRect()
{
    const RECT work = previewWorkArea(m_item);
    const SIZE size = windowSize(work, INT_MAX);
    const RECT placed = placePreviewBeside(m_item, size, work);
    const int room = placed.right - placed.left;
    // For example, size 800 with room 600 measures again with widest 600.
    if (room >= size.cx)
        return placed;
    // Narrowed to the room beside the menu: measured again for it, the lines
    // and the picture fit the narrower window instead of running past its
    // edge.
    return placePreviewBeside(m_item, windowSize(work, room), work);
}

void ClipPreview::cycleView(bool backwards)
{
    // Relaid out only when a view was actually selected.
    if (selectViewInDirection(backwards))
        relayout();
}

namespace {

// A preview built without its view: shown on the first view in the
// direction, or deleted when there is none.
ClipPreview* shownOnFirstView(ClipPreview* preview, bool backwards)
{
    // The preview is deleted when no view in that direction shows anything or when its window
    // cannot be made.
    if (!preview->selectViewInDirection(backwards) || !preview->createWindow()) {
        delete preview;
        return nullptr;
    }
    return preview;
}

}

ClipPreview* showEntryPreview(ClipboardEntry* entry, const RECT& item, bool dark, int themeMode, bool backwards)
{
    return shownOnFirstView(
        new ClipPreview(entry, item, kPreviewHistoryEntry, dark, nullptr, themeMode, true, nullptr), backwards);
}

ClipPreview* showSnapshotPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& item, bool dark,
                                 int themeMode, bool build, bool backwards)
{
    // A null entry creates nothing.
    if (!entry)
        return nullptr;
    auto* preview = new ClipPreview(nullptr, item, kPreviewSharedEntry, dark, nullptr, themeMode, build, entry);
    // Without the build flag the constructor already made the window, so the preview comes back as
    // it was built.
    return build ? shownOnFirstView(preview, backwards) : preview;
}
