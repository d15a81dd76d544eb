#pragma once

#include "base/string/String.h"

#include <windows.h>

// The displays the notification popups can go to, named by their device
// interface name (stable across restarts, unlike the monitor handle).

// The device interface name of the display of a monitor; empty when it has
// none.
String displayInterfaceName(HMONITOR monitor);

// Fills the configuration dialog's display combo box: row 0 "Primary monitor
// (follow)" (the empty name), then one row per display that has a name, at
// most 16 rows; the row of the stored name is selected, else row 0.
void fillMonitorCombo(HWND combo, const char* storedName);
// The stored name of a row of the last fill; empty outside its rows.
String monitorChoiceName(int row);
