#pragma once

#include "clipboard/SensitiveMark.h"

#include <windows.h>

#include <cstdint>

// What clearing the clipboard of sensitive text needs of the clipboard.
class SensitiveClipboardClearHost
{
public:
    virtual ~SensitiveClipboardClearHost() = default;
    virtual bool open() = 0;
    virtual uint32_t sequenceNumber() = 0;
    virtual bool empty() = 0;
    virtual void close() = 0;
};

// The system clipboard, opened for the owner window.
class SystemSensitiveClipboardClearHost : public SensitiveClipboardClearHost
{
public:
    explicit SystemSensitiveClipboardClearHost(HWND owner) : m_owner(owner) {}
    bool open() override;
    uint32_t sequenceNumber() override;
    bool empty() override;
    void close() override;

private:
    HWND m_owner;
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
