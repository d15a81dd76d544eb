#pragma once

#include "clipui/MessageBoxSink.h"
#include "clipui/ShellCaptureServices.h"
#include "clipui/notices/NoticeTimers.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <map>
#include <string>
#include <vector>

class ClipboardUI;

// The timers the notices set, by id, without running them: the delay of a
// running timer, absent when killed.
class RecordingNoticeTimers : public NoticeTimerSink
{
public:
    void set(UINT_PTR id, UINT delayMs) override { running[id] = delayMs; }
    void kill(UINT_PTR id) override { running.erase(id); }
    // The delay, or -1 while the timer does not run.
    int delay(UINT_PTR id) const
    {
        const auto found = running.find(id);
        return found != running.end() ? static_cast<int>(found->second) : -1;
    }

    std::map<UINT_PTR, UINT> running;
};

class RecordingMessageBoxes : public MessageBoxSink
{
public:
    int show(HWND, const char* text, const char* caption, unsigned style) override
    {
        boxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", style});
        return IDOK;
    }

    struct Box
    {
        std::string text;
        std::string caption;
        unsigned style;
    };
    std::vector<Box> boxes;
};

// One call to the notification area, as the tray made it.
struct TrayCall
{
    DWORD message = 0;
    UINT flags = 0;
    HICON icon = nullptr;
    std::wstring tip;
    UINT version = 0;
};
std::vector<TrayCall>& trayCalls();
// The notification area the tests install: records the call and takes it.
BOOL recordTrayCall(DWORD message, NOTIFYICONDATAW* data);

// A portable program in a scratch folder with its main window, the shell's
// capture services, recorded timers, message boxes and tray calls, and a
// quiet time the test switches; ClipboardUI when the test starts it. The
// notice state goes back to its start after each test.
class ShellNoticeTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the settings file's main section (after the routing keys).
    void writeSettings(const std::string& lines);
    void startUi();
    void stopUi();
    void pump();

public:
    // The user's quiet time as the notices see it.
    static bool s_quiet;

protected:
    ScratchFolder scratch;
    RecordingNoticeTimers timers;
    RecordingMessageBoxes messageBoxes;
    ShellCaptureServices services;
    ClipboardUI* ui = nullptr;

private:
    MessageBoxSink* m_previousBoxes = nullptr;
    CaptureServices* m_previousServices = nullptr;
};

// The text of a live notification, empty when there is none.
std::string liveNoticeText(uint32_t id);
std::string liveNoticeTitle(uint32_t id);
// A key of the main section as the settings file holds it; "<absent>"
// when it is not there.
std::string storedSetting(const char* key);
