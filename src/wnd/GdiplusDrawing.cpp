/*
 * Draws text and shapes with GDI+ onto a caller's DC, starting GDI+ once through ensureGdiplus.
 * Each public function first checks the DC and that startup, then builds a Graphics over the DC
 * for that one call. The shape functions use SmoothGraphics for anti-aliasing. The text functions
 * take the DC's selected font through fontOfDC and a one-line format from lineFormat, and both
 * heap objects are deleted before returning. Text arrives as UTF-8 with a byte length, is cut by
 * utf8Piece and is widened through EncodedStr before GDI+ sees it.
 */
#include "wnd/GdiplusDrawing.h"

#include "base/string/EncodedStr.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// COLORREF keeps red in the low byte; the channels are unpacked into GDI+'s ARGB order, with
// opaque alpha unless one is given.
Gdiplus::Color gdiplusColor(COLORREF color, BYTE alpha = 255)
{
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

// A graphics object over a DC with anti-aliasing on.
class SmoothGraphics
{
public:
    explicit SmoothGraphics(HDC hdc) : m_graphics(hdc)
    {
        m_graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // Half offset puts pixel centres at .5, so shapes given in whole pixels line up with pixel
        // edges instead of straddling them.
        m_graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    }
    Gdiplus::Graphics* operator->() { return &m_graphics; }
    Gdiplus::Graphics& get() { return m_graphics; }

private:
    Gdiplus::Graphics m_graphics;
};

// arc is the width and height of each corner's ellipse box, so the visible radius is arc/2. The
// four quarter arcs run clockwise from the top-left, and CloseFigure joins them with the straight
// sides. For a 100x40 rect at 0,0 with arc 14, the top-right box starts at x 86.
void addRoundedRect(Gdiplus::GraphicsPath& path, Gdiplus::RectF r, float arc)
{
    path.AddArc(r.X, r.Y, arc, arc, 180.0f, 90.0f);
    path.AddArc(r.X + r.Width - arc, r.Y, arc, arc, 270.0f, 90.0f);
    path.AddArc(r.X + r.Width - arc, r.Y + r.Height - arc, arc, arc, 0.0f, 90.0f);
    path.AddArc(r.X, r.Y + r.Height - arc, arc, arc, 90.0f, 90.0f);
    path.CloseFigure();
}

// The DC's font as a GDI+ font: from its LOGFONT, else from the DC.
Gdiplus::Font* fontOfDC(HDC hdc)
{
    HFONT handle = static_cast<HFONT>(GetCurrentObject(hdc, OBJ_FONT));
    LOGFONTW logFont = {};
    // GetObjectW returns the bytes it wrote; anything short of a whole LOGFONTW, or no selected
    // font, skips to the DC-based constructor.
    if (handle != nullptr && GetObjectW(handle, sizeof(logFont), &logFont) == sizeof(logFont)) {
        auto* font = new Gdiplus::Font(hdc, &logFont);
        if (font->IsAvailable())
            return font;
        delete font;
    }
    auto* font = new Gdiplus::Font(hdc);
    if (font->IsAvailable())
        return font;
    delete font;
    return nullptr;
}

Gdiplus::StringFormat* lineFormat(GdiplusTextAlign align, bool showPrefix, bool ellipsis)
{
    // A clone, so the shared generic format is never changed; the caller deletes it.
    auto* format = Gdiplus::StringFormat::GenericTypographic()->Clone();
    if (format == nullptr)
        return nullptr;
    // Line limit is cleared so that a line taller than the layout box is still shown rather than
    // dropped.
    const INT flags = (format->GetFormatFlags() | Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip) &
                      ~Gdiplus::StringFormatFlagsLineLimit;
    format->SetFormatFlags(flags);
    format->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format->SetAlignment(align == GdiplusTextAlign::Near     ? Gdiplus::StringAlignmentNear
                         : align == GdiplusTextAlign::Centre ? Gdiplus::StringAlignmentCenter
                                                             : Gdiplus::StringAlignmentFar);
    format->SetHotkeyPrefix(showPrefix ? Gdiplus::HotkeyPrefixShow : Gdiplus::HotkeyPrefixHide);
    format->SetTrimming(ellipsis ? Gdiplus::StringTrimmingEllipsisCharacter : Gdiplus::StringTrimmingNone);
    return format;
}

String utf8Piece(const char* text, int length)
{
    // Any negative length takes the text up to its terminator; otherwise exactly length bytes are
    // copied.
    String piece;
    if (length < 0)
        piece = text;
    else
        piece.setN(safeCStr(text), static_cast<size_t>(length));
    return piece;
}

}

bool ensureGdiplus()
{
    static bool started = false;
    static std::once_flag once;
    // call_once makes concurrent first callers wait for a single startup; a failed startup is
    // never retried.
    std::call_once(once, [] {
        // Started for the whole run and never shut down: menus and previews
        // draw until the process ends, and GDI+ objects of plug-ins may
        // outlive any shutdown point of ours.
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return started;
}

void drawStringGdiplus(HDC hdc, RECT rect, const char* text, GdiplusTextAlign align, bool showPrefix, bool ellipsis,
                       COLORREF color, int length)
{
    if (hdc == nullptr || !ensureGdiplus())
        return;
    const String piece = utf8Piece(text, length);
    // Empty text returns before any GDI+ object is made.
    if (piece.isEmpty())
        return;
    const EncodedStr wide(piece.getValue());
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font* font = fontOfDC(hdc);
    Gdiplus::StringFormat* format = lineFormat(align, showPrefix, ellipsis);
    // Either helper may return null, and then nothing is drawn; both are still deleted, which does
    // nothing for a null pointer.
    if (font != nullptr && format != nullptr) {
        Gdiplus::SolidBrush brush(gdiplusColor(color));
        const Gdiplus::RectF layout(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                    static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top));
        graphics.DrawString(wide.wideOrDefault(L""), wide.wideLength(), font, layout, format, &brush);
    }
    delete format;
    delete font;
}

bool measureStringGdiplus(HDC hdc, const char* text, int length, SIZE* size)
{
    // size is zeroed right after this test, so every later false return leaves 0x0.
    if (size == nullptr)
        return false;
    *size = SIZE{0, 0};
    if (hdc == nullptr || !ensureGdiplus())
        return false;
    const String piece = utf8Piece(text, length);
    const EncodedStr wide(piece.getValue());
    Gdiplus::Graphics graphics(hdc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font* font = fontOfDC(hdc);
    Gdiplus::StringFormat* format = lineFormat(GdiplusTextAlign::Near, false, false);
    bool measured = false;
    if (font != nullptr && format != nullptr) {
        // A box far larger than any line keeps the measurement free of trimming, so bounds hold
        // the text's own extent.
        const Gdiplus::RectF box(0.0f, 0.0f, 1000000.0f, 1000000.0f);
        Gdiplus::RectF bounds;
        measured = graphics.MeasureString(wide.wideOrDefault(L""), wide.wideLength(), font, box, format, &bounds) ==
                   Gdiplus::Ok;
        // Rounded up so the size never cuts off a glyph: a width of 52.1 becomes 53.
        if (measured)
            *size = SIZE{static_cast<LONG>(std::ceil(bounds.Width)), static_cast<LONG>(std::ceil(bounds.Height))};
    }
    delete format;
    delete font;
    return measured;
}

void drawTextGdiplusForPreview(HDC hdc, RECT rect, const char* text, int length, bool ellipsis, COLORREF color)
{
    drawStringGdiplus(hdc, rect, text, GdiplusTextAlign::Near, false, ellipsis, color, length);
}

void fillRectGdiplus(HDC hdc, const RECT& rect, COLORREF color, BYTE alpha)
{
    if (hdc == nullptr || !ensureGdiplus())
        return;
    Gdiplus::Graphics graphics(hdc);
    Gdiplus::SolidBrush brush(gdiplusColor(color, alpha));
    graphics.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                           static_cast<INT>(rect.right - rect.left), static_cast<INT>(rect.bottom - rect.top));
}

void fillRoundedRectGdiplus(HDC hdc, const RECT& rect, int arc, COLORREF color, BYTE alpha)
{
    // The plain rectangle is filled instead, and fillRectGdiplus does the DC and startup checks
    // for this branch.
    if (arc < 1) {
        fillRectGdiplus(hdc, rect, color, alpha);
        return;
    }
    if (hdc == nullptr || !ensureGdiplus())
        return;
    SmoothGraphics graphics(hdc);
    Gdiplus::GraphicsPath path;
    addRoundedRect(path,
                   Gdiplus::RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                  static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top)),
                   static_cast<float>(arc));
    Gdiplus::SolidBrush brush(gdiplusColor(color, alpha));
    graphics->FillPath(&brush, &path);
}

void drawRoundedOutlineGdiplus(HDC hdc, const RECT& rect, int arc, float penWidth, COLORREF color)
{
    if (hdc == nullptr || !ensureGdiplus())
        return;
    // The pen is centred on the path, so the path moves in by half the pen's width. For rect
    // 0..100 and a 2 px pen the path runs from 1 to 99, and the stroke covers 0 to 100.
    const float half = penWidth / 2.0f;
    const Gdiplus::RectF inset(static_cast<float>(rect.left) + half, static_cast<float>(rect.top) + half,
                               static_cast<float>(rect.right - rect.left) - penWidth,
                               static_cast<float>(rect.bottom - rect.top) - penWidth);
    // A pen as wide as the rect leaves no room, so nothing is drawn.
    if (inset.Width <= 0.0f || inset.Height <= 0.0f)
        return;
    SmoothGraphics graphics(hdc);
    Gdiplus::GraphicsPath path;
    // An arc below 1 is raised to 1 so that every corner still has a nonzero ellipse box.
    addRoundedRect(path, inset, std::max(1.0f, static_cast<float>(arc)));
    Gdiplus::Pen pen(gdiplusColor(color), penWidth);
    graphics->DrawPath(&pen, &path);
}

void fillEllipseGdiplus(HDC hdc, float x, float y, float width, float height, COLORREF color)
{
    if (hdc == nullptr || !ensureGdiplus())
        return;
    SmoothGraphics graphics(hdc);
    Gdiplus::SolidBrush brush(gdiplusColor(color));
    graphics->FillEllipse(&brush, x, y, width, height);
}

void drawPolylineGdiplusF(HDC hdc, const float* xy, int count, float penWidth, COLORREF color)
{
    // xy holds count pairs of x then y, so 2*count floats are read; a single point draws no line.
    if (hdc == nullptr || xy == nullptr || count < 2 || !ensureGdiplus())
        return;
    std::vector<Gdiplus::PointF> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(xy[2 * i], xy[2 * i + 1]);
    SmoothGraphics graphics(hdc);
    Gdiplus::Pen pen(gdiplusColor(color), penWidth);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    graphics->DrawLines(&pen, points.data(), count);
}

void drawPolylineGdiplus(HDC hdc, const POINT* points, int count, float penWidth, COLORREF color)
{
    // Checked here too because the points are read before drawPolylineGdiplusF gets a chance to
    // refuse them.
    if (points == nullptr || count < 2)
        return;
    std::vector<float> xy;
    for (int i = 0; i < count; ++i) {
        xy.push_back(static_cast<float>(points[i].x));
        xy.push_back(static_cast<float>(points[i].y));
    }
    drawPolylineGdiplusF(hdc, xy.data(), count, penWidth, color);
}
