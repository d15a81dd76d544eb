/*
 * Implements the notice test fixture. SetUp sets up a portable program in a scratch folder and
 * resets the main settings. It installs recording sinks for message boxes, capture services,
 * timers, quiet time and tray calls, writes the settings files and creates the main window.
 * TearDown stops the UI and destroys the window, restores the saved sinks and resets every notice
 * global, so no state carries into the next test. Free helpers read live notification text and
 * stored settings.
 */
#include "NoticeTestSupport.h"

#include "api/application/api_application.h"
#include "clipmon/CaptureSettings.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/notices/QuietTime.h"
#include "clipui/tray/TrayIcon.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/HotkeySettings.h"

// Read through testQuietTime, which SetUp installs as the quiet-time query.
bool ShellNoticeTest::s_quiet = false;

// Copies each field the tests check into trayCalls and returns TRUE, so the tray treats every call
// as a success.
BOOL recordTrayCall(DWORD message, NOTIFYICONDATAW* data)
{
    TrayCall call;
    call.message = message;
    call.flags = data->uFlags;
    call.icon = data->hIcon;
    call.tip = data->szTip;
    call.version = data->uVersion;
    trayCalls().push_back(call);
    return TRUE;
}

namespace {

bool testQuietTime()
{
    return ShellNoticeTest::s_quiet;
}

}

// A function-local static is built on first use, and SetUp clears it per test.
std::vector<TrayCall>& trayCalls()
{
    static std::vector<TrayCall> calls;
    return calls;
}

void ShellNoticeTest::SetUp()
{
    g_portable = 1;
    g_baseFolder = scratch.path().c_str();
    g_multiuser = 1;
    g_settings = MainSettings();
    // The canonical path is set before writeSettings and window creation read the settings.
    setCanonicalConfigPath(getSettingsFilePath(-1));
    // The previous sinks are kept so TearDown can put them back.
    m_previousBoxes = setMessageBoxSink(&messageBoxes);
    m_previousServices = setCaptureServices(&services);
    setNoticeTimerSink(&timers);
    setQuietTimeQuery(testQuietTime);
    setShellNotifyIconCall(recordTrayCall);
    trayCalls().clear();
    s_quiet = false;
    writeSettings("");
    ASSERT_NE(createMainWindow(), nullptr);
}

void ShellNoticeTest::TearDown()
{
    // The UI is stopped before its window is destroyed.
    stopUi();
    DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
    UnregisterClassA(QUIBO_CLASS, KORRIN_API_APP->instanceHandle());
    shutdownHotkeys(hotkeyList());
    freeHotkeySettings();
    g_noticeRaised = 0;
    g_conflictText = "";
    g_conflictRaisedByDialog = false;
    g_quietWaiting = false;
    g_noticeDialogDepth = 0;
    g_sensitiveDialogOpen = false;
    g_sensitivePresent = false;
    // Resetting the counter makes each test's first notification take kFirstNotificationId.
    g_nextNotificationId = kFirstNotificationId;
    setShellNotifyIconCall(nullptr);
    setQuietTimeQuery(nullptr);
    setNoticeTimerSink(nullptr);
    setCaptureServices(m_previousServices);
    setMessageBoxSink(m_previousBoxes);
    setCanonicalConfigPath(nullptr);
    captureSettings() = CaptureSettings();
    g_settings = MainSettings();
    g_menuDepth = 0;
    g_multiuser = 1;
    g_portable = 0;
    g_baseFolder = nullptr;
}

void ShellNoticeTest::writeSettings(const std::string& lines)
{
    // File 0 holds only the routing keys; the main section goes to file 1, with the test's lines
    // after its fixed keys.
    ASSERT_TRUE(writeTestFile(getSettingsFilePath(0), "[quibo]\r\nmultiuser=2\r\n"));
    ASSERT_TRUE(writeTestFile(getSettingsFilePath(1),
                              "[quibo]\r\nuse_plugin_sections=1\r\nhotkeys_v2_migration=1\r\n" + lines));
}

void ShellNoticeTest::startUi()
{
    ui = new ClipboardUI();
}

void ShellNoticeTest::stopUi()
{
    delete ui;
    ui = nullptr;
}

void ShellNoticeTest::pump()
{
    MSG message;
    // Dispatches every pending message for any window and returns once the queue is empty, without
    // waiting.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

std::string liveNoticeText(uint32_t id)
{
    NotificationRecord* record = g_notificationManager != nullptr ? g_notificationManager->find(id) : nullptr;
    // A closed record reads as empty, like a missing one.
    return record != nullptr && !record->closed ? record->text.getValueSafe() : "";
}

std::string liveNoticeTitle(uint32_t id)
{
    NotificationRecord* record = g_notificationManager != nullptr ? g_notificationManager->find(id) : nullptr;
    return record != nullptr && !record->closed ? record->title.getValueSafe() : "";
}

std::string storedSetting(const char* key)
{
    char value[256] = {};
    // "<absent>" is the default GetPrivateProfileStringA returns when the key is missing. Values
    // are cut to 255 characters.
    GetPrivateProfileStringA("quibo", key, "<absent>", value, sizeof(value), getSettingsFilePath(1));
    return value;
}
