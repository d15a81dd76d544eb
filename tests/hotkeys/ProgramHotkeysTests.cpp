/*
 * Runs the main window and ClipboardUI against portable settings in a scratch folder. It checks
 * how the program's own bindings reach the hotkey list, Windows and the low-level hook table.
 * Helpers count the records and hook entries that belong to g_hwnd, and tryCombination asks a
 * fresh window whether a combination is free. Tests cover registration while the UI runs, the
 * change callback writing to g_settings, naming a conflict until it is acknowledged, and the pause
 * while the configuration dialog runs.
 */
#include "HotkeyTestSupport.h"

#include "api/application/api_application.h"
#include "base/DebugOutput.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/ProgramHotkeys.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "fixtures/HotkeyPress.h"
#include "fixtures/ScratchFolder.h"
#include "hotkeys/HotkeySettings.h"
#include "hotkeys/LowLevelHotkeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned kF14 = VK_F14;
constexpr unsigned kF15 = VK_F15;
constexpr unsigned kF16 = VK_F16;
// What RegisterHotKey leaves in GetLastError when another window already holds the combination.
constexpr DWORD kTakenError = 1409;

// The list is process-wide, so only the main window's records are counted.
int mainWindowRecords()
{
    int count = 0;
    for (const auto& record : hotkeyList().records)
        count += record->window == g_hwnd ? 1 : 0;
    return count;
}

int mainWindowHookEntries()
{
    int count = 0;
    for (const HookEntry& entry : hookTableSnapshot())
        count += entry.window == g_hwnd ? 1 : 0;
    return count;
}

class AnswerNothing : public MessageBoxSink
{
public:
    int show(HWND, const char* text, const char*, unsigned) override
    {
        // Any message box fails the test; IDCANCEL answers it so the code can go on.
        ADD_FAILURE() << "message box: " << text;
        return IDCANCEL;
    }
};

// The main window and ClipboardUI of a portable program whose settings
// bind the menu to Ctrl+Alt+Shift+F14 and search to the low-level
// Ctrl+Alt+Shift+F15, and leave the second menu binding unset.
class ProgramHotkeys : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings file paths below are looked up after these globals point at the scratch
        // folder.
        g_portable = 1;
        g_baseFolder = scratch.path().c_str();
        g_multiuser = 1;
        g_settings = MainSettings();
        setCanonicalConfigPath(getSettingsFilePath(-1));
        previousBoxes = setMessageBoxSink(&boxes);
        ASSERT_TRUE(writeTestFile(getSettingsFilePath(0), "[quibo]\r\nmultiuser=2\r\n"));
        // 125 and 126 are VK_F14 and VK_F15, and mod 7 is MOD_ALT|MOD_CONTROL|MOD_SHIFT;
        // hotkey2_key=0 leaves the second menu binding unset.
        ASSERT_TRUE(writeTestFile(getSettingsFilePath(1),
                                  "[quibo]\r\nuse_plugin_sections=1\r\nhotkeys_v2_migration=1\r\n"
                                  "hotkey1_key=125\r\nhotkey1_mod=7\r\nhotkey2_key=0\r\n"
                                  "hotkey3_key=126\r\nhotkey3_mod=7\r\nhotkey3_lowlevel=1\r\n"));
        // Creates the window only; each test starts ClipboardUI through startUi.
        ASSERT_NE(createMainWindow(), nullptr);
    }

    void TearDown() override
    {
        // The UI goes before its window, and the hotkey list and settings are freed before the
        // globals are restored.
        stopUi();
        DestroyWindow(g_hwnd);
        g_hwnd = nullptr;
        UnregisterClassA(QUIBO_CLASS, KORRIN_API_APP->instanceHandle());
        shutdownHotkeys(hotkeyList());
        freeHotkeySettings();
        setMessageBoxSink(previousBoxes);
        setCanonicalConfigPath(nullptr);
        g_settings = MainSettings();
        g_multiuser = 1;
        g_portable = 0;
        g_baseFolder = nullptr;
    }

    void startUi() { ui = new ClipboardUI(); }
    void stopUi()
    {
        delete ui;
        ui = nullptr;
    }

    // Presses the combination and takes the WM_HOTKEY that reaches the main
    // window.
    static std::vector<MSG> pressCombination(unsigned modifiers, unsigned key)
    {
        return pressHotkeyCombination(g_hwnd, modifiers, key);
    }

    // What another program finds when it tries the combination.
    static DWORD tryCombination(unsigned modifiers, unsigned key)
    {
        HotkeyWindow other;
        SetLastError(0);
        if (RegisterHotKey(other.handle(), 1, modifiers, key) == FALSE)
            return GetLastError();
        UnregisterHotKey(other.handle(), 1);
        return 0;
    }

    ScratchFolder scratch;
    AnswerNothing boxes;
    MessageBoxSink* previousBoxes = nullptr;
    ClipboardUI* ui = nullptr;
};

TEST_F(ProgramHotkeys, TheMainWindowHoldsItsBindingsWhileClipboardUIRuns)
{
    startUi();

    HotkeyRecord* menu = findHotkey(hotkeyList(), g_hwnd, kHotkeyPasteMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->registered, 1);
    EXPECT_EQ(menu->modifiers, kCtrlAltShift);
    EXPECT_EQ(menu->key, kF14);
    EXPECT_STREQ(menu->name.getValue(), "Open paste menu");
    EXPECT_EQ(menu->changeCallback, onHotkeyChanged);
    EXPECT_EQ(menu->acknowledgeCallback, onHotkeyAcknowledged);
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF14), kTakenError);
    const std::vector<MSG> pressed = pressCombination(kCtrlAltShift, kF14);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].wParam, static_cast<WPARAM>(kHotkeyPasteMenu));
    // WM_HOTKEY's lParam carries the modifiers in its low word and the key in its high word.
    EXPECT_EQ(pressed[0].lParam, static_cast<LPARAM>(kCtrlAltShift | (kF14 << 16)));

    EXPECT_EQ(findHotkey(hotkeyList(), g_hwnd, kHotkeyPasteMenuSecond), nullptr);

    HotkeyRecord* search = findHotkey(hotkeyList(), g_hwnd, kHotkeySearch);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->lowLevel, 1);
    EXPECT_EQ(search->registered, 1);
    // A low-level binding holds nothing with Windows, so another program can still take F15; only
    // the hook table, with this single entry, carries it.
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF15), 0u);
    const std::vector<HookEntry> table = hookTableSnapshot();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].window, g_hwnd);
    EXPECT_EQ(table[0].id, kHotkeySearch);
    EXPECT_EQ(table[0].key, kF15);
    EXPECT_FALSE(hotkeysPaused());

    // Stopping the UI removes the main window's records, frees F14 and pauses hotkeys.
    stopUi();
    EXPECT_EQ(mainWindowRecords(), 0);
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF14), 0u);
    EXPECT_TRUE(hotkeysPaused());
}

TEST_F(ProgramHotkeys, AChangedBindingIsStoredUnacknowledgedAndRegisteredAgain)
{
    startUi();
    // Marked acknowledged first, so the checks below can show that a change clears it.
    g_settings.hotkey_conflict_acked[1] = 1;

    // Index 1 of the settings arrays holds the paste menu; the lowLevel value 7 is stored as 1.
    onHotkeyChanged(nullptr, kHotkeyPasteMenu, MOD_CONTROL | MOD_ALT, kF16, 7);

    EXPECT_EQ(g_settings.hotkey_key[1], static_cast<int>(kF16));
    EXPECT_EQ(g_settings.hotkey_mod[1], MOD_CONTROL | MOD_ALT);
    EXPECT_EQ(g_settings.hotkey_lowlevel[1], 1);
    EXPECT_EQ(g_settings.hotkey_conflict_acked[1], 0);
    HotkeyRecord* menu = findHotkey(hotkeyList(), g_hwnd, kHotkeyPasteMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->lowLevel, 1);
    EXPECT_EQ(menu->key, kF16);
    // Now low-level, the menu joins search in the hook table and F14 is released.
    EXPECT_EQ(mainWindowHookEntries(), 2);
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF14), 0u);
    EXPECT_FALSE(hotkeysPaused());

    // Back to a registered binding: the menu leaves the hook table and takes F14 again.
    onHotkeyChanged(nullptr, kHotkeyPasteMenu, kCtrlAltShift, kF14, 0);
    EXPECT_EQ(mainWindowHookEntries(), 1);
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF14), kTakenError);
}

TEST_F(ProgramHotkeys, AConflictIsNamedUntilAcknowledgedInTheSettings)
{
    HotkeyWindow other;
    // Another window holds F14 before the UI starts, so the menu's registration fails.
    ASSERT_NE(RegisterHotKey(other.handle(), 1, kCtrlAltShift, kF14), FALSE);
    startUi();

    String names[kMaxHotkeyDefinitions];
    ASSERT_EQ(failedHotkeyNames(names, kMaxHotkeyDefinitions), 1);
    EXPECT_STREQ(names[0].getValue(), "Open paste menu");
    // probeHotkey reports F14 as taken and F16 as free.
    EXPECT_TRUE(probeHotkey(kCtrlAltShift, kF14));
    EXPECT_FALSE(probeHotkey(kCtrlAltShift, kF16));
    // The probe leaves nothing behind.
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF16), 0u);

    // Acknowledging through the list reaches g_settings, and the conflict is no longer named.
    acknowledgeHotkeyConflict(hotkeyList(), g_hwnd, kHotkeyPasteMenu);
    EXPECT_EQ(g_settings.hotkey_conflict_acked[1], 1);
    EXPECT_EQ(failedHotkeyNames(names, kMaxHotkeyDefinitions), 0);
    // Frees F14 for the tests that follow.
    UnregisterHotKey(other.handle(), 1);
}

// Watches the debug output for the configuration dialog's stand-in, and
// notes the hotkeys of the main window at that moment.
class ConfigurationDialogWatch : public DebugOutputSink
{
public:
    void write(const char* text) override
    {
        // Only the line naming the configuration dialog counts, and the hotkey state is noted at
        // that moment.
        if (std::strstr(text, "configuration dialog") == nullptr)
            return;
        ++runs;
        records = mainWindowRecords();
        hookEntries = mainWindowHookEntries();
        paused = hotkeysPaused();
    }

    int runs = 0;
    int records = -1;
    int hookEntries = -1;
    bool paused = false;
};

TEST_F(ProgramHotkeys, NoBindingFiresWhileTheConfigurationDialogRuns)
{
    startUi();
    // Before the dialog there are two records (menu and search) and one hook entry (search).
    ASSERT_EQ(mainWindowRecords(), 2);
    ASSERT_EQ(mainWindowHookEntries(), 1);

    ConfigurationDialogWatch watch;
    DebugOutputSink* previous = setDebugOutputSink(&watch);
    ui->showConfigurationDialog();
    setDebugOutputSink(previous);

    // During the dialog there are no records or hook entries and hotkeys are paused; afterwards
    // everything is restored and F14 is registered again.
    ASSERT_EQ(watch.runs, 1);
    EXPECT_EQ(watch.records, 0);
    EXPECT_EQ(watch.hookEntries, 0);
    EXPECT_TRUE(watch.paused);
    EXPECT_EQ(tryCombination(kCtrlAltShift, kF14), kTakenError);
    EXPECT_EQ(mainWindowRecords(), 2);
    EXPECT_EQ(mainWindowHookEntries(), 1);
    EXPECT_FALSE(hotkeysPaused());
}

} // namespace
