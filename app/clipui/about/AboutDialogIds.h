#pragma once

// The resources of the about-box family (app/main/AboutDialogs.rc) and their
// controls.

enum AboutDialogResource : int
{
    kAboutDialog = 104,
    kPluginAboutDialog = 217,
    kTextDialog = 218,
};

enum AboutDialogControl : int
{
    // The about box.
    kAboutVersion = 1070,
    kAboutWebsiteLink = 1048,
    kAboutIcon = 1176,
    kAboutTitle = 1177,
    kAboutDonateLink = 1179,
    kAboutLicensesLink = 1241,
    // The plug-in about box.
    kPluginIcon = 1181,
    kPluginName = 1182,
    kPluginVersion = 1183,
    kPluginDescription = 1184,
    kPluginSecondLine = 1185,
    kPluginLicensesButton = 1186,
    // The text window.
    kTextEdit = 1187,
};
