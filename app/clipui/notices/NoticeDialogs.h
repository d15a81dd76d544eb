#pragma once

#include "base/string/String.h"

#include <windows.h>

// The dialogs notices open, from the program's resources.
enum NoticeDialogResource : int
{
    kSensitiveContentDialog = 208,
    kWindowsHistoryDialog = 211,
};

enum NoticeDialogControl : int
{
    kSensitiveClearButton = 1099,
    kSensitiveSaveButton = 1100,
    kSensitiveTitle = 1101,
    kSensitiveReminderLine = 1102,
    kSensitiveIcon = 1104,
    kWindowsHistoryTitle = 1114,
    kWindowsHistoryIcon = 1119,
    kWindowsHistoryTurnOffButton = 1116,
    kWindowsHistoryKeepButton = 1117,
    kWindowsHistoryDontAskCheck = 1118,
};

// Opens the sensitive-content dialog when it is not open, sensitive content
// is present and the monitor still holds its mark. Modal.
void openSensitiveContentDialog();
// Runs the Windows clipboard history dialog modally.
void runWindowsHistoryDialog();

// The reminder line of the sensitive-content dialog for an interval in
// minutes.
String sensitiveReminderLine(int minutes);

// Told of every notice dialog once it is initialised, so that tests can
// drive it with messages instead of a user; null for none.
using NoticeDialogObserver = void (*)(HWND dialog, int resource);
NoticeDialogObserver setNoticeDialogObserver(NoticeDialogObserver observer);
