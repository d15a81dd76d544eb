#pragma once

#include <windows.h>

// Where the program reads the keyboard's state and sends keystrokes of its
// own: the low-level hotkey hook asks which modifiers are physically down and
// sends the masking key, the paste releases what is held and sends its
// keystroke. Tests install a recording one, since synthetic input under test
// can neither stand for a real key nor be sent without reaching the desktop.
class KeyboardInput
{
public:
    virtual ~KeyboardInput() = default;
    // The key is down now (GetAsyncKeyState).
    virtual bool isKeyDown(int virtualKey) = 0;
    // Inserts the events into the input stream (SendInput); the number of
    // events inserted.
    virtual unsigned sendInput(const INPUT* events, unsigned count) = 0;
    // The key is down as the calling thread's messages tell it (GetKeyState):
    // what the paste releases before its keystroke.
    virtual bool keyStateDown(int virtualKey) = 0;
    // The key's toggle as the calling thread's messages tell it (GetKeyState's
    // low bit), which flips with every press of any key that the thread
    // takes: how the paste sees its keystroke taken.
    virtual bool keyStateToggled(int virtualKey) = 0;
    // One key event of the paste's keystrokes (keybd_event, no extra
    // information); its result is of no use to the caller.
    virtual void keyEvent(BYTE virtualKey, BYTE scanCode, DWORD flags) = 0;
};

// The keyboard every caller uses; the system's unless a test installed
// another. Any thread may call it.
KeyboardInput& keyboardInput();
// Installs the keyboard of every later call; null puts the system's back.
// Returns the one installed before (null for the system's).
KeyboardInput* setKeyboardInput(KeyboardInput* input);

// A press and release of one key, sent as one insertion so that nothing
// real comes between them; true when both were inserted.
bool tapKey(int virtualKey);
