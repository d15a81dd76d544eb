#pragma once

#include <windows.h>

class MenuItem;

// Painting of menu items in the look in force (MenuAppearance.h), at any
// dpi, into an opaque bitmap or, in the alpha-paint mode, a translucent
// menu's 32-bit surface. Hosts of owner-drawn items use the same helpers so
// that their rows match the menu's own.

// What painting needs of an item.
struct DecodedMenuItem
{
    const char* text = "";
    bool checked = false;
    bool radio = false;
    bool disabled = false;
    bool isDefault = false;
    bool separator = false;
    bool hasSubmenu = false;
};

DecodedMenuItem decodeMenuItem(const MenuItem& item);

// One text item or separator.
void drawMenuItem(HDC hdc, const RECT* rect, const DecodedMenuItem& item, bool hot, int dpi);
// An item's background (never disabled); content receives the text
// rectangle of a text item.
void drawMenuItemBackground(HDC hdc, const RECT* item, bool hot, RECT* content, int dpi);
// The check mark, or the bullet of a radio item, in the item's check column.
void drawMenuCheckGlyph(HDC hdc, const RECT* item, bool radio, bool disabled, bool hot, int dpi);

enum MenuTextFlag : unsigned
{
    kMenuTextRight = 1,
    kMenuTextCentre = 2,
    kMenuTextHidePrefix = 4,
    kMenuTextEllipsis = 8,
};
// One line of UTF-8 text, vertically centred, in the menu font unless the
// DC holds a TrueType font already.
void drawMenuItemText(HDC hdc, const char* text, const RECT* rect, unsigned flags, COLORREF color, int dpi);

// The arrow of a scroll band, pointing up or down.
void drawScrollArrow(HDC hdc, const RECT* band, bool up, bool enabled, int dpi);
