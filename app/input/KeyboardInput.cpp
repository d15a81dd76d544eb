/*
 * Routes every keyboard query and synthetic keystroke through a swappable KeyboardInput, whose
 * default calls Windows directly. The installed pointer is atomic because the hook thread reads it
 * while a test may swap it, and null selects the system object.
 */
#include "input/KeyboardInput.h"

#include <atomic>

namespace {

class SystemKeyboardInput : public KeyboardInput
{
public:
    // The high bit of GetAsyncKeyState is set while the key is down.
    bool isKeyDown(int virtualKey) override { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
    unsigned sendInput(const INPUT* events, unsigned count) override
    {
        // SendInput takes a non-const pointer, but the events are not changed.
        return SendInput(count, const_cast<INPUT*>(events), sizeof(INPUT));
    }
    bool keyStateDown(int virtualKey) override { return (GetKeyState(virtualKey) & 0x8000) != 0; }
    bool keyStateToggled(int virtualKey) override { return (GetKeyState(virtualKey) & 1) != 0; }
    void keyEvent(BYTE virtualKey, BYTE scanCode, DWORD flags) override { keybd_event(virtualKey, scanCode, flags, 0); }
};

SystemKeyboardInput g_systemKeyboardInput;
// The low-level hook thread reads it while a test may swap it.
std::atomic<KeyboardInput*> g_installedKeyboardInput{nullptr};

}

KeyboardInput& keyboardInput()
{
    // Loaded once, so the test and the returned reference use the same pointer.
    KeyboardInput* installed = g_installedKeyboardInput.load();
    return installed != nullptr ? *installed : g_systemKeyboardInput;
}

KeyboardInput* setKeyboardInput(KeyboardInput* input)
{
    return g_installedKeyboardInput.exchange(input);
}

// Virtual key only, with scan code 0. Sending both events in one SendInput keeps real input from
// coming between the press and the release.
bool tapKey(int virtualKey)
{
    INPUT events[2] = {};
    events[0].type = INPUT_KEYBOARD;
    events[0].ki.wVk = static_cast<WORD>(virtualKey);
    events[1] = events[0];
    events[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return keyboardInput().sendInput(events, 2) == 2;
}
