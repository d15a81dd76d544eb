#pragma once

#include "clipui/MainSettings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>

// A configuration page as the configuration dialog shows it: a child dialog
// of the program's resources under a real dialog window of the test, over a
// working copy the test fills. For the life of the session the working copy
// starts from the defaults, markConfigChanged is counted and the hotkey
// controls are the program's; the settings are put back afterwards.
class WorkingCopySession
{
public:
    WorkingCopySession();
    ~WorkingCopySession();
    WorkingCopySession(const WorkingCopySession&) = delete;
    WorkingCopySession& operator=(const WorkingCopySession&) = delete;

private:
    MainSettings m_savedSettings;
};

// The working copy's settings, as the frame fills them at opening.
MainSettings& working();
// markConfigChanged calls since the session started.
int changes();

class ConfigPageTest : public testing::Test
{
private:
    WorkingCopySession m_session;
};

// A page open in a modeless host dialog of the test's thread, driven by
// plain messages; destroyed with the object. The host stays hidden, so
// visible() tells whether the page shows a control, not the screen.
class OpenPage
{
public:
    OpenPage(int resource, DLGPROC proc);
    ~OpenPage();
    OpenPage(const OpenPage&) = delete;
    OpenPage& operator=(const OpenPage&) = delete;

    HWND page() const { return m_page; }
    HWND host() const { return m_host; }
    // BM_CLICK, in this thread: returns once the page has handled it,
    // including any modal dialog it opened.
    void click(int id) const;
    void setText(int id, const wchar_t* text) const;
    // CB_SETCURSEL and the CBN_SELCHANGE a user's choice sends.
    void selectRow(int id, int row) const;
    bool ticked(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    int selectedRow(int id) const;

private:
    HWND m_host = nullptr;
    HWND m_page = nullptr;
};

// The page in a modal host dialog, driven by a DialogScript from its own
// thread with real keys: the script gets the host and the page. Returns
// false when the dialog never showed.
inline constexpr wchar_t kPageHostCaption[] = L"Configuration page test";
bool runPageModally(int resource, DLGPROC proc, const std::function<void(HWND host, HWND page)>& script);
// Runs the function on the host's thread and waits for it: the script reads
// the working copy where the page writes it.
void onDialogThread(HWND host, const std::function<void()>& function);

// The four "don't ask again" values that "&Re-enable all disabled prompts"
// clears, and their keys in the settings file.
inline int MainSettings::*const kDontAskKeys[] = {
    &MainSettings::historynotice_dontask,
    &MainSettings::sensitive_disable_confirm_dontask,
    &MainSettings::clearonlock_confirm_dontask,
    &MainSettings::hidefromcapture_confirm_dontask,
};
inline const char* const kDontAskNames[] = {"historynotice_dontask", "sensitive_disable_confirm_dontask",
                                            "clearonlock_confirm_dontask", "hidefromcapture_confirm_dontask"};

// FILETIME units of a minute, for entries of a known age.
inline constexpr uint64_t kMinute = 600000000ULL;
