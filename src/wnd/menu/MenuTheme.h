#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <cstdint>

// The "Menu" class of the visual-styles API, opened for one drawing step.

enum MenuThemePart : int
{
    kMenuPartBackground = 9,
    kMenuPartBorders = 10,
    kMenuPartCheck = 11,
    kMenuPartCheckBackground = 12,
    kMenuPartGutter = 13,
    kMenuPartItem = 14,
    kMenuPartSeparator = 15,
    kMenuPartSubmenu = 16,
    kMenuPartFocusableItem = 27,
};

enum MenuCheckState : int
{
    kCheckMark = 1,
    kCheckMarkDisabled = 2,
    kCheckBullet = 3,
    kCheckBulletDisabled = 4,
};

// 1 normal, 2 hot, 3 disabled, 4 disabled hot.
inline int menuItemState(bool hot, bool disabled)
{
    return 1 + (hot ? 1 : 0) + (disabled ? 2 : 0);
}

enum MenuSubmenuState : int
{
    kSubmenuNormal = 1,
    kSubmenuDisabled = 2,
};

class MenuTheme
{
public:
    // Nothing opens in the classic modes. The window is hdc's, else the
    // menu theme window; a dpi above 0 opens the theme for that dpi when the
    // system can.
    MenuTheme(HDC hdc, int dpi, uint32_t mode);
    // The current mode.
    MenuTheme(HDC hdc, int dpi);
    ~MenuTheme();
    MenuTheme(const MenuTheme&) = delete;
    MenuTheme& operator=(const MenuTheme&) = delete;

    HTHEME get() const { return m_theme; }
    explicit operator bool() const { return m_theme != nullptr; }

    // TS_TRUE size; fallback when the theme has none.
    SIZE partSize(HDC hdc, int part, int state, SIZE fallback) const;
    // A margins property (content or sizing); zeros when the theme has none.
    MARGINS margins(HDC hdc, int part, int state, int property) const;
    bool hasPart(int part) const;
    // The item part: 14 in mode 1, else 27 when the theme defines it.
    int itemPart(uint32_t mode) const;
    // The border-size property of a part, at least 0.
    int borderSize(int part) const;

private:
    HTHEME m_theme = nullptr;
};
