#pragma once

#include "api/TimerTestSupport.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/ClipboardWriter.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// Records what the capture asks of the shell and the plug-in host.
class RecordingCaptureServices : public CaptureServices
{
public:
    void setSensitiveContentPresent(bool present) override
    {
        sensitivePresent.push_back(present);
        if (captureDone != nullptr)
            SetEvent(captureDone);
    }
    void closeNotice(int noticeId) override { closedNotices.push_back(noticeId); }
    void showNotification(const char* title, const char* text, int severity) override
    {
        notices.push_back(std::string(title != nullptr ? title : "") + " / " + (text != nullptr ? text : "") + " / " +
                          std::to_string(severity));
    }
    void refreshTrayIcon() override { ++trayRefreshes; }
    void playSoundFile(const char* file) override { sounds.push_back(file != nullptr ? file : ""); }
    void stopSoundPlayback() override { ++soundStops; }
    HWND mainWindow() override { return nullptr; }
    HWND manageWindow() override { return manage; }
    bool menuOpen() override { return menu; }
    int messageBox(HWND, const char* text, const char*, unsigned) override
    {
        questions.push_back(text);
        return answer;
    }
    // The snapshots themselves are the built-in ones.
    HistorySnapshotData* newHistorySnapshotData(const std::vector<std::shared_ptr<ClipboardEntry>>& entries,
                                                const ContentRequest& request, uint64_t currentEntryId) override
    {
        return builtInCaptureServices().newHistorySnapshotData(entries, request, currentEntryId);
    }
    void deleteHistorySnapshotData(HistorySnapshotData* snapshot) override
    {
        builtInCaptureServices().deleteHistorySnapshotData(snapshot);
    }
    std::shared_ptr<ClipboardEntry> snapshotEntryRef(HistorySnapshotData* snapshot, ClipboardEntry* entry) override
    {
        return builtInCaptureServices().snapshotEntryRef(snapshot, entry);
    }
    bool beginCaptureFacetSession(ClipboardEntry*) override
    {
        ++sessionsOpened;
        return true;
    }
    void endCaptureFacetSession() override { ++sessionsClosed; }
    void saveHistorySilently() override { ++saves; }
    void sweepTransientFolder() override { ++sweeps; }

    // Every capture that opened the clipboard ends by telling the shell.
    std::vector<bool> sensitivePresent;
    // Set after each such call, for a writer on another thread.
    HANDLE captureDone = nullptr;
    std::vector<int> closedNotices;
    // "title / text / severity"
    std::vector<std::string> notices;
    int trayRefreshes = 0;
    std::vector<std::string> sounds;
    int soundStops = 0;
    HWND manage = nullptr;
    bool menu = false;
    std::vector<std::string> questions;
    int answer = IDOK;
    int sessionsOpened = 0;
    int sessionsClosed = 0;
    int saves = 0;
    int sweeps = 0;
};

// A ClipboardMonitor listening to the real clipboard, with recording
// services, default settings, a settings file in a scratch folder and the
// clipboard emptied before it starts. Another thread writes the clipboard.
class MonitorTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and starts the monitor (SetUp does it unless told not to).
    void startMonitor();

    // Writes the clipboard from the other thread and pumps until the monitor
    // has handled that change (its capture told the shell whether sensitive
    // content is present).
    uint32_t copy(const std::vector<ClipItem>& items);
    uint32_t copyText(const std::string& text) { return copy({textItem(text)}); }
    // Pumps until the monitor has told the shell about count more changes.
    bool waitForCaptures(size_t count, DWORD timeoutMs = 5000);

    std::string entryText(int index) const;
    std::vector<std::string> texts() const;

    // Pumps the message loop for ms milliseconds.
    void pump(DWORD ms) { pumpFor(ms); }

    bool m_startInSetUp = true;
    ScratchFolder m_folder;
    RecordingCaptureServices m_services;
    CaptureServices* m_previousServices = nullptr;
    ClipboardWriter m_writer;
    std::unique_ptr<ClipboardMonitor> m_monitor;
};
