/*
 * Paints a clipboard entry's preview text into a device context, one row of the body font's height
 * per line. previewTextOf picks the text from the first source that has it: an override, the
 * rendered picture, supplied content, content fetched on demand, then the entry's view text.
 * paintText fills the background, selects the body font and reads lines from a PreviewLineReader,
 * starting at paint.firstLine. When paint.firstColumn is negative, each line is fitted to the
 * width with an end ellipsis. Otherwise lines are drawn as horizontally scrolled fixed-pitch
 * columns, clipped to the inner margin, with the selection highlighted by drawScrolledLine.
 */
#include "cliphost/preview/EntryPreviewPaintingParts.h"

#include "base/ScopedHandles.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/GdiplusDrawing.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/theme/PaintState.h"

#include <algorithm>
#include <string>

namespace {

// A line's start that fills width, drawn with an end ellipsis.
void drawPreviewText(HDC dc, RECT rect, const char* line, COLORREF color)
{
    int bytes = 0;
    // previewLineForWidth returns the part of the line that fits the width and writes that part's
    // UTF-8 byte count into bytes.
    const std::wstring wide = previewLineForWidth(dc, line, rect.right - rect.left, &bytes);
    // In alpha paint mode GDI+ draws from the UTF-8 line and the measured byte count, so the wide
    // copy is used only by the GDI call below.
    if (isAlphaPaintMode()) {
        drawTextGdiplusForPreview(dc, rect, line, bytes, true, color);
        return;
    }
    // DT_NOPREFIX keeps '&' literal, and DT_END_ELLIPSIS shortens anything still too wide for
    // rect.
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect,
              DT_NOPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE);
}

// The details view's fixed-pitch columns from firstColumn, with the
// selection's part of the line drawn highlighted.
void drawScrolledLine(HDC dc, const RECT& inner, int y, int lineHeight, const std::wstring& wide, int lineIndex,
                      const PreviewPaint& paint, COLORREF text)
{
    // Column c is drawn at x = inner.left + (c - firstColumn) * charWidth, so every column has the
    // same width.
    const int charWidth = previewFixedCharWidth();
    auto drawColumns = [&](int from, int to, COLORREF color) {
        // Both ends are clamped: nothing left of the scroll position and nothing past the string's
        // end.
        from = std::max(from, paint.firstColumn);
        to = std::min(to, static_cast<int>(wide.size()));
        // A low surrogate's column is drawn with its pair.
        if (from > 0 && from < to && wide[static_cast<size_t>(from)] >= 0xDC00 &&
            wide[static_cast<size_t>(from)] <= 0xDFFF)
            ++from;
        if (from >= to)
            return;
        // The piece runs to inner.right and is drawn with DT_NOCLIP; paintText has already clipped
        // the DC to inner, so that clip is what cuts the right edge.
        RECT piece = {inner.left + (from - paint.firstColumn) * charWidth, y, inner.right, y + lineHeight};
        SetTextColor(dc, color);
        DrawTextW(dc, wide.c_str() + from, to - from, &piece, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    };
    // Last column to draw, plus two for partly visible columns; the max guards against a zero
    // width. Example: inner width 400, charWidth 8, firstColumn 10 gives 10 + 50 + 2 = 62.
    const int visibleEnd = paint.firstColumn + (inner.right - inner.left) / std::max(1, charWidth) + 2;
    drawColumns(paint.firstColumn, visibleEnd, text);
    const PreviewSelection* selection = paint.selection;
    // Lines outside the selection keep their plain drawing.
    if (selection == nullptr || lineIndex < selection->firstLine || lineIndex > selection->lastLine)
        return;
    // The first selected line starts at the selection's column and the last ends at its column.
    // Middle lines run to size + 1, so the fill reaches one column past the text. Example: "abc"
    // gives to = 4, filling four columns while drawColumns clamps the text to three.
    const int from = lineIndex == selection->firstLine ? selection->firstColumn : 0;
    const int to = lineIndex == selection->lastLine ? selection->lastColumn : static_cast<int>(wide.size()) + 1;
    const int left = inner.left + (std::max(from, paint.firstColumn) - paint.firstColumn) * charWidth;
    const int right = inner.left + (std::min(to, visibleEnd) - paint.firstColumn) * charWidth;
    // The selection lies wholly left of the scroll position or past the visible end.
    if (right <= left)
        return;
    // The fill covers the plain text drawn above, so the selected columns are drawn again
    // afterwards in the highlight text colour; reversing the order would hide the selected text.
    fillSolidRect(dc, RECT{left, y, std::min(right, static_cast<int>(inner.right)), y + lineHeight},
                  GetSysColor(COLOR_HIGHLIGHT));
    drawColumns(from, std::min(to, visibleEnd), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

}

// holder is filled only by the on-demand fetch, and the returned pointer may point into it, so the
// caller must keep holder alive while it uses the text.
const char* previewTextOf(ClipboardEntry* entry, const PreviewView& view, const ViewPicture& picture,
                          ContentResult& holder)
{
    if (view.textOverride != nullptr)
        return view.textOverride;
    if (picture.rendering.hasText != 0)
        return picture.rendering.text.getValueSafe();
    if (view.content != nullptr && view.content->text() != nullptr)
        return view.content->text();
    // A null entry gives an empty string, so callers always get a non-null pointer.
    if (entry == nullptr)
        return "";
    // Content is fetched only when none was supplied and the entry is not a file list; a failed
    // fetch or one without text falls through to the view text.
    if (view.content == nullptr && entry->typeCode() != FileListEntryType) {
        entry->getContent(holder, previewContentRequest());
        if (holder.status == ContentOk && holder.ref.text() != nullptr)
            return holder.ref.text();
    }
    return entry->viewText().getValueSafe();
}

void paintText(const PreviewPaint& paint, HDC dc, const PreviewColors& colors, const PreviewMetrics& metrics,
               const ViewPicture& picture)
{
    const RECT& rect = paint.rect;
    // In alpha paint mode no background is painted here.
    if (!isAlphaPaintMode()) {
        ScopedGdiObject<HBRUSH> background(CreateSolidBrush(colors.background));
        // With a frame, Rectangle outlines with the DC's current pen and fills with the brush.
        // Without a frame, or when the brush could not be made, the rect is filled plainly.
        if (paint.frame && background) {
            ScopedSelectObject brush(dc, background.get());
            Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        } else {
            fillSolidRect(dc, rect, colors.background);
        }
    }
    ContentResult holder;
    const char* text = previewTextOf(paint.entry, paint.view, picture, holder);
    ScopedGdiObject<HFONT> body(createPreviewFont(dc, false, paint.fixedPitch, false, metrics.bodyPoints));
    ScopedGdiObject<HFONT> continued(createPreviewFont(dc, true, paint.fixedPitch, true, metrics.bodyPoints));
    ScopedSelectObject bodySelection(dc, body.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors.text);
    SIZE blank = {0, 0};
    // The line height is measured from a space in the body font, so it must follow the font
    // selection; the minimum of 1 keeps rows advancing.
    GetTextExtentPoint32W(dc, L" ", 1, &blank);
    const int lineHeight = std::max(1, static_cast<int>(blank.cy));
    const RECT inner = {rect.left + metrics.marginX, rect.top + metrics.marginY, rect.right - metrics.marginX,
                        rect.bottom - metrics.marginY};
    // Column mode saves the DC so the clip set below can be undone; 0 means there is nothing to
    // restore.
    const int saved = paint.firstColumn >= 0 ? SaveDC(dc) : 0;
    if (paint.firstColumn >= 0)
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);

    // The reader splits the text into lines of at most kPreviewLineBytes bytes.
    PreviewLineReader reader(text, previewMarksWhitespace(paint.fixedPitch), kPreviewLineBytes);
    const int first = std::max(0, paint.firstLine);
    String line;
    for (int index = 0; reader.next(line); ++index) {
        // Lines above firstLine are still read so that index keeps counting from the top of the
        // text.
        if (index < first)
            continue;
        const int y = inner.top + (index - first) * lineHeight;
        // Drawing stops once a row starts below rect. In column mode it also stops when a row
        // would cross inner.bottom, so no partial row shows. Example: inner.bottom 100, lineHeight
        // 16, y 90 stops.
        if (y >= rect.bottom || (paint.firstColumn >= 0 && y + lineHeight > inner.bottom))
            break;
        const RECT lineRect = {inner.left, y, inner.right, y + lineHeight};
        // At continuedIndex the marker text replaces the line, drawn with the continued font, and
        // nothing after it is drawn.
        if (index == paint.continuedIndex) {
            ScopedSelectObject italic(dc, continued.get());
            drawPreviewText(dc, lineRect, kPreviewContinued, colors.text);
            break;
        }
        if (paint.firstColumn >= 0) {
            // The line is converted with width 0, and drawScrolledLine picks the visible columns
            // itself.
            const std::wstring wide = previewLineForWidth(dc, line.getValue(), 0);
            drawScrolledLine(dc, inner, y, lineHeight, wide, index, paint, colors.text);
        } else {
            drawPreviewText(dc, lineRect, line.getValueSafe(), colors.text);
        }
    }
    // The restore removes the clip before the DC goes back to the caller.
    if (saved != 0)
        RestoreDC(dc, saved);
}
