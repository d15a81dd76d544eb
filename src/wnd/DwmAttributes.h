#pragma once

// Window attributes of newer DWM versions that MinGW's dwmapi.h does not
// name. The values are the platform's documented ones.
enum DwmWindowAttribute : unsigned
{
    kDwmwaCloak = 13,
    kDwmwaUseHostBackdropBrush = 17,
    kDwmwaUseImmersiveDarkMode = 20,
    kDwmwaWindowCornerPreference = 33,
    kDwmwaBorderColor = 34,
    kDwmwaSystemBackdropType = 38,
};

// Values of the corner preference and the system backdrop type.
enum DwmCornerPreference : unsigned
{
    kDwmCornerDoNotRound = 1,
    kDwmCornerRound = 2,
    kDwmCornerRoundSmall = 3,
};

inline constexpr unsigned kDwmSystemBackdropNone = 1;
