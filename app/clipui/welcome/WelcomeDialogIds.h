#pragma once

// The welcome dialog (app/main/WelcomeDialogs.rc) and its controls.

enum WelcomeDialogResource : int
{
    kWelcomeDialog = 224,
};

enum WelcomeDialogControl : int
{
    kWelcomeIcon = 1500,
    kWelcomeTitle = 1501,
    kWelcomeText = 1502,
    kWelcomeList = 1503,
    kWelcomeStatus = 1504,
    kWelcomeInstall = 1505,
    kWelcomeNotNow = 1506,
};
