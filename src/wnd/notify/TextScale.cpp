#include "wnd/notify/TextScale.h"

#include "base/ScopedHandles.h"

namespace {

constexpr int kSmallestTextScale = 100;
constexpr int kLargestTextScale = 225;

}

int clampTextScalePercent(unsigned long percent)
{
    if (percent < kSmallestTextScale)
        return kSmallestTextScale;
    if (percent > kLargestTextScale)
        return kLargestTextScale;
    return static_cast<int>(percent);
}

int readTextScalePercent()
{
    ScopedRegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", 0, KEY_QUERY_VALUE, key.receive()) !=
        ERROR_SUCCESS)
        return kSmallestTextScale;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExW(key.get(), L"TextScaleFactor", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return kSmallestTextScale;
    return clampTextScalePercent(value);
}
