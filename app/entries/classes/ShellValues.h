#pragma once

// Values of the shell that the entry model reads: four settings of the main
// section (with their compiled-in defaults), which the shell's settings load
// writes, and whether this start copied settings from an older location.
struct ShellValues
{
    int menuWidth = 45;          // "menuwidth": label width in characters
    int useGfxMenu = 0;          // "usegfxmenu": picture rows in the menu
    int menuWidthGfx = 512;      // "menuwidthgfx": largest picture width
    int menuHeightGfx = 64;      // "menuheightgfx": largest picture height
    int legacySettingsCopied = 0;
};

ShellValues& shellValues();
