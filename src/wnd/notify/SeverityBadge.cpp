/*
 * Draws the popup icon with a severity badge. The badge is a ringed circle holding a cross or an
 * "i", a ringed triangle holding a "!", or, for two severities, a supplied overlay icon.
 * paintBadgedIcon renders at kSupersample times the size into an off-screen surface filled with
 * the background, draws the icon and then the badge over it, and shrinks the result onto the
 * target with halftone stretching. Each badge shape is first drawn in the background colour and
 * then smaller in its fill colour, so a background-coloured ring separates it from the icon
 * beneath.
 */
#include "wnd/notify/SeverityBadge.h"

#include "base/ScopedHandles.h"
#include "wnd/DibSurface.h"
#include "wnd/notify/NotificationKinds.h"
#include "wnd/notify/NotificationPalette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSupersample = 4;

struct BadgeFrame
{
    double cx;
    double cy;
    double diameter;
    double ring;
};

int px(double value)
{
    // Rounds to the nearest pixel; every coordinate of the badge shapes passes through here.
    return static_cast<int>(std::lround(value));
}

void fillEllipse(HDC dc, double cx, double cy, double diameter, COLORREF color)
{
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    ScopedSelectObject selectBrush(dc, brush.get());
    ScopedSelectObject selectPen(dc, GetStockObject(NULL_PEN));
    const double r = diameter / 2;
    Ellipse(dc, px(cx - r), px(cy - r), px(cx + r), px(cy + r));
}

// The warning triangle: apex above the centre, base one diameter lower,
// scaled about its centroid.
void fillTriangle(HDC dc, const BadgeFrame& f, double scale, COLORREF color)
{
    // A triangle's centroid lies two thirds of its height below the apex. With a height of one
    // diameter, the base therefore ends one third of a diameter below the centroid.
    const double centroidY = f.cy + 0.10 * f.diameter;
    const double apexY = centroidY - 2.0 / 3.0 * f.diameter;
    const double baseY = apexY + f.diameter;
    const double halfWidth = 0.56 * f.diameter;
    auto at = [&](double x, double y) {
        // Scaling about the centroid keeps the smaller inner triangle centred in the outer one,
        // leaving an even border.
        return POINT{px(f.cx + (x - f.cx) * scale), px(centroidY + (y - centroidY) * scale)};
    };
    const POINT points[3] = {at(f.cx, apexY), at(f.cx + halfWidth, baseY), at(f.cx - halfWidth, baseY)};
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    ScopedSelectObject selectBrush(dc, brush.get());
    ScopedSelectObject selectPen(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, 3);
}

// "i" or "!" centred on (cx, cy) by the outline of the glyph itself, so that
// the mark sits in the middle whatever the font's ascent and descent.
void drawMark(HDC dc, wchar_t mark, double cx, double cy, double height, COLORREF color)
{
    // A negative height asks for the character height rather than the cell height.
    ScopedGdiObject<HFONT> font(CreateFontW(-px(height), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                            DEFAULT_PITCH, L"Segoe UI"));
    ScopedSelectObject selectFont(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    GLYPHMETRICS metrics = {};
    // GGO_METRICS still takes a transform even though no outline is returned; this is the identity
    // matrix.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (GetGlyphOutlineW(dc, mark, GGO_METRICS, &metrics, 0, nullptr, &identity) != GDI_ERROR &&
        metrics.gmBlackBoxX > 0 && metrics.gmBlackBoxY > 0) {
        const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
        // gmptGlyphOrigin.y is the top of the black box above the baseline, so this baseline puts
        // the middle of the box on cy. x centres the box horizontally in the same way.
        const double x = cx - metrics.gmptGlyphOrigin.x - metrics.gmBlackBoxX / 2.0;
        const double baseline = cy + metrics.gmptGlyphOrigin.y - metrics.gmBlackBoxY / 2.0;
        TextOutW(dc, px(x), px(baseline), &mark, 1);
        SetTextAlign(dc, align);
        return;
    }
    // If the glyph metrics fail or the glyph has no ink, the mark is centred by its text cell
    // instead, in a box twice the height on each side.
    RECT box = {px(cx - height), px(cy - height), px(cx + height), px(cy + height)};
    DrawTextW(dc, &mark, 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void drawCross(HDC dc, const BadgeFrame& f, COLORREF color)
{
    LOGBRUSH brush = {BS_SOLID, color, 0};
    // Stroke width is a ninth of the diameter, at least 2. A 92.16-pixel badge gets 10 after
    // truncation.
    const DWORD width = static_cast<DWORD>(std::max(2.0, f.diameter / 9));
    ScopedGdiObject<HPEN> pen(
        ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, width, &brush, 0, nullptr));
    ScopedSelectObject selectPen(dc, pen.get());
    const double reach = 0.17 * f.diameter;
    MoveToEx(dc, px(f.cx - reach), px(f.cy - reach), nullptr);
    LineTo(dc, px(f.cx + reach), px(f.cy + reach));
    MoveToEx(dc, px(f.cx + reach), px(f.cy - reach), nullptr);
    LineTo(dc, px(f.cx - reach), px(f.cy + reach));
}

void drawBadge(HDC dc, const BadgeFrame& f, const BadgedIcon& icon)
{
    // These two severities draw the overlay icon in the badge's square. Without an overlay they
    // fall through to the drawn circle.
    if ((icon.severity == kSeverityIconBadge4 || icon.severity == kSeverityIconBadge5) && icon.overlay != nullptr) {
        const int d = px(f.diameter);
        DrawIconEx(dc, px(f.cx - f.diameter / 2), px(f.cy - f.diameter / 2), icon.overlay, d, d, 0, nullptr,
                   DI_NORMAL);
        return;
    }
    const BadgeColors colors = severityBadgeColors(icon.severity, icon.highContrast);
    if (icon.severity == kSeverityWarning || icon.severity == kSeveritySevereWarning) {
        fillTriangle(dc, f, 1.0, icon.background);
        // The inner triangle is scaled down by three ring widths, leaving the background-coloured
        // border around it.
        fillTriangle(dc, f, (f.diameter - 3 * f.ring) / f.diameter, colors.fill);
        drawMark(dc, L'!', f.cx, f.cy + 0.10 * f.diameter, 0.38 * f.diameter + 4, colors.mark);
        return;
    }
    fillEllipse(dc, f.cx, f.cy, f.diameter, icon.background);
    // The ring comes off both sides, so the coloured disc is 2 * ring narrower than the outer one.
    fillEllipse(dc, f.cx, f.cy, f.diameter - 2 * f.ring, colors.fill);
    if (icon.severity == kSeverityError)
        drawCross(dc, f, colors.mark);
    else
        drawMark(dc, L'i', f.cx, f.cy, 0.46 * f.diameter, colors.mark);
}

}

double badgeCentre(int iconSize)
{
    // For a 32-pixel icon the centre is at 26.24 and the diameter 23.04, so the badge reaches
    // 37.76, inside the 44-pixel badge area.
    return 0.82 * iconSize;
}

double badgeDiameter(int iconSize)
{
    return 0.72 * iconSize;
}

void paintBadgedIcon(HDC target, int x, int y, int areaSize, int iconSize, const BadgedIcon& icon)
{
    const int big = areaSize * kSupersample;
    const int bigIcon = iconSize * kSupersample;
    DibSurface canvas;
    if (!canvas.create(target, big, big))
        return;
    HDC dc = canvas.dc();
    ScopedGdiObject<HBRUSH> background(CreateSolidBrush(icon.background));
    const RECT all = {0, 0, big, big};
    FillRect(dc, &all, background.get());
    if (icon.icon != nullptr)
        DrawIconEx(dc, 0, 0, icon.icon, bigIcon, bigIcon, 0, nullptr, DI_NORMAL);

    BadgeFrame frame;
    frame.cx = frame.cy = badgeCentre(bigIcon);
    frame.diameter = badgeDiameter(bigIcon);
    // The ring is at least 3 pixels at the large size. A 128-pixel icon gives a 92.16 diameter and
    // a ring of about 8.29.
    frame.ring = std::max(3.0, 0.09 * frame.diameter);
    drawBadge(dc, frame, icon);

    // HALFTONE averages each block of source pixels. The brush origin has to be set after choosing
    // this mode, and both the origin and the mode are restored afterwards.
    const int mode = SetStretchBltMode(target, HALFTONE);
    POINT origin;
    SetBrushOrgEx(target, 0, 0, &origin);
    StretchBlt(target, x, y, areaSize, areaSize, dc, 0, 0, big, big, SRCCOPY);
    SetBrushOrgEx(target, origin.x, origin.y, nullptr);
    SetStretchBltMode(target, mode);
}
