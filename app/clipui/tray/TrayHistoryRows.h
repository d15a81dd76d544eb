#pragma once

#include <cstdint>

class MenuModel;

// Commands of the history rows: 2048 plus the entry's index.
inline constexpr uint32_t kFirstHistoryCommand = 2048;
inline constexpr uint32_t kLastHistoryCommand = 3071;

// The one place the tray's menus get their history rows from: the left
// click's menu (traySubmenu false) and the tray menu's "Clipboard &History"
// submenu (traySubmenu true). Rows carry the command 2048 plus the entry's
// index.
void fillTrayHistoryRows(MenuModel& model, bool traySubmenu);
