#pragma once

#include "base/string/String.h"

#include <windows.h>

struct AppUpdateState;

// The Updates page's status line for the update state, with the page's
// automatic-check box ticked or not.
String updateStatusText(const AppUpdateState& state, bool autoChecks);

// The page shows the status again each second while it is open.
inline constexpr UINT_PTR kUpdateStatusTimer = 1;
inline constexpr UINT kUpdateStatusPeriodMs = 1000;
