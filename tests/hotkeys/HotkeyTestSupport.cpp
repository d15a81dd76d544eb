/*
 * Implements the hotkey test doubles and the fixture. RecordingKeyboard guards its set of down
 * keys and its sent log with one mutex, since the hook thread reads it while the test presses
 * keys. CountingHookInstaller counts attempts and installs a real WH_KEYBOARD_LL hook unless told
 * to fail. HotkeyStateTest plugs both into the hotkey code in SetUp and shuts the list down in
 * TearDown before unplugging them.
 */
#include "HotkeyTestSupport.h"

#include "hotkeys/LowLevelHotkeys.h"

bool RecordingKeyboard::isKeyDown(int virtualKey)
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_down.count(virtualKey) != 0;
}

unsigned RecordingKeyboard::sendInput(const INPUT* events, unsigned count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (unsigned i = 0; i < count; ++i) {
        const int key = events[i].ki.wVk;
        // The sign carries the direction: a key-up of VK_F13 is logged as -VK_F13.
        m_sent.push_back((events[i].ki.dwFlags & KEYEVENTF_KEYUP) != 0 ? -key : key);
    }
    // Reports every event as sent.
    return count;
}

void RecordingKeyboard::press(int virtualKey)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_down.insert(virtualKey);
}

void RecordingKeyboard::release(int virtualKey)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_down.erase(virtualKey);
}

std::vector<int> RecordingKeyboard::sent()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sent;
}

HHOOK CountingHookInstaller::install(HOOKPROC procedure, HINSTANCE module)
{
    ++installs;
    // A failed install is still counted but never reaches Windows.
    if (fail)
        return nullptr;
    return SetWindowsHookExA(WH_KEYBOARD_LL, procedure, module, 0);
}

void CountingHookInstaller::uninstall(HHOOK hook)
{
    ++uninstalls;
    UnhookWindowsHookEx(hook);
}

HotkeyWindow::HotkeyWindow()
{
    // A STATIC popup that is never shown; its handle is enough for RegisterHotKey and for
    // WM_HOTKEY delivery.
    m_window = CreateWindowExW(0, L"STATIC", L"hotkey test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
}

HotkeyWindow::~HotkeyWindow()
{
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

std::vector<MSG> HotkeyWindow::takeHotkeys()
{
    std::vector<MSG> hotkeys;
    MSG message;
    // Filtered to WM_HOTKEY for this window and removed from the queue, so a later call returns
    // only newer messages.
    while (PeekMessageW(&message, m_window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
        hotkeys.push_back(message);
    return hotkeys;
}

void HotkeyStateTest::SetUp()
{
    setKeyboardInput(&keyboard);
    setKeyboardHookInstaller(&installer);
}

void HotkeyStateTest::TearDown()
{
    // Shutdown runs first, while the recording keyboard and counting installer are still set.
    shutdownHotkeys(list);
    setKeyboardHookInstaller(nullptr);
    setKeyboardInput(nullptr);
}

bool HotkeyStateTest::addLowLevel(HWND window, int id, unsigned modifiers, unsigned key)
{
    const bool added = addHotkey(list, hotkeyRequest(window, id, modifiers, key, 1));
    // The table is rebuilt so the new record can match events fed to the hook.
    rebuildLowLevelHotkeys(list);
    return added;
}

LRESULT HotkeyStateTest::feed(unsigned key, bool down, bool injected)
{
    KBDLLHOOKSTRUCT event = {};
    event.vkCode = key;
    event.scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // LLKHF_UP marks a release and LLKHF_INJECTED a program-sent event; the message passed below
    // matches the direction.
    event.flags = (down ? 0 : LLKHF_UP) | (injected ? LLKHF_INJECTED : 0);
    event.time = GetTickCount();
    // Calls the hook procedure directly with HC_ACTION instead of going through Windows.
    return lowLevelKeyboardProc(HC_ACTION, down ? WM_KEYDOWN : WM_KEYUP, reinterpret_cast<LPARAM>(&event));
}

HotkeyRequest hotkeyRequest(HWND window, int id, unsigned modifiers, unsigned key, int lowLevel)
{
    HotkeyRequest request;
    request.window = window;
    request.id = id;
    request.modifiers = modifiers;
    request.key = key;
    request.lowLevel = lowLevel;
    return request;
}
