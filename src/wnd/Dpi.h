#pragma once

#include <windows.h>

// Pixel sizes at any dpi. The per-dpi system functions are looked up by
// name once, with the plain ones (at the screen's dpi) as the fallback.

// value (given at 96 dpi) at dpi; a dpi below 1 counts as 96.
int scaleForDpi(int value, int dpi);
// GetSystemMetricsForDpi for a dpi above 0, else GetSystemMetrics.
int systemMetricForDpi(int index, int dpi);
// SystemParametersInfoForDpi for a dpi above 0; false when that is missing
// or fails (callers then take the plain call and scale themselves).
bool systemParametersForDpi(UINT action, UINT param, void* data, int dpi);
// LOGPIXELSY of the screen; 96 without a screen DC or a positive answer.
int screenDpi();
// The effective dpi of a monitor, else the screen's.
int monitorDpi(HMONITOR monitor);
