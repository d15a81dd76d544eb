/*
 * Runs the full-view toggle for rendered content and the panning of a full view larger than the
 * pane. toggleFullView flips the saved previewFull setting, resets the pan offset and repaints.
 * fullViewPannable measures the rendered content against the pane's inner area and hands both
 * sizes out. panTo clamps a requested offset with them before storing it in m_panX and m_panY and
 * repainting. The pane's mouse and wheel handlers call these.
 */
#include "cliphost/preview/EntryPreviewPainting.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"
#include "wnd/view/PreviewText.h"
#include "wnd/view/ViewGeometry.h"

#include <algorithm>

void ManageViewPane::updateZoomToggle(HWND window)
{
    HWND toggle = GetDlgItem(window, IDC_MANAGE_FULL_VIEW);
    if (viewShowsRenderedContent(window)) {
        SetWindowPos(toggle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
        ShowWindow(toggle, SW_SHOW);
    } else {
        ShowWindow(toggle, SW_HIDE);
    }
    // Repainted in both cases so the button's plus sign follows the current setting.
    InvalidateRect(toggle, nullptr, TRUE);
}

void ManageViewPane::toggleFullView(HWND window)
{
    // The pan offset is reset so each full or fitted view starts at the content's origin.
    m_panX = m_panY = 0;
    g_manageDialogSettings.previewFull = !g_manageDialogSettings.previewFull;
    // Saved at once rather than when the window closes.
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
    // The inner area excludes the text margin at left and right and kEdgeY at top and bottom,
    // never below zero.
    const int shownWidth = std::max(static_cast<int>(client.right) - 2 * previewTextMargin(), 0);
    const int shownHeight = std::max(static_cast<int>(client.bottom) - 2 * kEdgeY, 0);
    *contentWidth = width;
    *contentHeight = height;
    *viewWidth = shownWidth;
    *viewHeight = shownHeight;
    // Pannable when either dimension exceeds the inner area. The sizes are written only once the
    // extent has been measured.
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
    // An unchanged offset still counts as handled; false means only that the view cannot be
    // panned.
    if (x == m_panX && y == m_panY)
        return true;
    m_panX = x;
    m_panY = y;
    invalidatePane(window, false);
    return true;
}
