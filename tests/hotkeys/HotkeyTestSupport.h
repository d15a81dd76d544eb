#pragma once

#include "hotkeys/HookThread.h"
#include "hotkeys/HotkeyList.h"
#include "input/KeyboardInput.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

// Keys no keyboard of the test machine presses, so that nothing real
// reaches the hook while a test drives it.
inline constexpr unsigned kTestKey = VK_F13;
inline constexpr unsigned kCtrlAltShift = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// A keyboard whose keys are down when the test says so, and which records
// what the program sends instead of sending it. The hook thread reads it
// too.
class RecordingKeyboard : public KeyboardInput
{
public:
    bool isKeyDown(int virtualKey) override;
    unsigned sendInput(const INPUT* events, unsigned count) override;
    bool keyStateDown(int virtualKey) override { return isKeyDown(virtualKey); }
    // The keys it is sent do not go down, so none toggles either.
    bool keyStateToggled(int) override { return false; }
    void keyEvent(BYTE virtualKey, BYTE, DWORD flags) override
    {
        INPUT event = {};
        event.type = INPUT_KEYBOARD;
        event.ki.wVk = virtualKey;
        event.ki.dwFlags = flags;
        sendInput(&event, 1);
    }

    void press(int virtualKey);
    void release(int virtualKey);
    // The virtual keys sent, key-ups as negative numbers.
    std::vector<int> sent();

private:
    std::mutex m_lock;
    std::set<int> m_down;
    std::vector<int> m_sent;
};

// Installs and removes the real hook, counting; fails while told to.
class CountingHookInstaller : public KeyboardHookInstaller
{
public:
    HHOOK install(HOOKPROC procedure, HINSTANCE module) override;
    void uninstall(HHOOK hook) override;

    std::atomic<bool> fail{false};
    std::atomic<int> installs{0};
    std::atomic<int> uninstalls{0};
};

// A hidden top-level window that hotkeys can be registered for.
class HotkeyWindow
{
public:
    HotkeyWindow();
    ~HotkeyWindow();
    HotkeyWindow(const HotkeyWindow&) = delete;
    HotkeyWindow& operator=(const HotkeyWindow&) = delete;

    HWND handle() const { return m_window; }
    // Takes the WM_HOTKEY messages waiting for the window.
    std::vector<MSG> takeHotkeys();

private:
    HWND m_window = nullptr;
};

// The process's hotkey state with a recording keyboard and a counting hook
// installer, put back as it was when the test ends.
class HotkeyStateTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a low-level record and rebuilds the table.
    bool addLowLevel(HWND window, int id, unsigned modifiers, unsigned key);
    // Feeds one crafted event to the real hook procedure; its result.
    LRESULT feed(unsigned key, bool down, bool injected = false);

    HotkeyList list;
    RecordingKeyboard keyboard;
    CountingHookInstaller installer;
};

HotkeyRequest hotkeyRequest(HWND window, int id, unsigned modifiers, unsigned key, int lowLevel = 0);
