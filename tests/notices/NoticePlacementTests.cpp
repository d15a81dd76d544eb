#include "NoticeTestSupport.h"

#include "clipui/MainSettings.h"
#include "clipui/notices/NoticePlacement.h"
#include "clipui/notices/Notices.h"

#include <string>

namespace {

class NoticePlacement : public ShellNoticeTest
{
};

HMONITOR primaryMonitor()
{
    return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

RECT workAreaOf(HMONITOR monitor)
{
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(monitor, &info);
    return info.rcWork;
}

std::wstring comboRow(HWND combo, int row)
{
    wchar_t text[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

} // namespace

TEST_F(NoticePlacement, TheCornerIsTheSettingFromZeroToThreeElseBottomRight)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {99, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        g_settings.notif_corner = c.first;
        RECT area = {};
        int corner = -7;
        noticePlacement(&area, &corner);
        EXPECT_EQ(corner, c.second);
        const RECT expected = workAreaOf(primaryMonitor());
        EXPECT_TRUE(EqualRect(&area, &expected)) << area.right << "x" << area.bottom;
    }
}

TEST_F(NoticePlacement, AStoredDisplayNameChoosesThatDisplayElseThePrimaryOne)
{
    const String name = displayInterfaceName(primaryMonitor());
    ASSERT_FALSE(name.isEmpty());
    for (const char* stored : {name.getValue(), "\\\\?\\DISPLAY#Gone#1&2&3#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}", ""}) {
        SCOPED_TRACE(stored);
        g_settings.notif_monitor = stored;
        RECT area = {};
        int corner = 0;
        noticePlacement(&area, &corner);
        const RECT expected = workAreaOf(primaryMonitor());
        EXPECT_TRUE(EqualRect(&area, &expected));
    }
}

TEST_F(NoticePlacement, TheMonitorComboListsEveryNamedDisplayAndSelectsTheStoredOne)
{
    HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    const String name = displayInterfaceName(primaryMonitor());
    const RECT bounds = [] {
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(primaryMonitor(), &info);
        return info.rcMonitor;
    }();
    const std::wstring primaryRow = L"Display 1 - " + std::to_wstring(bounds.right - bounds.left) + L"x" +
                                    std::to_wstring(bounds.bottom - bounds.top) + L" (primary)";

    fillMonitorCombo(combo, "");
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), GetSystemMetrics(SM_CMONITORS) + 1);
    EXPECT_EQ(comboRow(combo, 0), L"Primary monitor (follow)");
    EXPECT_EQ(comboRow(combo, 1), primaryRow);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(monitorChoiceName(0).isEmpty());
    EXPECT_STREQ(monitorChoiceName(1).getValue(), name.getValue());
    EXPECT_TRUE(monitorChoiceName(17).isEmpty());
    EXPECT_TRUE(monitorChoiceName(-1).isEmpty());

    fillMonitorCombo(combo, name.getValue());
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), GetSystemMetrics(SM_CMONITORS) + 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    DestroyWindow(combo);
}
