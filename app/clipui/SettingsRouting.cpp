#include "clipui/SettingsRouting.h"

#include "base/Assert.h"
#include "base/DebugOutput.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/ReplaceFileAtomically.h"
#include "clipui/ConfigPageCalls.h"
#include "clipui/MainSettings.h"
#include "clipui/SettingsHistory.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/SettingsNeighbours.h"
#include "clipui/updates/UpdateSettings.h"
#include "clipui/SettingsSession.h"
#include "configsection/ConfigIniKeys.h"
#include "datafolder/LegacySettingsMigration.h"
#include "datafolder/SettingsFilePaths.h"

namespace {

// What the routing flag's write keeps of the shared file.
enum class SharedFileRewrite
{
    // The settings were converted out of the shared file: only the flag
    // stays.
    FlagOnly,
    // Section "quibo" becomes the flag alone; every other section stays,
    // since in a folder that several users share (portable) they may be
    // other users' settings still waiting for their conversion.
    KeepOtherSections,
};

SharedFileRewrite g_rewrite = SharedFileRewrite::KeepOtherSections;
// The section of this user that a conversion has just moved out of the
// shared file; it does not stay there.
String g_convertedUserSection;

bool isKnownRouting(int mode)
{
    return mode >= -1 && mode <= 2;
}

void loadHistoryFrom(const char* section, const char* iniPath)
{
    if (settingsHistory() != nullptr)
        settingsHistory()->loadHistory(section, iniPath);
}

bool writeRoutingFlag(const char* sharedFile)
{
    const String temporary = StringPrintf("%s.tmp", sharedFile);
    fileDelete(temporary.getValue());
    const IniFile flagFile(temporary.getValue());
    if (g_rewrite == SharedFileRewrite::KeepOtherSections && fileExists(sharedFile)) {
        if (!fileCopy(sharedFile, temporary.getValue(), false)) {
            fileDelete(temporary.getValue());
            return false;
        }
        flagFile.deleteSection("quibo");
        if (!g_convertedUserSection.isEmpty())
            flagFile.deleteSection(g_convertedUserSection.getValue());
    }
    if (!flagFile.setInt("quibo", "multiuser", g_multiuser)) {
        fileDelete(temporary.getValue());
        return false;
    }
    return replaceFileAtomically(temporary.getValue(), sharedFile) == 1;
}

bool holdsAnyKey(const char* file)
{
    AutoDeletePtrList<String> sections;
    listIniSections(file, sections);
    for (String* section : sections) {
        if (iniSectionHasKeys(file, section->getValue()))
            return true;
    }
    return false;
}

// The shared file becomes the start of the per-user file, so that what
// this version does not write itself (the sections of plug-ins that are not
// loaded, keys of other owners) moves with the settings instead
// of being left behind in a file that keeps only the routing flag. Only a
// per-user file that holds nothing yet is started so: one with sections of
// its own (but no settings) keeps them. False when nothing was copied: the
// shared file must then keep those sections.
bool seedPerUserFile(const char* sharedFile, const char* perUserFile)
{
    if (holdsAnyKey(perUserFile) || fileCopyMakingFolders(sharedFile, perUserFile) == 0)
        return false;
    IniFile(perUserFile).deleteKey("quibo", "multiuser");
    return true;
}

// A commit that moves the settings out of the shared file and sets the
// routing to per-user files.
bool convertToPerUserFiles(SharedFileRewrite rewrite, const char* userSection)
{
    g_multiuser = 2;
    g_rewrite = rewrite;
    g_convertedUserSection = userSection;
    const bool result = commitSettings();
    g_rewrite = SharedFileRewrite::KeepOtherSections;
    g_convertedUserSection = nullptr;
    return result;
}

}

bool commitSettings()
{
    const String routed = routedSettingsFile();
    const char* shared = getSettingsFilePath(0);
    if (g_multiuser != 0 && iniNamesEqual(routed.getValue(), shared))
        reportAssertionFailure("!g_multiuser || STRCMP(active, QUIBO_INI_SINGLEUSER) != 0", "clipui", __LINE__);

    bool result = saveSettingsSession(true);
    if (g_multiuser != 0) {
        if (!writeRoutingFlag(shared)) {
            DebugString("Quibo: routing-flag save failed for %s\n", shared);
            result = false;
        }
    } else {
        fileDelete(getSettingsFilePath(1));
    }
    tellConfigPagesCommitted(routed.getValue());
    return result;
}

void loadSettingsRouted()
{
    const String shared = getSettingsFilePath(0);
    const String perUser = getSettingsFilePath(1);
    const String user = settingsUserName();

    g_multiuser = IniFile(shared.getValue()).getInt("quibo", "multiuser", -1);
    // A value this version does not know may come from a newer one; the
    // per-user file keeps the settings then, and is loaded, never
    // overwritten by defaults.
    if (!isKnownRouting(g_multiuser))
        g_multiuser = 2;

    const bool perUserHasSettings = iniSectionHasKeys(perUser.getValue(), "quibo");
    if ((g_multiuser == -1 || g_multiuser == 0) && perUserHasSettings) {
        // An earlier conversion wrote the per-user file but could not
        // replace the shared file.
        g_multiuser = 2;
        loadSettings("quibo", perUser.getValue());
        loadHistoryFrom(nullptr, nullptr);
        const bool committed = convertToPerUserFiles(SharedFileRewrite::FlagOnly, nullptr);
        cleanupLegacySettingsCopies(committed);
        return;
    }

    int from = g_multiuser;
    // Another user of a shared folder converted it from user sections; this
    // user's section still waits in the shared file.
    if (from == 2 && !perUserHasSettings && iniSectionHasKeys(shared.getValue(), user.getValue()))
        from = 1;

    switch (from) {
    case -1:
    case 0:
        loadSettings("quibo", shared.getValue());
        loadHistoryFrom("quibo", shared.getValue());
        if (from == -1) {
            applyInstallIniUpdatePolicy();
            initHostMajorVersion();
            g_settings.usegfxmenu = 1;
        }
        break;
    case 1:
        loadSettings(user.getValue(), shared.getValue());
        loadHistoryFrom(user.getValue(), shared.getValue());
        break;
    default:
        loadSettings("quibo", perUser.getValue());
        loadHistoryFrom(nullptr, nullptr);
        break;
    }
    const bool pluginSectionsAtLoad = g_settings.use_plugin_sections != 0;

    bool committed = false;
    bool commitResult = false;
    if (from != 2) {
        SharedFileRewrite rewrite = SharedFileRewrite::KeepOtherSections;
        if (from != 1)
            rewrite = seedPerUserFile(shared.getValue(), perUser.getValue()) ? SharedFileRewrite::FlagOnly
                                                                               : SharedFileRewrite::KeepOtherSections;
        commitResult = convertToPerUserFiles(rewrite, from == 1 ? user.getValue() : nullptr);
        committed = true;
    }
    if (!pluginSectionsAtLoad) {
        commitResult = commitSettings();
        committed = true;
    }
    if (isLegacyCleanupPending()) {
        if (!committed)
            commitResult = commitSettings();
        cleanupLegacySettingsCopies(commitResult);
    }
}
