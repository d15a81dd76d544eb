/*
 * Empties the clipboard only while it still holds the marked sensitive text, and maps each numeric
 * result to what the dialog should do. The host interface allows a test session to stand in for
 * the system clipboard.
 */
#include "clipmon/SensitiveClipboardClear.h"

int clearSensitiveClipboardVia(SensitiveClipboardClearHost& host, const SensitiveMark& mark)
{
    if (!mark.valid)
        return 1;
    if (!host.open())
        return 2;
    // A different sequence number means the text has been replaced, so this returns 1 without
    // emptying the clipboard.
    if (host.sequenceNumber() != mark.sequence) {
        host.close();
        return 1;
    }
    const bool emptied = host.empty();
    host.close();
    return emptied ? 0 : 3;
}

int clearSensitiveClipboard(HWND ownerWindow, const SensitiveMark& mark)
{
    SystemSensitiveClipboardClearHost host(ownerWindow);
    return clearSensitiveClipboardVia(host, mark);
}

SensitiveClearOutcome sensitiveClearOutcome(int result)
{
    // 0 closes the dialog and forgets the state, and 1 only closes the dialog. Any other result,
    // such as 2 or 3, keeps the dialog open and shows the failure.
    switch (result) {
    case 0:
        return {true, true, false};
    case 1:
        return {true, false, false};
    default:
        return {false, false, true};
    }
}
