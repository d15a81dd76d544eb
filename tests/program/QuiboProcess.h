#pragma once

#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// How a running instance is told to quit (a restart sends it) and the tag of
// the install requests one instance hands to another.
inline constexpr UINT kQuitMessage = WM_USER + 1;
inline constexpr ULONG_PTR kInstallRequestTag = 'U' | ('I' << 8) | ('B' << 16) | ('O' << 24);

// One run of the built quibo.exe as a process of its own.
class QuiboProcess
{
public:
    explicit QuiboProcess(std::string programFile);
    // Asks a run still going to quit, and ends it when it does not.
    ~QuiboProcess();
    QuiboProcess(const QuiboProcess&) = delete;
    QuiboProcess& operator=(const QuiboProcess&) = delete;

    bool start(const std::string& arguments);
    // The main window with this title that this process created; null when
    // none appeared in time.
    HWND waitForMainWindow(const std::string& title, DWORD timeoutMs) const;
    // True when the process ended in time, with its exit code.
    bool waitForExit(DWORD timeoutMs, DWORD* exitCode) const;
    bool running() const;

private:
    std::string m_programFile;
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
};

// A copy of quibo.exe in a scratch folder, which is its base folder and, run
// with "-p", its data folder.
class ProgramTest : public testing::Test
{
protected:
    void SetUp() override;

    std::string programFile() const { return m_scratch.file("quibo.exe"); }
    std::string portableTitle() const { return "QUIBO_MAIN [P:" + m_scratch.path() + "]"; }
    std::string sharedFile() const { return m_scratch.file("quibo.ini"); }
    std::string perUserFile() const;
    std::string historyRoot() const { return m_scratch.file("Current History"); }

    ScratchFolder m_scratch;
};

// The Windows user name, as the per-user settings file is named.
std::string windowsUserName();
std::string iniString(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& def = "<absent>");
bool writeIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
// Every plain file below folder, recursively, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& folder);
