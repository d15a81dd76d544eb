#include "clipui/KeystrokeTakenWatch.h"

#include "input/KeyboardInput.h"

namespace {

constexpr DWORD kPollMs = 5;
// Without a shared input state (the target is a window of this thread, or
// the system refused), message round trips stand in: the thread answers a
// sent message when it asks for its next message, so each lets it take at
// most one more of the messages ahead of it, each at most this long when
// the target hangs.
constexpr int kRoundTripsForKeystroke = 8;
constexpr UINT kRoundTripMs = 250;

}

KeystrokeTakenWatch::KeystrokeTakenWatch(BYTE pasteKey, BYTE lastKey)
    : m_foreground(GetForegroundWindow()), m_pasteKey(pasteKey), m_lastKey(lastKey)
{
    const DWORD thread = m_foreground != nullptr ? GetWindowThreadProcessId(m_foreground, nullptr) : 0;
    if (thread != 0 && thread != GetCurrentThreadId() && AttachThreadInput(GetCurrentThreadId(), thread, TRUE))
        m_attachedThread = thread;
    m_toggledBefore = keyboardInput().keyStateToggled(m_pasteKey);
}

KeystrokeTakenWatch::~KeystrokeTakenWatch()
{
    if (m_attachedThread != 0)
        AttachThreadInput(GetCurrentThreadId(), m_attachedThread, FALSE);
}

bool KeystrokeTakenWatch::taken()
{
    KeyboardInput& keyboard = keyboardInput();
    return keyboard.keyStateToggled(m_pasteKey) != m_toggledBefore && !keyboard.keyStateDown(m_pasteKey) &&
           !keyboard.keyStateDown(m_lastKey);
}

void KeystrokeTakenWatch::await()
{
    if (m_foreground == nullptr)
        return;
    if (m_attachedThread == 0) {
        awaitRoundTrips();
        return;
    }
    const ULONGLONG start = GetTickCount64();
    while (!taken()) {
        if (GetTickCount64() - start >= kKeystrokeTakenMs || IsHungAppWindow(m_foreground))
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void KeystrokeTakenWatch::awaitRoundTrips()
{
    for (int i = 0; i < kRoundTripsForKeystroke; ++i) {
        DWORD_PTR ignored = 0;
        if (SendMessageTimeoutW(m_foreground, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kRoundTripMs, &ignored) == 0)
            return;
    }
}
