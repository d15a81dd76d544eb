#pragma once

// Resources of the configuration dialog's frame and of its General, Facets,
// Plugins and Updates pages (app/main/ConfigDialogs.rc).

enum ConfigDialogResource : int
{
    kConfigDialog = 101,
    kTrayOffNoticeDialog = 102,
    kGeneralPageDialog = 111,
    kPluginsPageDialog = 113,
    kUpdatesPageDialog = 117,
    kFacetsPageDialog = 223,
};

// The frame.
enum ConfigFrameControl : int
{
    kConfigPageList = 1086,
    kConfigPageGroup = 1061,
    kExitQuiboButton = 1011,
    // OK, Cancel and Apply are IDOK, IDCANCEL and 3.
    kApplyButton = 3,
};

// The General page.
enum GeneralPageControl : int
{
    kHistorySizeEdit = 1004,
    kIgnoreTextCheck = 1058,
    kIgnoreBitmapCheck = 1051,
    kIgnoreFileListCheck = 1065,
    kIgnoreOtherCheck = 1205,
    kClearLastOnResetCheck = 1067,
    kPlaySoundCheck = 1073,
    kSoundFileButton = 1075,
    kPasteCtrlVRadio = 1064,
    kPasteShiftInsRadio = 1066,
    kSystrayCheck = 1018,
    kPreviousIconButton = 1050,
    kNextIconButton = 1045,
    kIconPicture = 1063,
    kIconGroup = 1069,
    kAutostartCombo = 1023,
};

// The notice shown when the tray icon is switched off.
enum TrayOffNoticeControl : int
{
    kTrayOffDontShowCheck = 1019,
};

// The Facets page.
enum FacetsPageControl : int
{
    kFacetList = 1228,
    kFacetMoveUpButton = 1229,
    kFacetMoveDownButton = 1230,
    kFacetResetButton = 1231,
    kFacetEnabledCheck = 1232,
    kFacetProviderText = 1233,
    kFacetRoleText = 1234,
};

// The Plugins page.
enum PluginsPageControl : int
{
    kPluginList = 1052,
    kGetPluginsButton = 1207,
    kUninstallPluginButton = 1144,
    kAboutPluginButton = 1046,
};

// The Updates page.
enum UpdatesPageControl : int
{
    kInstalledVersionText = 1190,
    kUpdateStatusText = 1191,
    kAutoCheckCheck = 1192,
    kBetasCheck = 1193,
    kCheckNowButton = 1194,
    kInstallNowButton = 1195,
    kPluginChecksCheck = 1196,
    kNotifyFeaturesCheck = 1239,
    kShowWhatsNewButton = 1240,
};
