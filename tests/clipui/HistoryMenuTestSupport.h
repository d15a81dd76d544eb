#pragma once

#include "clipui/ClipboardUI.h"
#include "clipui/EntryPreviewWindows.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/SettingsHistory.h"
#include "clipui/ShellCaptureServices.h"
#include "fixtures/PasteTargetWindow.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/StorageSetting.h"
#include "input/KeyboardInput.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ClipboardEntry;
class MenuModel;

// What the popup asked of the preview windows.
struct PreviewCall
{
    std::string kind;   // "entry", "snapshot" or "transient"
    ClipboardEntry* entry = nullptr;
    RECT anchor = {};
    bool dark = false;
    int themeMode = -1;
    bool layoutNow = false;
    std::string header;
    bool backwards = false;
};

// Preview windows that record each call and hand out a preview that records
// its view changes and its deletion.
class RecordingPreviews : public EntryPreviewWindows
{
public:
    EntryPreview* showEntryPreview(ClipboardEntry* entry, const RECT& anchor, bool dark, int themeMode,
                                   bool layoutNow, bool backwards) override;
    EntryPreview* showSnapshotPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor, bool dark,
                                     int themeMode, bool layoutNow, bool backwards) override;
    EntryPreview* showTransientPreview(ClipboardEntry* entry, const RECT& anchor, bool dark, const char* header,
                                      int themeMode) override;

    std::vector<PreviewCall> calls;
    // The view changes asked of the previews handed out: true backwards.
    std::vector<bool> cycles;
    int open = 0;
    int deleted = 0;

private:
    EntryPreview* hand(PreviewCall call);
};

// One key event the program sent.
struct SentKey
{
    int key = 0;
    int scan = 0;
    DWORD flags = 0;
    // The program's hotkeys were withdrawn (none listed for the main window,
    // the hook paused) when the event went.
    bool hotkeysAway = false;
};

// A keyboard whose keys are down while the test says so and that records
// the events the program sends instead of sending them. A key-up it is sent
// lets the key go; onKey runs after each event.
class RecordingKeys : public KeyboardInput
{
public:
    bool isKeyDown(int virtualKey) override { return down.count(virtualKey) != 0; }
    unsigned sendInput(const INPUT*, unsigned count) override { return count; }
    bool keyStateDown(int virtualKey) override { return isKeyDown(virtualKey); }
    bool keyStateToggled(int virtualKey) override { return toggled.count(virtualKey) != 0; }
    void keyEvent(BYTE virtualKey, BYTE scanCode, DWORD flags) override;

    std::set<int> down;
    // The keys an odd number of presses sent went down.
    std::set<int> toggled;
    std::vector<SentKey> sent;
    std::function<void(const SentKey&)> onKey;
};

// The window in the foreground where the user pressed the hotkey.
class TargetWindow : public PasteTargetWindow
{
public:
    TargetWindow();
    // Makes it the foreground window again; false when it could not.
    bool activate() const;
};

// The shell of a portable program in a scratch folder as the start-up
// builds it (the clipboard monitor, not listening; the main window;
// ClipboardUI with its settings loaded), with recording preview windows and
// message boxes that answer Cancel.
class HistoryMenuTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The storage mode before startShell: memory, unless a test keeps its
    // history in folders.
    void useFolders();
    // Writes a history of count mixed entries into the folders, as an
    // earlier run of the program left it, and lets the settings keep them.
    void writeFolderHistory(int count);
    // The monitor, the main window and ClipboardUI; the settings (and the
    // folders' history) load. g_settings may be changed afterwards.
    void startShell();
    // The object startShell makes.
    virtual ClipboardUI* makeUi();

    ClipboardEntry* addText(const std::string& text);
    std::vector<std::string> rowTexts(const MenuModel& model) const;

    // The history hotkey, pressed in the target window once the last
    // popup's paste sequence is done; returns when the popup's loop ended.
    void pressHistoryHotkey();

    std::string root() const { return m_root; }

    // The shell's services, except that the history's own background
    // repairs of stale views wait as while a menu is open: in these tests
    // only the popup repairs.
    class ServicesWithoutEntryWork : public ShellCaptureServices
    {
    public:
        bool menuOpen() override { return true; }
    };

    ScratchFolder m_scratch;
    std::string m_root;
    std::unique_ptr<StorageSetting> m_storage;
    ServicesWithoutEntryWork m_services;
    CaptureServices* m_previousServices = nullptr;
    RecordingPreviews m_previews;
    // The keyboard of the shell's tests: nothing real is sent.
    RecordingKeys m_keys;
    EntryPreviewWindows* m_previousPreviews = nullptr;
    ClipboardUI* m_ui = nullptr;
    TargetWindow m_target;

private:
    class CancellingBoxes : public MessageBoxSink
    {
    public:
        int show(HWND, const char*, const char*, unsigned) override { return IDCANCEL; }
    };
    class MonitorHistory : public SettingsHistory
    {
    public:
        void loadHistory(const char* section, const char* iniPath) override;
        bool saveHistoryIndex(const char* section, const char* iniPath) override;
    };

    CancellingBoxes m_boxes;
    MessageBoxSink* m_previousBoxes = nullptr;
    MonitorHistory m_history;
};

// Handles this thread's messages other than keyboard input until done holds
// or ms pass; answers done(). Inside a menu's loop the keys queued for the
// menu stay for its loop.
bool pumpOutsideKeysUntil(const std::function<bool()>& done, DWORD ms);

// The text the clipboard holds, read through a window of this thread.
std::string clipboardTextNow();
