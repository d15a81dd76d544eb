#pragma once

#include <windows.h>

// Applies the setting "hidefromcapture" to a window: excluded from screen
// capture while it is on (shown black where Windows cannot exclude it),
// captured as usual while it is off. False when Windows refused.
bool applyHideFromCapture(HWND window);

// The display affinity call, which tests replace to see what is asked;
// null puts SetWindowDisplayAffinity back.
using DisplayAffinitySetter = BOOL (*)(HWND window, DWORD affinity);
void setDisplayAffinitySetter(DisplayAffinitySetter setter);
