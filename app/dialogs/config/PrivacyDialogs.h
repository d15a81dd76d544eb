#pragma once

#include <windows.h>

// The small modal dialogs of the Security/Privacy page: the confirmations
// that guard a privacy choice and the two that explain one. Each sets the
// application icon on its window.

enum PrivacyDialogResult : int
{
    kPrivacyConfirmed = 1,
    kPrivacyDeclined = 2,
};

enum class PrivacyConfirmation
{
    // "Disable sensitive-content filtering?"
    DisableFiltering,
    // "Clear history when the computer locks?"
    ClearOnLock,
    // "Hide Quibo from screen capture?"
    HideFromCapture,
};

// kPrivacyConfirmed only for the button that goes ahead; with "Don't ask me
// again" ticked it also sets the confirmation's don't-ask value of the
// working copy. Every other way out declines.
int confirmPrivacyChoice(HWND owner, PrivacyConfirmation confirmation);

// What "About sensitive-content filtering" shows and gives back: the filter
// (0 or 1) and the reminder's interval in minutes.
struct SensitiveFilteringChoice
{
    int filterOn = 1;
    int reminderMinutes = 60;
};

// kPrivacyConfirmed after OK, with the choice updated; kPrivacyDeclined
// after Cancel, and at once without a choice.
int runSensitiveFilteringDialog(HWND owner, SensitiveFilteringChoice* choice);

// "About history storage".
void showStorageInfoDialog(HWND owner);
