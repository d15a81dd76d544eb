/*
 * Chooses the corner and work area for notification popups, finding the configured display by its
 * device interface name, and fills the settings combo box of displays. fillMonitorCombo and
 * addMonitorRow store each row's name in a file-level array that monitorChoiceName reads back, so
 * a row index from the combo means something only until the next fill. When the stored name
 * matches no display, noticePlacement falls back to the primary monitor and then to the system
 * work area.
 */
#include "clipui/notices/NoticePlacement.h"

#include "base/string/EncodedStr.h"
#include "clipui/MainSettings.h"
#include "clipui/notices/Notices.h"

#include <cstring>

namespace {

// The 16 rows include row 0.
constexpr int kMaxMonitorRows = 16;

String g_monitorChoices[kMaxMonitorRows];
int g_monitorChoiceCount = 0;

struct MonitorSearch
{
    const char* name = nullptr;
    HMONITOR found = nullptr;
};

// Returning FALSE stops the enumeration at the first match, so if two displays have the same name,
// the first one enumerated wins.
BOOL CALLBACK findNamedMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto* search = reinterpret_cast<MonitorSearch*>(data);
    if (displayInterfaceName(monitor).equals(search->name)) {
        search->found = monitor;
        return FALSE;
    }
    return TRUE;
}

HMONITOR monitorNamed(const char* name)
{
    // The empty name stands for row 0, which follows the primary monitor, so it is not searched
    // for.
    if (name == nullptr || *name == '\0')
        return nullptr;
    MonitorSearch search;
    search.name = name;
    EnumDisplayMonitors(nullptr, nullptr, findNamedMonitor, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct ComboFill
{
    HWND combo = nullptr;
    const char* storedName = nullptr;
    int selected = 0;
};

void addComboRow(HWND combo, const char* label)
{
    const EncodedStr wide(label);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.wideOrDefault(L"")));
}

BOOL CALLBACK addMonitorRow(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto* fill = reinterpret_cast<ComboFill*>(data);
    // Enumeration stops once 16 rows exist. Because g_monitorChoiceCount starts at 1 for row 0, at
    // most 15 displays are listed.
    if (g_monitorChoiceCount >= kMaxMonitorRows)
        return FALSE;
    String name = displayInterfaceName(monitor);
    // Displays without an interface name get no row, so the numbers in the labels count only named
    // displays; "Display 1" is the first named one.
    if (name.isEmpty())
        return TRUE;
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    const int row = g_monitorChoiceCount;
    const String label = StringPrintf("Display %d - %dx%d%s", row, static_cast<int>(info.rcMonitor.right - info.rcMonitor.left),
                                      static_cast<int>(info.rcMonitor.bottom - info.rcMonitor.top),
                                      (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? " (primary)" : "");
    addComboRow(fill->combo, label.getValue());
    // A match sets the selection, but enumeration goes on to fill the remaining rows. Without any
    // match the selection stays at row 0.
    if (fill->storedName != nullptr && name.equals(fill->storedName))
        fill->selected = row;
    g_monitorChoices[g_monitorChoiceCount++] = name;
    return TRUE;
}

}

String displayInterfaceName(HMONITOR monitor)
{
    MONITORINFOEXA info = {};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || GetMonitorInfoA(monitor, &info) == FALSE)
        return String();
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof(device);
    // With EDD_GET_DEVICE_INTERFACE_NAME, DeviceID receives the device interface name rather than
    // the adapter's id.
    if (EnumDisplayDevicesA(info.szDevice, 0, &device, EDD_GET_DEVICE_INTERFACE_NAME) == FALSE)
        return String();
    return String(device.DeviceID);
}

void noticePlacement(RECT* workArea, int* corner)
{
    if (corner != nullptr)
        *corner = g_settings.notif_corner >= 0 && g_settings.notif_corner <= 3 ? g_settings.notif_corner : 0;
    if (workArea == nullptr)
        return;
    HMONITOR monitor = monitorNamed(g_settings.notif_monitor.getValue());
    // The primary monitor's top-left corner is at (0,0), and MONITOR_DEFAULTTOPRIMARY covers the
    // case where the point is on no monitor.
    if (monitor == nullptr)
        monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // rcWork leaves out the taskbar. SPI_GETWORKAREA is used only when no monitor info can be
    // read.
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info) != FALSE)
        *workArea = info.rcWork;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, workArea, 0);
}

void relayoutNotifications()
{
    if (g_notificationManager != nullptr)
        g_notificationManager->layout();
}

void fillMonitorCombo(HWND combo, const char* storedName)
{
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // Clearing the names leaves row 0 with the empty name, which is what monitorChoiceName returns
    // for "Primary monitor (follow)".
    for (String& name : g_monitorChoices)
        name = String();
    g_monitorChoiceCount = 1;
    addComboRow(combo, "Primary monitor (follow)");
    ComboFill fill;
    fill.combo = combo;
    fill.storedName = storedName;
    EnumDisplayMonitors(nullptr, nullptr, addMonitorRow, reinterpret_cast<LPARAM>(&fill));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(fill.selected), 0);
}

String monitorChoiceName(int row)
{
    if (row < 0 || row >= g_monitorChoiceCount)
        return String();
    return g_monitorChoices[row];
}
