/*
 * Keeps the two painting flags as file-level globals. Each setter returns the old value through
 * std::exchange, so a caller can put it back.
 */
#include "wnd/theme/PaintState.h"

#include "wnd/theme/ThemeResolution.h"

#include <utility>

namespace {

int g_currentPopupVariant = kVariantLight;
bool g_alphaPaintMode = false;

}

int setCurrentPopupVariant(int variant)
{
    return std::exchange(g_currentPopupVariant, normalizedVariant(variant));
}

int currentPopupVariant()
{
    return g_currentPopupVariant;
}

bool setAlphaPaintMode(bool on)
{
    return std::exchange(g_alphaPaintMode, on);
}

bool isAlphaPaintMode()
{
    return g_alphaPaintMode;
}
