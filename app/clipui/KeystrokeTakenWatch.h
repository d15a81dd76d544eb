#pragma once

#include <windows.h>

// Tells when the thread of the foreground window has taken the paste
// keystroke from its queue. The target reads the clipboard only when its
// thread handles the keys, some time after they went into the input stream,
// and a busy target takes long; a follow-up that changes the clipboard
// before then has it paste the wrong entry.
//
// Made before the keys go: it shares the foreground thread's input state
// (AttachThreadInput), whose key state follows the key messages that thread
// takes, and notes the paste key's toggle there. Once the paste key has
// gone down and up and the last key of the keystroke up, the thread has
// taken every key of it, and handled all before the last: the paste key's
// own message and the character it gave, which is posted and so taken
// before any later key.
class KeystrokeTakenWatch
{
public:
    KeystrokeTakenWatch(BYTE pasteKey, BYTE lastKey);
    ~KeystrokeTakenWatch();
    KeystrokeTakenWatch(const KeystrokeTakenWatch&) = delete;
    KeystrokeTakenWatch& operator=(const KeystrokeTakenWatch&) = delete;

    // Returns once the keystroke is taken, the target hangs or
    // kKeystrokeTakenMs have passed. Messages sent to the calling thread
    // meanwhile are answered: the program owns the clipboard the target is
    // about to read.
    void await();

private:
    bool taken();
    void awaitRoundTrips();

    HWND m_foreground = nullptr;
    // The foreground window's thread while attached to it, else 0.
    DWORD m_attachedThread = 0;
    BYTE m_pasteKey;
    BYTE m_lastKey;
    bool m_toggledBefore = false;
};

// The longest a paste waits for its target to take the keystroke.
inline constexpr DWORD kKeystrokeTakenMs = 3000;
