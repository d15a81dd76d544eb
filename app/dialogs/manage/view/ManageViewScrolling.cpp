/*
 * Sizes the text and hex views' scroll bars and moves the views' first line and first column.
 * updateViewScrollBars counts the lines of the shown bytes, and the columns for fixed-width text,
 * then lets fitGrid choose the bars, since each visible bar takes room from the other axis. It
 * then clamps m_firstLine and m_firstColumn and writes range, page and position, resetting the
 * offset of a hidden bar to 0. Bar codes and the wheel go through setViewScroll, which clamps
 * against the range and page stored in the bar, so the bars must be set up before it is used.
 */
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/view/ManageViewPane.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"
#include "wnd/view/DisplayText.h"
#include "wnd/view/HexDump.h"
#include "wnd/view/PreviewText.h"
#include "wnd/view/ViewGeometry.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

void setScrollBar(HWND bar, int lines, int page, int position)
{
    // The range runs from 0 to lines-1 with one page of visible lines; zero lines still gives a
    // range of 0 to 0.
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
    // SIF_ALL also fetches nTrackPos, which thumb dragging needs.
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

// The widest line in UTF-16 units. Measuring a line of gigabytes takes
// gigabytes: without them the view scrolls no way sideways.
int widestLine(const String& text)
{
    try {
        return longestLineLength(text.getValue());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}

void ManageViewPane::updateViewScrollBars(HWND window)
{
    HWND vertical = GetDlgItem(window, IDC_MANAGE_VIEW_VSCROLL);
    HWND horizontal = GetDlgItem(window, IDC_MANAGE_VIEW_HSCROLL);
    // Rendered content and an empty column use no bars, and the offsets reset so a later text or
    // hex view starts at the top.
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
        // A partial last line counts as a line.
        lines = static_cast<int>((bytes.size() + kHexDumpBytesPerLine - 1) / kHexDumpBytesPerLine);
        lineHeight = hexFontMetrics().lineHeight;
        availableHeight = client.bottom - kHexVerticalRoom;
    } else {
        const String text = sanitizedText(bytes);
        // Auto uses the proportional font with no sideways scrolling; the other text views are
        // fixed-width and scroll sideways by the widest line.
        const bool fixed = kind != kViewTabAuto;
        lines = countTextLines(text.getValue());
        lineHeight = previewFontHeight(fixed);
        availableHeight = client.bottom - kTextVerticalRoom;
        if (fixed) {
            horizontalAllowed = true;
            columns = widestLine(text);
            columnWidth = previewFixedCharWidth();
            availableWidth = client.right - 2 * previewTextMargin();
        }
    }
    bool needVertical = false;
    bool needHorizontal = false;
    int visibleLines = 0;
    int visibleColumns = 0;
    // Both bar thicknesses are passed so fitGrid can allow for one bar shrinking the room left for
    // the other axis.
    fitGrid(lines, lineHeight, availableHeight, GetSystemMetrics(SM_CYHSCROLL), columns, columnWidth, availableWidth,
            GetSystemMetrics(SM_CXVSCROLL), horizontalAllowed, &needVertical, &needHorizontal, &visibleLines,
            &visibleColumns);
    if (needVertical) {
        // Clamped again because a resize or new content can leave the old offset past the end.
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
        // The horizontal bar is narrowed by the vertical bar's width when both show.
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
    // A page of at least 1 keeps the clamp sound for a bar that was never set; nMax+1 is the line
    // or column count setScrollBar stored.
    const int page = std::max(static_cast<int>(info.nPage), 1);
    const int clamped = clampScroll(position, info.nMax + 1, page);
    int& stored = vertical ? m_firstLine : m_firstColumn;
    // The pane repaints only when the offset changes; the bar's position is written either way.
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
    // A page step keeps one line of the old page in view: a page of 20 steps by 19.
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
        // nTrackPos is the thumb's position during a drag.
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        // Other codes, such as the end of a scroll, change nothing.
        return;
    }
    setViewScroll(window, vertical, position);
}
