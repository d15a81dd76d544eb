#pragma once

#include "base/DebugOutput.h"
#include "clipui/ShellTestSupport.h"
#include "clipui/pluginupdates/PluginUpdateCheck.h"
#include "clipui/welcome/PluginInstallCalls.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the install flows see of the plug-in download, the update check, the
// loaded plug-ins and the start-up notices, decided by the test: each
// download answers its start with the next scripted code and, once started,
// completes on the test's thread with the next scripted result, at once
// (posted) or when the test says so.
struct FakePluginOperations
{
    struct Download
    {
        std::string url;
        std::string fileName;
        std::string version;
        std::string md5;
        std::string sig;
        std::string sha256;
        std::string sig2;
        std::string minimumHost;
        int sdkVersion = 0;
    };

    // Start answers, first to last; kPluginDownloadStarted once they ran out.
    std::vector<int> startAnswers;
    // Results of the started downloads, first to last; staged once they ran
    // out.
    std::vector<int> completions;
    // False: started downloads wait for completePendingDownloads.
    bool completeAtOnce = true;
    bool downloadInFlight = false;
    bool checkRunning = false;
    int checkAnswer = 1;
    std::vector<int> checksStarted;
    std::vector<PluginUpdateResult> results;
    std::vector<Download> downloads;
    std::vector<std::string> loadedFileNames;
    std::vector<std::string> componentNames;
    std::map<std::string, std::string> installedVersions;
    int acknowledged = 0;
    int noticesReplayed = 0;
};

// Installs the fake for its life (one at a time), with a window of the
// test's thread on which the completions arrive.
class FakeOperationsScope
{
public:
    FakeOperationsScope();
    ~FakeOperationsScope();
    FakeOperationsScope(const FakeOperationsScope&) = delete;
    FakeOperationsScope& operator=(const FakeOperationsScope&) = delete;

    FakePluginOperations& fake() { return m_fake; }
    // Completes every started download that waits; callable from any
    // thread (the completions run on the test's thread).
    void completePendingDownloads();
    int pendingDownloads() const;

private:
    FakePluginOperations m_fake;
    HWND m_window = nullptr;
};

// An update result as the check would keep it.
PluginUpdateResult updateResult(const char* displayName, const char* installedFile, const char* newFile,
                                const char* migrationFile = "");

// The debug output of a scope, line by line.
class RecordedLog : public DebugOutputSink
{
public:
    RecordedLog();
    ~RecordedLog() override;
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;
    void write(const char* text) override;
    bool contains(const std::string& text) const;

private:
    std::vector<std::string> m_lines;
    DebugOutputSink* m_previous = nullptr;
};

// The program's restart, counted, answering a scripted success.
class RecordedRestarts
{
public:
    explicit RecordedRestarts(bool succeeds = true);
    ~RecordedRestarts();
    RecordedRestarts(const RecordedRestarts&) = delete;
    RecordedRestarts& operator=(const RecordedRestarts&) = delete;
    int count() const;
};

// A shell whose base folder (and current directory, where the plug-in
// folder is looked for) is a scratch folder, a stand-in main window that
// hands the install request and app update messages to their handlers, the
// welcome flow forgotten, the fake operations in place and the boxes
// answered by script.
class InstallFlowTest : public ShellSettingsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the test thread's messages until done holds; false when it
    // does not within a long wait.
    bool pumpUntil(const std::function<bool()>& done);
    std::string pluginFolder() const;
    // The boxes from here on answered with these buttons, then IDOK.
    void answerBoxes(std::vector<int> answers);

    std::unique_ptr<FakeOperationsScope> operations;
    std::unique_ptr<ScriptedMessageBoxes> boxes;
    HWND mainWindow = nullptr;

private:
    HWND m_previousMainWindow = nullptr;
    std::wstring m_previousDirectory;
};
