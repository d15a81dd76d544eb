#pragma once

#include "clipui/welcome/WelcomeFlow.h"

#include <windows.h>

#include <string>
#include <vector>

// The welcome dialog (resource 224) of the welcome flow. UI thread only.

// How the dialog ended; the flow turns it into its decision.
enum WelcomeDialogEnd : INT_PTR
{
    kWelcomeEndInstalled = 1,   // a download round installed something
    kWelcomeEndFailedRound = 2, // closed after a round where nothing installed
    kWelcomeEndDeclined = 3,    // "Not now" / "No thanks"
    kWelcomeEndClosed = 4,      // closed without trying
};

// Runs the dialog modally, without owner, over the check's rows; installed
// gets the migration names installed while it was open. Answers
// DialogBoxParam's value.
INT_PTR runWelcomeDialog(int mode, const std::vector<WelcomeRow>& rows, std::vector<std::string>& installed);
bool isWelcomeDialogOpen();
