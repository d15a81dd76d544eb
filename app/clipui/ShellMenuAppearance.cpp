#include "clipui/ShellMenuAppearance.h"

namespace {

ShellMenuAppearanceSource g_shellMenuAppearanceSource = nullptr;

}

void setShellMenuAppearanceSource(ShellMenuAppearanceSource source)
{
    g_shellMenuAppearanceSource = source;
}

MenuAppearance shellMenuAppearance()
{
    return g_shellMenuAppearanceSource != nullptr ? g_shellMenuAppearanceSource() : MenuAppearance();
}
