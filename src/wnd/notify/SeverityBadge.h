#pragma once

#include <cstdint>

#include <windows.h>

// The popup's icon with its severity badge over the lower right corner,
// drawn at four times the size and reduced, so that GDI's hard edges come out
// smooth.
struct BadgedIcon
{
    // The program icon and the icon that stands in for a drawn badge
    // (severities 4 and 5; null for the others).
    HICON icon = nullptr;
    HICON overlay = nullptr;
    uint32_t severity = 0;
    COLORREF background = 0;
    bool highContrast = false;
};

// Paints into target at (x, y) a square of areaSize whose top left
// iconSize square is the icon; the badge reaches past it.
void paintBadgedIcon(HDC target, int x, int y, int areaSize, int iconSize, const BadgedIcon& icon);

// The badge's centre and diameter on an icon of the given size, from its top
// left.
double badgeCentre(int iconSize);
double badgeDiameter(int iconSize);
