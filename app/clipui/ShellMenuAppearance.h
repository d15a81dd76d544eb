#pragma once

#include "wnd/menu/MenuAppearance.h"

// The look of the shell's menus (theme mode, colour variant, compact or
// spacious) is decided from the theme above this layer; start-up installs
// the source. Without one the menus take the default look.
using ShellMenuAppearanceSource = MenuAppearance (*)();
void setShellMenuAppearanceSource(ShellMenuAppearanceSource source);
MenuAppearance shellMenuAppearance();
