/*
 * Implements the shared fixture of the history popup tests. SetUp points the program at a portable
 * scratch folder and memory storage, and installs recording previews, message boxes that cancel
 * and a recording keyboard; TearDown restores each hook and resets the globals. startShell then
 * builds the monitor, main window and ClipboardUI, which TearDown destroys first.
 * pressHistoryHotkey and pumpOutsideKeysUntil drive the popup while leaving keyboard messages to
 * the menu's own loop.
 */
#include "HistoryMenuTestSupport.h"

#include "api/application/api_application.h"
#include "base/Directories.h"
#include "base/IniFile.h"
#include "clipmon/CaptureSettings.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/AccessibleCaret.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindow.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/MainWindowTitle.h"
#include "clipui/PasteSequence.h"
#include "clipui/PopupMenuParams.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/ProgramObjects.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/LowLevelHotkeys.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ShellValues.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/clipmon/MixedHistory.h"
#include "wnd/menu/MenuModel.h"

namespace {

// The history size writeFolderHistory uses, so at most this many written entries survive.
constexpr int kLargestHistory = 1024;

class RecordingPreview : public EntryPreview
{
public:
    // Counts opens and deletions in its owner, so the owner must outlive every preview it hands
    // out.
    explicit RecordingPreview(RecordingPreviews& owner) : m_owner(owner) { ++m_owner.open; }
    ~RecordingPreview() override { ++m_owner.deleted; }
    // Records each view cycle, true meaning backwards.
    void cycleView(bool backwards) override { m_owner.cycles.push_back(backwards); }

private:
    RecordingPreviews& m_owner;
};

// The program's entry factories for what the folders hold, for the suite.
PersistedEntryFactories g_historyMenuFactories;

}

// Records the call and returns a new preview; the caller deletes it, and that deletion increments
// deleted.
EntryPreview* RecordingPreviews::hand(PreviewCall call)
{
    calls.push_back(std::move(call));
    return new RecordingPreview(*this);
}

EntryPreview* RecordingPreviews::showEntryPreview(ClipboardEntry* entry, const RECT& anchor, bool dark, int themeMode,
                                                  bool layoutNow, bool backwards)
{
    return hand(PreviewCall{"entry", entry, anchor, dark, themeMode, layoutNow, "", backwards});
}

EntryPreview* RecordingPreviews::showSnapshotPreview(const std::shared_ptr<ClipboardEntry>& entry, const RECT& anchor,
                                                     bool dark, int themeMode, bool layoutNow, bool backwards)
{
    return hand(PreviewCall{"snapshot", entry.get(), anchor, dark, themeMode, layoutNow, "", backwards});
}

EntryPreview* RecordingPreviews::showTransientPreview(ClipboardEntry* entry, const RECT& anchor, bool dark,
                                                     const char* header, int themeMode)
{
    // A null header is recorded as an empty string, and a transient preview is never laid out at
    // once.
    return hand(PreviewCall{"transient", entry, anchor, dark, themeMode, false, header != nullptr ? header : ""});
}

void RecordingKeys::keyEvent(BYTE virtualKey, BYTE scanCode, DWORD flags)
{
    SentKey key;
    key.key = virtualKey;
    key.scan = scanCode;
    key.flags = flags;
    // hotkeysAway is true only when the hotkeys are paused and no paste-menu hotkey is listed for
    // the main window.
    key.hotkeysAway = hotkeysPaused() && findHotkey(hotkeyList(), g_hwnd, kHotkeyPasteMenu) == nullptr;
    // A key-up releases the key.
    if ((flags & KEYEVENTF_KEYUP) != 0) {
        down.erase(virtualKey);
    } else {
        // A key-down flips the toggle only when the key was not already down, so a repeated down
        // does not toggle; erase returning 0 means the toggle was off, so it turns on.
        if (down.insert(virtualKey).second && toggled.erase(virtualKey) == 0)
            toggled.insert(virtualKey);
    }
    sent.push_back(key);
    // onKey runs after the event is recorded, so a test can react to it, for example by releasing
    // keys.
    if (onKey)
        onKey(key);
}

TargetWindow::TargetWindow() : PasteTargetWindow(L"Popup target", RECT{500, 150, 820, 350})
{
}

bool TargetWindow::activate() const
{
    SetForegroundWindow(get());
    // SetForegroundWindow can be refused, so the result is polled for up to 3 s.
    return pumpOutsideKeysUntil([this] { return GetForegroundWindow() == get(); }, 3000);
}

void HistoryMenuTest::MonitorHistory::loadHistory(const char* section, const char* iniPath)
{
    // Loading is skipped when no monitor exists, and saving then reports success.
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->loadHistory(false, section, iniPath);
}

bool HistoryMenuTest::MonitorHistory::saveHistoryIndex(const char* section, const char* iniPath)
{
    return g_clipboardMonitor == nullptr || g_clipboardMonitor->saveHistoryIndex(section, iniPath);
}

void HistoryMenuTest::SetUp()
{
    // Portable mode rooted in the scratch folder, so the settings files land there; the multiuser
    // value is both set and written to the settings file so that reads agree.
    g_portable = 1;
    g_baseFolder = m_scratch.path().c_str();
    g_multiuser = 2;
    g_settings = MainSettings();
    IniFile(getSettingsFilePath(0)).setInt("quibo", "multiuser", 2);
    setCanonicalConfigPath(getSettingsFilePath(-1));
    // The folder for a history kept in folders; only useFolders creates it.
    m_root = m_scratch.path() + "\\Current History\\";
    m_storage = std::make_unique<StorageSetting>(StorageMode::Memory);
    // Each previous hook is saved so that TearDown can restore it.
    m_previousServices = setCaptureServices(&m_services);
    m_previousPreviews = setEntryPreviewWindows(&m_previews);
    m_previousBoxes = setMessageBoxSink(&m_boxes);
    setKeyboardInput(&m_keys);
}

void HistoryMenuTest::TearDown()
{
    // Plaintext restore and the preview are stopped while ClipboardUI still exists, before it is
    // deleted.
    if (m_ui != nullptr) {
        m_ui->stopPlaintextRestore();
        m_ui->resetPreview();
    }
    delete m_ui;
    m_ui = nullptr;
    // The monitor is deleted after ClipboardUI, and the main window after both.
    delete g_clipboardMonitor;
    g_clipboardMonitor = nullptr;
    if (g_hwnd != nullptr) {
        DestroyWindow(g_hwnd);
        g_hwnd = nullptr;
        UnregisterClassA(QUIBO_CLASS, KORRIN_API_APP->instanceHandle());
    }
    // Restores the hooks and then resets every global that the tests touch.
    setSettingsHistory(nullptr);
    setMessageBoxSink(m_previousBoxes);
    setEntryPreviewWindows(m_previousPreviews);
    setCaptureServices(m_previousServices);
    setMenuThemeSource(nullptr, nullptr);
    setAccessibleCaretQuery(nullptr);
    setKeyboardInput(nullptr);
    g_removeAfterPaste = 0;
    g_pasteAllActive = 0;
    g_moveBackIndex = 0;
    g_clearHotkeyBusy = 0;
    m_storage.reset();
    setCanonicalConfigPath(nullptr);
    captureSettings() = CaptureSettings();
    shellValues() = ShellValues();
    g_settings = MainSettings();
    g_multiuser = 1;
    g_menuDepth = 0;
    g_portable = 0;
    g_baseFolder = nullptr;
}

void HistoryMenuTest::useFolders()
{
    createDirectoryTree(m_root.c_str());
    // Replaces the memory storage made in SetUp, so it must run before startShell.
    m_storage = std::make_unique<StorageSetting>(StorageMode::Permanent, m_root);
}

void HistoryMenuTest::writeFolderHistory(int count)
{
    captureSettings().historySize = kLargestHistory;
    // A temporary monitor is made global for fillMixedHistory, then deleted and cleared so that
    // startShell makes its own.
    auto* builder = new ClipboardMonitor();
    g_clipboardMonitor = builder;
    fillMixedHistory(*builder, count);
    delete builder;
    g_clipboardMonitor = nullptr;
    // The settings file keeps the large history size so the loaded history is not cut; the capture
    // settings in memory are then reset to their defaults.
    IniFile(getSettingsFilePath(-1)).setInt("quibo", "historysize", kLargestHistory);
    captureSettings() = CaptureSettings();
}

void HistoryMenuTest::startShell()
{
    g_clipboardMonitor = new ClipboardMonitor();
    setSettingsHistory(&m_history);
    // A failed ASSERT here returns only from startShell, and m_ui then stays null.
    ASSERT_NE(createMainWindow(), nullptr);
    m_ui = makeUi();
}

ClipboardUI* HistoryMenuTest::makeUi()
{
    return new ClipboardUI();
}

ClipboardEntry* HistoryMenuTest::addText(const std::string& text)
{
    // Inserts at index 0, so the last text added is the newest row.
    return g_clipboardMonitor->insertEntryOwned(new ClipboardEntry(text.c_str()), 0, false);
}

std::vector<std::string> HistoryMenuTest::rowTexts(const MenuModel& model) const
{
    std::vector<std::string> texts;
    for (int i = 0; i < model.count(); ++i) {
        const MenuItem* item = model.itemAt(i);
        // Only items whose ids fall in the history command range count; separators and items with
        // other ids are left out.
        if (item->id >= static_cast<uint32_t>(CMD_FIRST_HISTORY_ENTRY) &&
            item->id <= static_cast<uint32_t>(CMD_LAST_HISTORY_ENTRY))
            texts.emplace_back(item->text.getValueSafe());
    }
    return texts;
}

void HistoryMenuTest::pressHistoryHotkey()
{
    // The focus went back to the target after the last popup.
    ASSERT_TRUE(pumpOutsideKeysUntil([this] { return m_ui->queuedCallbackCount() == 0; }, 5000));
    ASSERT_TRUE(m_target.activate());
    // SendMessage returns only after the handler, which runs the popup's modal loop to its end.
    SendMessageW(g_hwnd, WM_HOTKEY, 0, 0);
}

bool pumpOutsideKeysUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = GetTickCount();
    // Keyboard messages stay queued so that a menu's loop still gets them; everything else is
    // dispatched.
    while (!done() && GetTickCount() - start < ms) {
        MSG message;
        // The two ranges together cover every message except WM_KEYFIRST to WM_KEYLAST.
        while (PeekMessageW(&message, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE) ||
               PeekMessageW(&message, nullptr, WM_KEYLAST + 1, 0xFFFFFFFF, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    // done is checked once more, so a condition met on the last pass is still reported.
    return done();
}

std::string clipboardTextNow()
{
    TestWindow window;
    std::string text;
    // "<unreadable>" marks a failed read, and it differs from an empty clipboard's text.
    if (!clipboardText(window.get(), text))
        return "<unreadable>";
    return text;
}
