#pragma once

#include "clipboard/ClipboardSession.h"
#include "clipboard/SensitiveMark.h"

#include <windows.h>

#include <cstdint>

// What clearing the clipboard of sensitive text needs of the clipboard.
class SensitiveClipboardClearHost : public ClipboardSession
{
public:
    virtual bool empty() = 0;
};

// The system clipboard, opened for the owner window.
class SystemSensitiveClipboardClearHost : public SensitiveClipboardClearHost
{
public:
    explicit SystemSensitiveClipboardClearHost(HWND owner) : m_clipboard(owner) {}
    bool open() override { return m_clipboard.open(); }
    uint32_t sequenceNumber() override { return m_clipboard.sequenceNumber(); }
    bool empty() override { return m_clipboard.empty(); }
    void close() override { m_clipboard.close(); }

private:
    SystemClipboard m_clipboard;
};

// Empties the clipboard while it still holds the sensitive text of the mark.
// 0 cleared, 1 nothing to do (no mark, or the text has been replaced),
// 2 opening the clipboard failed, 3 emptying failed.
int clearSensitiveClipboard(HWND ownerWindow, const SensitiveMark& mark);
int clearSensitiveClipboardVia(SensitiveClipboardClearHost& host, const SensitiveMark& mark);

// What the sensitive-content dialog does with a result of
// clearSensitiveClipboard.
struct SensitiveClearOutcome
{
    bool closeDialog;
    bool forgetState;
    bool showFailure;
};
SensitiveClearOutcome sensitiveClearOutcome(int result);
