#pragma once

// The text size the user chose in the accessibility settings, as a
// percentage: HKCU "Software\Microsoft\Accessibility" value
// "TextScaleFactor", 100 when absent or not a number, clamped to 100..225.
int readTextScalePercent();

int clampTextScalePercent(unsigned long percent);
