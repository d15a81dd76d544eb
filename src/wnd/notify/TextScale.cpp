/*
 * Reads the user's text scaling percentage from the registry and clamps it, falling back to the
 * smallest value when it can't be read.
 */
#include "wnd/notify/TextScale.h"

#include "base/UserRegistryDword.h"

namespace {

constexpr int kSmallestTextScale = 100;
constexpr int kLargestTextScale = 225;

}

int clampTextScalePercent(unsigned long percent)
{
    // Example: 0 gives 100, 250 gives 225, and 150 stays 150.
    if (percent < kSmallestTextScale)
        return kSmallestTextScale;
    if (percent > kLargestTextScale)
        return kLargestTextScale;
    return static_cast<int>(percent);
}

int readTextScalePercent()
{
    DWORD value = 0;
    if (!readUserRegistryDword(L"Software\\Microsoft\\Accessibility", L"TextScaleFactor", &value))
        return kSmallestTextScale;
    return clampTextScalePercent(value);
}
