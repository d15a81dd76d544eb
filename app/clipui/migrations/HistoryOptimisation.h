#pragma once

#include <windows.h>

// Entries of older versions, and those whose cached label, excerpt or
// thumbnail went stale, need their view rebuilt from the payload before the
// popup can show them well. Once per installation the start repairs them
// all in a progress dialog owned by the main window, one entry per tick of
// the dialog's timer, and records "winnerviewmigration" when every entry was
// processed. The user may stop it; the popup then repairs what is left as
// it opens, and the next start offers the optimisation again.
//
// Runs on the UI thread before the clipboard is listened to, with the shell
// busy and a menu depth raised, so that hotkeys, commands and tray clicks
// are dropped while the dialog's modal loop runs.
void runHistoryOptimisation(HWND owner);
