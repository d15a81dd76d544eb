#pragma once

#include "clipui/MessageBoxSink.h"
#include "clipui/ShellLauncher.h"
#include "fixtures/FileChangeProbe.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

// A portable program whose base folder (and so data folder) is a fresh
// scratch folder, with every settings global back at its compiled-in
// default and the configuration store on the routed settings file, as
// start-up leaves them before the settings load.
class ShellSettingsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string sharedFile() const;
    std::string perUserFile() const;
    std::string userName() const;

    ScratchFolder scratch;
};

// INI questions for tests, straight to the file.
std::vector<std::string> iniSections(const std::string& file);
std::vector<std::string> iniKeys(const std::string& file, const std::string& section);
std::string iniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& def = "<absent>");

// Answers the program's message boxes with a scripted button and notes
// what was asked.
class AnsweringBoxes : public MessageBoxSink
{
public:
    int show(HWND owner, const char* text, const char* caption, unsigned style) override
    {
        asked += std::string(caption) + ": " + text;
        shownOwner = owner;
        shownStyle = style;
        return answer;
    }

    int answer = IDNO;
    std::string asked;
    HWND shownOwner = nullptr;
    unsigned shownStyle = 0;
};

// Installed while it lives: notes every start through the shell and, at
// that moment, what another program of the user could do to the file
// started. With an answer it starts nothing and returns that answer (above
// 32: started, else the shell's error); without one it hands the start on
// to the launcher installed before it, the program's own when none was.
class ProbingLauncher : public ShellLauncher
{
public:
    static constexpr INT_PTR kHandOn = 0;

    explicit ProbingLauncher(INT_PTR answer = kHandOn);
    ~ProbingLauncher() override;
    ProbingLauncher(const ProbingLauncher&) = delete;
    ProbingLauncher& operator=(const ProbingLauncher&) = delete;

    INT_PTR launch(HWND owner, const ShellLaunch& launch) override;
    bool readBrowserCommand(WideText& command) override { return m_next.readBrowserCommand(command); }
    int runBrowser(const ShellExec& exec) override { return m_next.runBrowser(exec); }

    std::vector<ShellLaunch> launches;
    std::vector<FileChangeProbe> probes;

private:
    INT_PTR m_answer;
    ShellLauncher& m_next;
    ShellLauncher* m_previous;
};
