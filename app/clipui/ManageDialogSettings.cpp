/*
 * Moves the Search & Manage window's remembered state between the settings file and
 * g_manageDialogSettings. The window's placement goes through the shared saved-placement reader
 * and writer under the "manage_" key prefix. saveManageDialogSettingsNow runs a save inside a
 * configuration edit session on the working copy and commits it only when a session could be
 * opened.
 */
#include "clipui/ManageDialogSettings.h"

#include "base/IniFile.h"
#include "clipui/SavedPlacement.h"
#include "configsection/ConfigStore.h"
#include "search/TextMatch.h"

#include <algorithm>

ManageDialogSettings g_manageDialogSettings;

namespace {

constexpr char kMainSection[] = "quibo";
constexpr char kPlacementPrefix[] = "manage_";
constexpr int kDefaultSplitPercent = 75;
constexpr int kLowestSplitPercent = 5;
constexpr int kHighestSplitPercent = 95;

}

void loadManageDialogSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    ManageDialogSettings& s = g_manageDialogSettings;
    // A missing key gives 75, and a stored value outside 5 to 95 is pulled to the nearer bound: 2
    // becomes 5, and 99 becomes 95.
    s.splitPercent = std::clamp(ini.getInt(section, "manage_split_pct", kDefaultSplitPercent), kLowestSplitPercent,
                                kHighestSplitPercent);
    s.previewFull = ini.getInt(section, "manage_preview_full", 0) != 0;
    // The flags are rebuilt from zero, so only the case and whole-word bits come from the file and
    // any other bit set earlier is dropped.
    s.searchFlags = 0;
    if (ini.getInt(section, "manage_search_case", 0) != 0)
        s.searchFlags |= TextMatchCase;
    if (ini.getInt(section, "manage_search_word", 0) != 0)
        s.searchFlags |= TextMatchWholeWord;
    const SavedPlacement placement = readSavedPlacement(ini, section, kPlacementPrefix);
    s.x = placement.x;
    s.y = placement.y;
    s.width = placement.width;
    s.height = placement.height;
    s.positionKnown = placement.positionKnown;
}

void saveManageDialogSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    const ManageDialogSettings& s = g_manageDialogSettings;
    ini.setInt(section, "manage_split_pct", s.splitPercent);
    ini.setInt(section, "manage_preview_full", s.previewFull ? 1 : 0);
    ini.setInt(section, "manage_search_case", (s.searchFlags & TextMatchCase) != 0 ? 1 : 0);
    ini.setInt(section, "manage_search_word", (s.searchFlags & TextMatchWholeWord) != 0 ? 1 : 0);
    writeSavedPlacement(ini, section, kPlacementPrefix, SavedPlacement{s.x, s.y, s.width, s.height, s.positionKnown});
}

void saveManageDialogSettingsNow()
{
    const uint32_t token = beginConfigEdit(false);
    // A zero token means no edit session could be opened, so nothing is written here.
    if (token == 0)
        return;
    saveManageDialogSettings(configWorkingCopyPath(), kMainSection);
    commitConfigEdit(token);
}
