#pragma once

#include <windows.h>

#include <cstdint>

// The colours of the four looks in light and dark, and the menu border.

// The themed look's dark colours.
namespace DarkMenuColor {
inline constexpr COLORREF kBackground = 0x2B2B2B;
inline constexpr COLORREF kHotItem = 0x414141;
inline constexpr COLORREF kText = 0xE8E8E8;
inline constexpr COLORREF kDisabledText = 0x808080;
inline constexpr COLORREF kSeparator = 0x454545;
inline constexpr COLORREF kBorder = 0x3C3C3C;
}

// A system colour, from the fixed classic palette while mode 3 is in force.
COLORREF menuSysColor(int index);
COLORREF menuSysColorForMode(int index, uint32_t mode);
// The preview's palette: 0 background, 1 text, 2 disabled text, 3 border,
// 4 rule; anything else the background.
COLORREF menuPaletteColor(int index);
COLORREF previewRuleColor(int variant);

COLORREF menuTextColor(HDC hdc, bool hot, bool disabled);
COLORREF menuBackgroundColor(HDC hdc, uint32_t mode, uint32_t variant, int dpi);
COLORREF currentMenuBackgroundColor(HDC hdc);

// The frame of a menu (or of the entry preview, which rounds less).
void drawMenuBorder(HDC hdc, const RECT* rect, uint32_t mode, uint32_t variant, int dpi, bool isPreview);

// FillRect with a solid colour.
void fillSolidRect(HDC hdc, const RECT& rect, COLORREF color);
