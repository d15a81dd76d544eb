/*
 * Paints the manage window's view pane and its owner-drawn controls: the view itself, the view
 * tabs and the full-view toggle. For the current slot and view kind, paintView takes one of three
 * paths. It shows a thumbnail or summary when the winner's content could not be loaded, or a hex
 * dump of viewBytes. Otherwise it calls paintEntryPreview with either the rendered content or the
 * sanitized bytes as text. The hex dump is drawn off screen, with the selection drawn over its
 * rows, then copied in a single BitBlt. hexFontMetrics and hexDumpLines supply the row height,
 * character width and row text the dump's layout rests on.
 */
#include "dialogs/manage/view/ManageViewPane.h"

#include "base/string/EncodedStr.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ThemedPartPainter.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/view/ResidentViewState.h"
#include "wnd/view/HexDump.h"
#include "wnd/view/PreviewText.h"
#include "wnd/view/ViewGeometry.h"

#include <vssym32.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// An 8 point Consolas at the screen's DPI, or at 96 DPI when there is no screen DC. At 96 DPI,
// MulDiv(8, 96, 72) gives 11, and the negative height asks GDI for that character height rather
// than the cell height.
HFONT createHexFont()
{
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(8, screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
}

// The selected bytes of a row: COLOR_HIGHLIGHT behind their hex digits and
// their characters, which are drawn again over it.
void paintHexRowSelection(HDC dc, const RECT& area, const std::string& line, int row, int64_t rowOffset,
                          int64_t selectionStart, int64_t selectionEnd, const HexFontMetrics& metrics)
{
    // The selection is the half-open byte range [selectionStart, selectionEnd); clipping it to
    // this row gives the row's first and last selected byte. For example, with the row at offset
    // 32 and a selection of 33 up to 35, first is 1 and last is 2.
    const int64_t from = std::max(selectionStart, rowOffset);
    const int64_t to = std::min(selectionEnd, rowOffset + kHexDumpBytesPerLine);
    if (to <= from)
        return;
    const int first = static_cast<int>(from - rowOffset);
    const int last = static_cast<int>(to - rowOffset) - 1;
    const int top = area.top + kHexDumpTop + row * metrics.lineHeight;
    const int left = area.left + kHexDumpLeft;
    // Two spans in character columns: the hex digits run from the first byte's column to two past
    // the last byte's column, and the characters from the first to one past the last.
    const int spans[2][2] = {{hexByteColumn(first), hexByteColumn(last) + 2},
                             {hexAsciiColumn(first), hexAsciiColumn(last) + 1}};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const auto& span : spans) {
        const RECT cell{left + span[0] * metrics.charWidth, top, left + span[1] * metrics.charWidth,
                        top + metrics.lineHeight};
        FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Clamped to the line's length so a short last row is never read past its end.
        const int count = std::min(span[1], static_cast<int>(line.size())) - span[0];
        if (count > 0)
            TextOutA(dc, cell.left, top, line.c_str() + span[0], count);
    }
    // Restored because the following rows and the frame are drawn in the window text color.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

// Draws into a memory bitmap and copies the result to the target in one BitBlt. When the memory DC
// or the bitmap cannot be had, it draws straight onto the target.
void paintHexDump(HDC target, const RECT& rect, const std::vector<unsigned char>& bytes, int firstLine,
                  int64_t selectionStart, int64_t selectionEnd)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC memory = CreateCompatibleDC(target);
    // std::max keeps the bitmap at least 1 by 1 even for an empty rectangle.
    HBITMAP bitmap =
        memory != nullptr ? CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1)) : nullptr;
    HDC dc = target;
    RECT area = rect;
    HGDIOBJ oldBitmap = nullptr;
    if (bitmap != nullptr) {
        oldBitmap = SelectObject(memory, bitmap);
        dc = memory;
        // Inside the bitmap, drawing starts at 0,0; only the BitBlt places the result back at
        // rect.
        area = RECT{0, 0, width, height};
    }
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    HFONT font = createHexFont();
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const HexFontMetrics metrics = hexFontMetrics();
    // The number of rows that fit below kHexVerticalRoom at the measured line height; hexDumpLines
    // stops earlier if the bytes run out.
    const int rows = (height - kHexVerticalRoom) / metrics.lineHeight;
    const std::vector<std::string> lines =
        hexDumpLines(bytes.data(), static_cast<int64_t>(bytes.size()), firstLine, rows);
    for (size_t row = 0; row < lines.size(); ++row) {
        TextOutA(dc, area.left + kHexDumpLeft, area.top + kHexDumpTop + static_cast<int>(row) * metrics.lineHeight,
                 lines[row].c_str(), static_cast<int>(lines[row].size()));
        // This row's byte offset. For example, firstLine 10 and row 2 give 12 times
        // kHexDumpBytesPerLine.
        const int64_t offset = static_cast<int64_t>(firstLine + static_cast<int>(row)) * kHexDumpBytesPerLine;
        paintHexRowSelection(dc, area, lines[row], static_cast<int>(row), offset, selectionStart, selectionEnd,
                             metrics);
    }
    // A null brush so that Rectangle draws only the frame.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, area.left, area.top, area.right, area.bottom);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    // The font is created and deleted on every paint.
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

}

// The button looks pressed while full view is on, which makes it read as a toggle. It draws a
// circle with a bar across it, plus an upright bar while not in full view, and a thick line from
// the circle toward the bottom right corner. Everything shifts one pixel when pressed.
void paintZoomToggle(const DRAWITEMSTRUCT& item)
{
    const bool full = g_manageDialogSettings.previewFull;
    const bool pressed = full || (item.itemState & ODS_SELECTED) != 0;
    RECT r = item.rcItem;
    HDC dc = item.hDC;
    if (!drawThemedPart(item.hwndItem, dc, L"BUTTON", BP_PUSHBUTTON, pressed ? PBS_PRESSED : PBS_NORMAL, r)) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    const int p = pressed ? 1 : 0;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // For a 24 by 24 button, radius is max(12 - 4, 2) = 8 and arm is 6; the minimum of 2 keeps
    // very small buttons drawable.
    const int radius = std::max(std::min(w, h) / 2 - 4, 2);
    // The centre spans two pixels (cx0..cx1 and cy0..cy1), so the circle sits evenly around the
    // one-pixel bars.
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

// Used when the winner's content is unavailable. If the resident thumbnail is shown, it is fitted
// inside margins with its aspect kept; otherwise the entry's view text goes through the normal
// preview painter.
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
        // The height is negative because the thumbnail's pixel rows run top down.
        info.bmiHeader.biHeight = -thumbnail->height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // HALFTONE averages pixels when the thumbnail is scaled, rather than dropping them.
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
    // With no entry, the pane is just a framed rectangle in the button face color.
    if (m_entry == nullptr) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        return;
    }
    const int key = currentViewKey(window);
    const int kind = currentViewMode(window);
    // The DC is saved because the scroll bar exclusions below change its clipping; RestoreDC at
    // the end undoes them.
    const int saved = SaveDC(dc);
    // A visible scroll bar inside the control's rectangle is cut out of the painted area so the
    // view is not drawn under it.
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

    // Counts as unavailable only once a load was tried for this entry (m_mainEntry matches) and
    // left no content. File lists are excluded because their bytes come from the view text.
    const bool mainUnavailable = key == winnerOf(m_entry) && m_mainEntry.get() == m_entry &&
                                 typeOf(m_entry) != FileListEntryType && m_mainContent.isEmpty();
    if (mainUnavailable) {
        paintFallback(paint);
    } else if (kind == kViewTabHex) {
        ViewPosition start;
        ViewPosition end;
        const bool selected = normalizedSelection(start, end);
        // Selection positions become byte offsets as line times kHexDumpBytesPerLine plus column.
        // With no selection both offsets are 0, an empty range.
        paintHexDump(dc, r, viewBytes(window), m_firstLine,
                     selected ? static_cast<int64_t>(start.line) * kHexDumpBytesPerLine + start.column : 0,
                     selected ? static_cast<int64_t>(end.line) * kHexDumpBytesPerLine + end.column : 0);
    } else {
        PreviewView rendered;
        rendered.viewIndex = key;
        rendered.content = loadedContentFor(key);
        if (kind == kViewTabFacet)
            rendered.row = &m_rememberedRow;
        // The Text kind always shows text; the Auto and facet kinds fall back to text when the
        // preview has nothing to render.
        const bool showsRendered = kind != kViewTabText && previewViewHasContent(m_entry, rendered);
        if (showsRendered) {
            paint.view = rendered;
            // Only Auto honours the full-view size setting and panning.
            if (kind == kViewTabAuto) {
                paint.actualSize = g_manageDialogSettings.previewFull;
                paint.scrollX = m_panX;
                paint.scrollY = m_panY;
            }
            paintEntryPreview(paint);
        } else {
            const String text = sanitizedText(viewBytes(window));
            paint.view.textOverride = text.getValueSafe();
            // Auto shows proportional text with firstColumn -1 and no selection. The Text and
            // facet kinds use fixed pitch together with the pane's column and selection.
            paint.fixedPitch = kind != kViewTabAuto;
            paint.firstLine = m_firstLine;
            paint.firstColumn = kind != kViewTabAuto ? m_firstColumn : -1;
            ViewPosition start;
            ViewPosition end;
            PreviewSelection selection;
            if (kind != kViewTabAuto && normalizedSelection(start, end)) {
                selection = PreviewSelection{start.line, start.column, end.line, end.column};
                // selection is a local of this block, and paintEntryPreview reads it before the
                // block ends.
                paint.selection = &selection;
            }
            paintEntryPreview(paint);
        }
    }
    RestoreDC(dc, saved);
}

void ManageViewPane::paintTab(const DRAWITEMSTRUCT& item)
{
    const int tab = static_cast<int>(item.itemID);
    if (tab < 0 || tab >= static_cast<int>(m_tabLabels.size()))
        return;
    // The Auto tab is greyed while Auto has nothing to show, matching viewTabsProc, which refuses
    // clicks on it.
    const bool disabled =
        (tab < static_cast<int>(m_tabRows.size()) && m_tabRows[tab].kind == kViewTabAuto && !m_autoAvailable) ||
        !IsWindowEnabled(item.hwndItem);
    RECT r = item.rcItem;
    int state = TIS_NORMAL;
    if (disabled)
        state = TIS_DISABLED;
    else if ((item.itemState & ODS_SELECTED) != 0)
        state = TIS_SELECTED;
    if (!drawThemedPart(item.hwndItem, item.hDC, L"TAB", TABP_TABITEM, state, r))
        FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    const EncodedStr label(m_tabLabels[tab].getValueSafe());
    DrawTextW(item.hDC, label.wideOrDefault(L""), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

HexFontMetrics hexFontMetrics()
{
    // Measures the hex font once per process on the screen DC. The 7 by 12 defaults stay in place
    // when the DC, the font or the metrics call fails.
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

// Formats up to rows lines starting at firstLine and stops at the end of the data. The last line
// gets only the n - offset bytes that are left.
std::vector<std::string> hexDumpLines(const unsigned char* bytes, int64_t n, int firstLine, int rows)
{
    std::vector<std::string> lines;
    char line[96];
    for (int row = 0; row < rows; ++row) {
        const int64_t offset = static_cast<int64_t>(firstLine + row) * kHexDumpBytesPerLine;
        if (offset >= n)
            break;
        const int count = static_cast<int>(std::min<int64_t>(kHexDumpBytesPerLine, n - offset));
        // The offset goes to the formatter as unsigned. line is a 96-character buffer, and length
        // is the count written into it.
        const int length = formatHexDumpLine(bytes + offset, count, static_cast<unsigned>(offset), line,
                                             static_cast<int>(sizeof(line)));
        lines.emplace_back(line, length);
    }
    return lines;
}
