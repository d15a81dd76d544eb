/*
 * Implements the about tests' recorders and fixture. The launcher and the notice poster each
 * install themselves on construction, record every call as plain UTF-8 values, and restore the
 * previous one on destruction. The fixture points the settings at a portable, single-user scratch
 * folder and resets those globals afterwards.
 */
#include "AboutTestSupport.h"

#include "base/IniFile.h"
#include "clipui/MainSettings.h"
#include "clipui/updates/UpdateSettings.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "fixtures/WideStrings.h"

namespace {

std::string toUtf8OrEmpty(const String& text)
{
    return text.getValueSafe();
}

}

// The previously installed launcher is kept so the destructor can restore it; nested recorders
// must therefore be destroyed in reverse order.
RecordingLauncher::RecordingLauncher() : m_previous(setShellLauncher(this)) {}

RecordingLauncher::~RecordingLauncher()
{
    setShellLauncher(m_previous);
}

INT_PTR RecordingLauncher::launch(HWND, const ShellLaunch& launch)
{
    RecordedLaunch record;
    record.verb = toUtf8OrEmpty(launch.verb);
    record.target = toUtf8OrEmpty(launch.target);
    record.link = launch.targetIsLink;
    record.arguments = toUtf8OrEmpty(launch.arguments);
    record.folder = toUtf8OrEmpty(launch.folder);
    record.show = launch.show;
    launches.push_back(record);
    // Nothing is started; every launch returns the same fixed value.
    return 33;
}

bool RecordingLauncher::readBrowserCommand(WideText& command)
{
    // An empty browserCommand reports that no browser is registered.
    if (browserCommand.empty())
        return false;
    command = WideText::fromWide(browserCommand.c_str());
    return true;
}

int RecordingLauncher::runBrowser(const ShellExec& exec)
{
    RecordedLaunch record;
    record.browser = true;
    record.target = toUtf8OrEmpty(exec.program);
    record.arguments = toUtf8OrEmpty(exec.arguments);
    launches.push_back(record);
    return 1;
}

RecordingNotices::RecordingNotices() : m_previous(setNoticePoster(this)) {}

RecordingNotices::~RecordingNotices()
{
    setNoticePoster(m_previous);
}

void RecordingNotices::post(int kind, const char* title, const char* text)
{
    // A null title or text is stored as an empty string.
    notices.push_back(RecordedNotice{kind, title != nullptr ? title : "", text != nullptr ? text : "", false});
}

void RecordingNotices::close(int kind)
{
    // A close is recorded as an entry of its own, with empty strings and closed set.
    notices.push_back(RecordedNotice{kind, "", "", true});
}

void AboutTest::SetUp()
{
    // Settings start at their defaults and the data folder is the scratch folder, so the settings
    // file resolves into it. The assertion confirms that path before any test reads or writes it.
    g_settings = MainSettings();
    g_portable = 1;
    g_baseFolder = scratch.path().c_str();
    g_multiuser = 0;
    setCanonicalConfigPath(getSettingsFilePath(-1));
    ASSERT_EQ(settingsFile(), getSettingsFilePath(-1));
}

void AboutTest::TearDown()
{
    // Undoes each global change of SetUp, and also resets the update settings.
    setCanonicalConfigPath(nullptr);
    g_multiuser = 1;
    g_portable = 0;
    g_baseFolder = nullptr;
    g_settings = MainSettings();
    resetUpdateSettings();
}

void AboutTest::writeSetting(const char* key, const char* value) const
{
    // Writes the key directly into the settings file with the Win32 profile API, outside the
    // program's own store.
    WritePrivateProfileStringW(L"quibo", toWide(key).c_str(), toWide(value).c_str(), toWide(settingsFile()).c_str());
}

std::string AboutTest::setting(const char* key, const std::string& def) const
{
    // Values come through a 256-character buffer, so longer ones are cut. def is returned when the
    // key is absent.
    wchar_t value[256] = {};
    GetPrivateProfileStringW(L"quibo", toWide(key).c_str(), toWide(def).c_str(), value, 256,
                             toWide(settingsFile()).c_str());
    return toUtf8(value);
}
