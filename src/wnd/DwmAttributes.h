#pragma once

// Window attributes of newer DWM versions that MinGW's dwmapi.h does not
// name. The values are the platform's documented ones.
enum DwmWindowAttribute : unsigned
{
    kDwmwaUseHostBackdropBrush = 17,
    kDwmwaUseImmersiveDarkMode = 20,
    kDwmwaWindowCornerPreference = 33,
    kDwmwaBorderColor = 34,
    kDwmwaSystemBackdropType = 38,
};
