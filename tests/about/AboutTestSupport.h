#pragma once

#include "clipui/ShellLauncher.h"
#include "clipui/about/ShellNotices.h"
#include "clipui/about/SoundPlayback.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/dialogs/DialogScript.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

// What the shell would have started.
struct RecordedLaunch
{
    std::string verb;
    std::string target;
    bool link = false;
    std::string arguments;
    std::string folder;
    int show = -1;
    // Set for a start of the registered browser: its program and arguments.
    bool browser = false;
};

class RecordingLauncher : public ShellLauncher
{
public:
    RecordingLauncher();
    ~RecordingLauncher() override;

    INT_PTR launch(HWND owner, const ShellLaunch& launch) override;
    bool readBrowserCommand(WideText& command) override;
    int runBrowser(const ShellExec& exec) override;

    std::vector<RecordedLaunch> launches;
    // The registered http browser; none while empty.
    std::wstring browserCommand;

private:
    ShellLauncher* m_previous;
};

struct RecordedNotice
{
    int kind = 0;
    std::string title;
    std::string text;
    bool closed = false;
};

class RecordingNotices : public NoticePoster
{
public:
    RecordingNotices();
    ~RecordingNotices() override;
    void post(int kind, const char* title, const char* text) override;
    void close(int kind) override;

    std::vector<RecordedNotice> notices;

private:
    NoticePoster* m_previous;
};

// The shell's settings as start-up leaves them before the settings load,
// the configuration store on "quibo.ini" of a scratch folder (the portable
// data folder), and every start and notice recorded.
class AboutTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string settingsFile() const { return scratch.file("quibo.ini"); }
    void writeSetting(const char* key, const char* value) const;
    std::string setting(const char* key, const std::string& def = "<absent>") const;

    ScratchFolder scratch;
    RecordingLauncher launcher;
    RecordingNotices notices;
};
