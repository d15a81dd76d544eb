#include "clipui/ManageDialogSettings.h"

#include "base/IniFile.h"
#include "configsection/ConfigStore.h"
#include "search/TextMatch.h"

#include <algorithm>

ManageDialogSettings g_manageDialogSettings;

namespace {

constexpr char kMainSection[] = "quibo";
constexpr int kDefaultSplitPercent = 75;
constexpr int kLowestSplitPercent = 5;
constexpr int kHighestSplitPercent = 95;

}

void loadManageDialogSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    ManageDialogSettings& s = g_manageDialogSettings;
    s.splitPercent = std::clamp(ini.getInt(section, "manage_split_pct", kDefaultSplitPercent), kLowestSplitPercent,
                                kHighestSplitPercent);
    s.previewFull = ini.getInt(section, "manage_preview_full", 0) != 0;
    s.searchFlags = 0;
    if (ini.getInt(section, "manage_search_case", 0) != 0)
        s.searchFlags |= TextMatchCase;
    if (ini.getInt(section, "manage_search_word", 0) != 0)
        s.searchFlags |= TextMatchWholeWord;
    s.width = ini.getInt(section, "manage_width", 0);
    s.height = ini.getInt(section, "manage_height", 0);
    // A position written empty, or only half of one, is no position.
    s.positionKnown = ini.hasValue(section, "manage_x") && ini.hasValue(section, "manage_y");
    s.x = ini.getInt(section, "manage_x", 0);
    s.y = ini.getInt(section, "manage_y", 0);
}

void saveManageDialogSettings(const char* settingsFile, const char* section)
{
    const IniFile ini(settingsFile);
    const ManageDialogSettings& s = g_manageDialogSettings;
    ini.setInt(section, "manage_split_pct", s.splitPercent);
    ini.setInt(section, "manage_preview_full", s.previewFull ? 1 : 0);
    ini.setInt(section, "manage_search_case", (s.searchFlags & TextMatchCase) != 0 ? 1 : 0);
    ini.setInt(section, "manage_search_word", (s.searchFlags & TextMatchWholeWord) != 0 ? 1 : 0);
    ini.setInt(section, "manage_width", s.width);
    ini.setInt(section, "manage_height", s.height);
    if (s.positionKnown) {
        ini.setInt(section, "manage_x", s.x);
        ini.setInt(section, "manage_y", s.y);
    } else {
        ini.setString(section, "manage_x", "");
        ini.setString(section, "manage_y", "");
    }
}

void saveManageDialogSettingsNow()
{
    const uint32_t token = beginConfigEdit(false);
    if (token == 0)
        return;
    saveManageDialogSettings(configWorkingCopyPath(), kMainSection);
    commitConfigEdit(token);
}
