/*
 * Tests loading and saving the main settings section against a scratch ini file. The SettingsKeys
 * fixture writes key lines under a [quibo] header, loads them into g_settings, and reads single
 * values back after saveSettings. One table lists every key a save of the defaults writes; another
 * lists load cases whose stored values are clamped, and each case reads its field through a lambda
 * over g_settings. Further tests cover texts cut to their buffers, the older forms saved for old
 * versions, the icon and hotkey migrations and loading a named section. The last test checks the
 * hotkey migration rows directly.
 */
#include "ShellTestSupport.h"

#include "base/IniFile.h"
#include "base/OsVersion.h"
#include "clipui/MainSettings.h"
#include "clipui/ManageDialogSettings.h"
#include "clipui/SettingsLoadSave.h"
#include "clipui/SettingsNeighbours.h"
#include "clipui/catalog/PluginBrowserSettings.h"
#include "configsection/ConfigStore.h"
#include "hotkeys/DefaultHotkeyMigration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SettingsKeys : public ShellSettingsTest
{
protected:
    // Every test in this fixture reads and writes this one file.
    std::string file() const { return scratch.file("settings.ini"); }
    void loadFrom(const std::string& iniText)
    {
        // Prepends the section header, so callers pass only key lines; an empty string gives a
        // section with no keys.
        ASSERT_TRUE(writeTestFile(file(), "[quibo]\r\n" + iniText));
        loadSettings("quibo", file().c_str());
    }
    // The tests below compare a missing key against "<absent>".
    std::string saved(const char* key) { return iniValue(file(), "quibo", key); }
};

// One key and the text a save of the defaults must write for it.
struct SavedDefault
{
    const char* key;
    const char* value;
};

// What a save of the compiled-in defaults writes.
const SavedDefault kSavedDefaults[] = {
    {"use_plugin_sections", "1"}, {"hotkeys_v2_migration", "1"}, {"enabled", "1"}, {"historysize", "20"},
    {"memoryhistorymb", "512"}, {"selectsec", "1"}, {"hotkey1_key", "45"}, {"hotkey1_mod", "8"},
    {"hotkey2_key", "45"}, {"hotkey2_mod", "6"}, {"hotkey3_key", "114"}, {"hotkey3_mod", "8"},
    {"hotkeynums_conflict_acked", "0"},
    {"hotkeynums_mod", "8"}, {"hotkeynums_pad", "1"}, {"usehotkeynums", "0"}, {"alternatepastekey", "0"},
    {"historynotice_dontask", "0"}, {"sensitive_disable_confirm_dontask", "0"}, {"notif_screenreader", "0"},
    {"respect_focus", "1"}, {"notif_corner", "0"}, {"openurlsonly", "1"}, {"menuwidth", "45"}, {"warned", "0"},
    {"systray", "1"}, {"addsearch", "1"}, {"popupplacement", "0"}, {"themestyle", "0"}, {"themescheme", "0"},
    {"pastepopupscheme", "0"}, {"translucentmenus", "1"}, {"menucompact", "0"}, {"usegfxmenu", "0"},
    {"menuwidthgfx", "512"}, {"menuheightgfx", "64"}, {"savehistory", "1"}, {"storagemode", "0"},
    {"ageclear", "0"}, {"ageclearminutes", "1440"}, {"clearonlock", "0"}, {"clearonlock_confirm_dontask", "0"},
    {"hidefromcapture", "0"}, {"hidefromcapture_confirm_dontask", "0"}, {"notextentries", "0"},
    {"ignoresensitive", "1"}, {"sensitiveremindinterval", "60"}, {"donatecount", "0"}, {"donatelastprompt", "0"},
    {"donatedismissed", "0"}, {"nobmpentries", "0"}, {"icon", "29"}, {"icon_v2_migration", "1"},
    {"purgebitmaps", "0"}, {"purgetypes", "0"}, {"purgetypesmask", "2"}, {"alternateurlopen", "0"},
    {"nofileentries", "0"}, {"nootherentries", "0"}, {"caretpos", "1"}, {"wav_copy", "click.wav"},
    {"notif_monitor", ""}, {"play_wav_copy", "0"}, {"clearlastonreset", "0"}, {"showpreviews", "1"},
    {"showpreviewstextformat", "1"}, {"facet_renderer_order", ""}, {"facet_renderer_disabled", ""},
    {"facet_renderer_order_version", "1"}, {"lastwhatsnew", "2.0.0.1"},
    // The update checks' settings, which ride along in the main section.
    {"appupdate_enabled", "1"}, {"appupdate_getbetas", "0"}, {"appupdate_notifyfeatures", "1"},
    {"appupdate_lastcheck", "0"}, {"pluginupdate_enabled", "1"}, {"pluginupdate_lastcheck", "0"},
    // The welcome flow's state: no major welcomed, no migration list.
    {"welcomeshownmajor", "0"}, {"migration_ingested_stamp", ""}, {"migration_pending_count", "0"},
    // The Search & Manage window's, its position written empty while none
    // is known.
    {"manage_split_pct", "75"}, {"manage_preview_full", "0"}, {"manage_search_case", "0"},
    {"manage_search_word", "0"}, {"manage_width", "0"}, {"manage_height", "0"}, {"manage_x", ""}, {"manage_y", ""},
    // The plug-in catalog's, the same way.
    {"pluginbrowser_width", "0"}, {"pluginbrowser_height", "0"}, {"pluginbrowser_x", ""}, {"pluginbrowser_y", ""},
};

// One load case: the stored lines, a getter evaluated after the load, and the value it must
// return.
struct ClampCase
{
    const char* stored;  // lines of section "quibo"
    // A lambda rather than a member pointer, so a case can read an array element or combine two
    // fields, as the hotkey 7 case does.
    std::function<int()> value;
    int expected;
};

// A reference to the global, so each lambda reads whatever the latest load left there at the time
// it is called.
const MainSettings& s = g_settings;

// Sample rules from the cases: sensitiveremindinterval 30 becomes 60 while 0 stays 0;
// ageclearminutes 0 and 600000 fall back to 1440 while 527040 stays. icon=0 becomes 29 unless
// icon_v2_migration=1 is stored too. savehistory=0 gives storagemode 1 and overrides an invalid
// storagemode 7. purgetypes -1 with purgebitmaps=1 gives 1, and purgetypesmask 255 gives 23. The
// hotkey 7 getter encodes key 65 and modifier 3 as 65 * 100 + 3 = 6503.
const ClampCase kClampCases[] = {
    {"sensitiveremindinterval=30\r\n", [] { return s.sensitiveremindinterval; }, 60},
    {"sensitiveremindinterval=240\r\n", [] { return s.sensitiveremindinterval; }, 240},
    {"sensitiveremindinterval=0\r\n", [] { return s.sensitiveremindinterval; }, 0},
    {"ageclearminutes=0\r\n", [] { return s.ageclearminutes; }, 1440},
    {"ageclearminutes=600000\r\n", [] { return s.ageclearminutes; }, 1440},
    {"ageclearminutes=527040\r\n", [] { return s.ageclearminutes; }, 527040},
    {"icon=0\r\n", [] { return s.icon; }, 29},
    {"icon=0\r\nicon_v2_migration=1\r\n", [] { return s.icon; }, 0},
    {"icon=30\r\nicon_v2_migration=1\r\n", [] { return s.icon; }, 29},
    {"icon=-1\r\nicon_v2_migration=1\r\n", [] { return s.icon; }, 29},
    {"icon=12\r\n", [] { return s.icon; }, 12},
    {"themestyle=3\r\n", [] { return s.themestyle; }, 0},
    {"themescheme=-1\r\n", [] { return s.themescheme; }, 0},
    {"pastepopupscheme=2\r\n", [] { return s.pastepopupscheme; }, 2},
    {"translucentmenus=5\r\n", [] { return s.translucentmenus; }, 1},
    {"translucentmenus=0\r\n", [] { return s.translucentmenus; }, 0},
    {"menucompact=-3\r\n", [] { return s.menucompact; }, 1},
    {"ageclear=7\r\n", [] { return s.ageclear; }, 1},
    {"clearonlock=2\r\n", [] { return s.clearonlock; }, 1},
    {"hidefromcapture=9\r\n", [] { return s.hidefromcapture; }, 1},
    {"storagemode=7\r\nsavehistory=0\r\n", [] { return s.storagemode; }, 1},
    {"storagemode=7\r\nsavehistory=1\r\n", [] { return s.storagemode; }, 0},
    {"savehistory=0\r\n", [] { return s.storagemode; }, 1},
    {"savehistory=1\r\n", [] { return s.storagemode; }, 0},
    {"", [] { return s.storagemode; }, 0},
    {"storagemode=2\r\nsavehistory=1\r\n", [] { return s.storagemode; }, 2},
    {"purgetypes=-1\r\npurgebitmaps=1\r\n", [] { return s.purgetypes; }, 1},
    {"purgebitmaps=1\r\n", [] { return s.purgetypes; }, 1},
    {"purgetypes=0\r\npurgebitmaps=1\r\n", [] { return s.purgetypes; }, 0},
    {"purgetypes=3\r\n", [] { return s.purgetypes; }, 1},
    {"purgetypesmask=-5\r\n", [] { return s.purgetypesmask; }, 2},
    {"purgetypesmask=255\r\n", [] { return s.purgetypesmask; }, 23},
    {"purgetypesmask=0\r\n", [] { return s.purgetypesmask; }, 0},
    {"winnerviewmigration=2\r\n", [] { return s.winnerviewmigration; }, 0},
    {"winnerviewmigration=1\r\n", [] { return s.winnerviewmigration; }, 1},
    // As the configuration dialog keeps it: 4 to 1024, and the default for a
    // value that means no history at all.
    {"historysize=-4\r\n", [] { return s.historysize; }, 20},
    {"historysize=0\r\n", [] { return s.historysize; }, 20},
    {"historysize=many\r\n", [] { return s.historysize; }, 20},
    {"historysize=1\r\n", [] { return s.historysize; }, 4},
    {"historysize=3\r\n", [] { return s.historysize; }, 4},
    {"historysize=4\r\n", [] { return s.historysize; }, 4},
    {"historysize=15\r\n", [] { return s.historysize; }, 15},
    {"historysize=1024\r\n", [] { return s.historysize; }, 1024},
    {"historysize=1025\r\n", [] { return s.historysize; }, 1024},
    {"historysize=2147483647\r\n", [] { return s.historysize; }, 1024},
    {"hotkey7_key=65\r\nhotkey7_mod=3\r\n", [] { return s.hotkey_key[7] * 100 + s.hotkey_mod[7]; }, 6503},
    {"hotkey12_conflict_acked=1\r\n", [] { return s.hotkey_conflict_acked[12]; }, 1},
};

}

// The bindings without a default: "hotkeyN_key" and "hotkeyN_mod" of 6 to
// 12, and the flags of every binding.
std::vector<std::string> unboundHotkeyKeys()
{
    // Makes 14 key and modifier names for bindings 6 to 12 and 20 flag names for the ten listed
    // bindings, 34 in all; bindings 4 and 5 appear in neither loop.
    std::vector<std::string> keys;
    for (int n = 6; n <= 12; ++n) {
        keys.push_back("hotkey" + std::to_string(n) + "_key");
        keys.push_back("hotkey" + std::to_string(n) + "_mod");
    }
    for (int n : {1, 2, 3, 6, 7, 8, 9, 10, 11, 12}) {
        keys.push_back("hotkey" + std::to_string(n) + "_lowlevel");
        keys.push_back("hotkey" + std::to_string(n) + "_conflict_acked");
    }
    return keys;
}

// Resets the two other settings groups the save writes, so their keys come out at the defaults the
// table lists, including the empty positions.
TEST_F(SettingsKeys, SaveOfTheDefaultsWritesEveryKey)
{
    g_manageDialogSettings = ManageDialogSettings();
    pluginBrowserPlacement() = PluginBrowserPlacement();
    saveSettings("quibo", file().c_str());
    for (const SavedDefault& key : kSavedDefaults)
        EXPECT_EQ(saved(key.key), key.value) << key.key;
    const std::vector<std::string> unbound = unboundHotkeyKeys();
    for (const std::string& key : unbound)
        EXPECT_EQ(saved(key.c_str()), "0") << key;
    // Written only once the history optimisation ran.
    EXPECT_EQ(saved("winnerviewmigration"), "<absent>");
    // After the save, the field in memory holds 1, as the file does.
    EXPECT_EQ(g_settings.use_plugin_sections, 1);
    // Nothing else.
    EXPECT_EQ(iniKeys(file(), "quibo").size(), std::size(kSavedDefaults) + unbound.size());
}

TEST_F(SettingsKeys, AbsentKeysLoadTheirDefaults)
{
    // An empty section gives defaults everywhere; use_plugin_sections loads as 0, yet the save
    // below must still write 1, as the table lists.
    loadFrom("");
    const MainSettings defaults;
    EXPECT_EQ(g_settings.historysize, defaults.historysize);
    EXPECT_EQ(g_settings.hotkey_key[3], 114);
    EXPECT_EQ(g_settings.storagemode, 0);
    EXPECT_EQ(g_settings.purgetypes, 0);
    EXPECT_EQ(g_settings.purgetypesmask, 2);
    EXPECT_EQ(g_settings.icon, 29);
    EXPECT_STREQ(g_settings.wav_copy.getValueSafe(), "click.wav");
    EXPECT_EQ(g_settings.use_plugin_sections, 0);

    // Loading and saving again writes the same text as a save of defaults.
    saveSettings("quibo", file().c_str());
    for (const SavedDefault& key : kSavedDefaults)
        EXPECT_EQ(saved(key.key), key.value) << key.key;
}

TEST_F(SettingsKeys, ValuesAreClampedOnLoad)
{
    // Each case starts from a fresh MainSettings, so a value left by one case cannot stand in for
    // a key the next case does not store.
    for (const ClampCase& c : kClampCases) {
        g_settings = MainSettings();
        loadFrom(c.stored);
        EXPECT_EQ(c.value(), c.expected) << c.stored;
    }
}

TEST_F(SettingsKeys, AClampedValueIsSavedClamped)
{
    // historysize 2 loads as 4 and 0 loads as 20, and each save writes the clamped value rather
    // than the stored text.
    loadFrom("historysize=2\r\n");
    saveSettings("quibo", file().c_str());
    EXPECT_EQ(saved("historysize"), "4");
    loadFrom("historysize=0\r\n");
    saveSettings("quibo", file().c_str());
    EXPECT_EQ(saved("historysize"), "20");
}

TEST_F(SettingsKeys, StoredValuesRoundTrip)
{
    // A file the program writes holds UTF-16, so texts outside the code page
    // survive.
    const IniFile ini(file().c_str());
    ASSERT_TRUE(ini.setString("quibo", "wav_copy", "C:\\Sounds\\bell \xC3\xA9t\xC3\xA9.wav"));
    // Each line is split at its first '=', so a value holding backslashes, such as the display
    // name, is passed unchanged.
    for (const char* line : {"historysize=77", "notif_monitor=\\\\.\\DISPLAY2", "menuwidth=60", "facet_renderer_order=b;a",
                             "facet_renderer_disabled=c", "icon=0", "icon_v2_migration=1"}) {
        const std::string text(line);
        const size_t equals = text.find('=');
        ASSERT_TRUE(ini.setString("quibo", text.substr(0, equals).c_str(), text.substr(equals + 1).c_str()));
    }
    // icon=0 stored with the migration marker must load as 0, unlike a plain icon=0, which becomes
    // 29.
    loadSettings("quibo", file().c_str());
    EXPECT_EQ(g_settings.historysize, 77);
    EXPECT_STREQ(g_settings.wav_copy.getValueSafe(), "C:\\Sounds\\bell \xC3\xA9t\xC3\xA9.wav");

    const std::string copy = scratch.file("copy.ini");
    saveSettings("quibo", copy.c_str());
    EXPECT_EQ(iniValue(copy, "quibo", "historysize"), "77");
    EXPECT_EQ(iniValue(copy, "quibo", "wav_copy"), "C:\\Sounds\\bell \xC3\xA9t\xC3\xA9.wav");
    EXPECT_EQ(iniValue(copy, "quibo", "notif_monitor"), "\\\\.\\DISPLAY2");
    EXPECT_EQ(iniValue(copy, "quibo", "facet_renderer_order"), "b;a");
    EXPECT_EQ(iniValue(copy, "quibo", "facet_renderer_disabled"), "c");
    EXPECT_EQ(iniValue(copy, "quibo", "icon"), "0");
}

// A value longer than its field is cut, not rejected: 9000 characters of wav_copy load as 8191,
// and 5000 of facet_renderer_order as 4992.
TEST_F(SettingsKeys, LongTextsAreCutToTheirBuffers)
{
    const std::string sound(9000, 'w');
    const std::string order(5000, 'o');
    loadFrom("wav_copy=" + sound + "\r\nfacet_renderer_order=" + order + "\r\n");
    EXPECT_EQ(g_settings.wav_copy.len(), 8191);
    EXPECT_EQ(g_settings.facet_renderer_order.len(), 4992);
}

TEST_F(SettingsKeys, SaveWritesTheOlderFormsOldVersionsRead)
{
    // storagemode=1 is written together with savehistory=0, and purgetypes -1 with purgebitmaps=1
    // resolves to 1, so both purge keys are written as 1.
    loadFrom("purgetypes=-1\r\npurgebitmaps=1\r\nstoragemode=1\r\n");
    saveSettings("quibo", file().c_str());
    EXPECT_EQ(saved("purgetypes"), "1");
    EXPECT_EQ(saved("purgebitmaps"), "1");
    EXPECT_EQ(saved("savehistory"), "0");
    EXPECT_EQ(saved("storagemode"), "1");

    // A purge of text only is no bitmap purge for older versions.
    g_settings.purgetypesmask = 1;
    // storagemode 0 is written as savehistory=1 for the older form.
    g_settings.storagemode = 0;
    saveSettings("quibo", file().c_str());
    EXPECT_EQ(saved("purgetypes"), "1");
    EXPECT_EQ(saved("purgebitmaps"), "0");
    EXPECT_EQ(saved("savehistory"), "1");
}

// Without the marker icon=0 loads as 29. Once a save has written icon=0 together with
// icon_v2_migration=1, a fresh load keeps 0.
TEST_F(SettingsKeys, IconZeroMeansTheFirstIconOnceTheMarkerWasWritten)
{
    loadFrom("icon=0\r\n");
    EXPECT_EQ(g_settings.icon, 29);
    g_settings.icon = 0;
    saveSettings("quibo", file().c_str());
    g_settings = MainSettings();
    loadSettings("quibo", file().c_str());
    EXPECT_EQ(g_settings.icon, 0);
}

// Both sections hold historysize, so the loaded 9 shows the named section was read rather than
// [quibo]'s 5.
TEST_F(SettingsKeys, NamedSectionLoadsAndTheStoreReadsTheLoadedFileMeanwhile)
{
    ASSERT_TRUE(writeTestFile(file(), "[someone]\r\nhistorysize=9\r\n[quibo]\r\nhistorysize=5\r\n"));
    loadSettings("someone", file().c_str());
    EXPECT_EQ(g_settings.historysize, 9);
    // The override is back to none after the load.
    EXPECT_STREQ(setConfigReadOverride(nullptr).getValueSafe(), "");
}

// The results depend on the running Windows; major 10 with build 22000 or later counts as 11, the
// same threshold the row test below uses.
TEST_F(SettingsKeys, OldDefaultHotkeysMoveBeforeTheyLoad)
{
    DWORD major = 0;
    DWORD build = 0;
    getOsVersion(&major, nullptr, &build);
    const bool windows10 = major >= 10;
    const bool windows11 = major > 10 || (major == 10 && build >= 22000);

    // The old combinations are stored without the migration marker, so the load migrates them
    // before reading. From Windows 10, binding 2 becomes 45/6 and binding 5's modifier becomes 12;
    // from Windows 11, binding 4's key becomes 79. The saved() checks show the migrated values
    // were written back to the file.
    loadFrom("hotkey2_key=86\r\nhotkey2_mod=8\r\nhotkey5_key=71\r\nhotkey5_mod=8\r\nhotkey4_key=78\r\nhotkey4_mod=8\r\n");

    EXPECT_EQ(g_settings.hotkey_key[2], windows10 ? 45 : 86);
    EXPECT_EQ(g_settings.hotkey_mod[2], windows10 ? 6 : 8);
    EXPECT_EQ(saved("hotkey5_mod"), windows10 ? "12" : "8");
    EXPECT_EQ(saved("hotkey5_key"), "71");
    EXPECT_EQ(saved("hotkey4_key"), windows11 ? "79" : "78");

    // Once the migration is recorded, a stored combination is the user's.
    g_settings = MainSettings();
    // With the marker stored, the same 86/8 loads unchanged.
    loadFrom("hotkeys_v2_migration=1\r\nhotkey2_key=86\r\nhotkey2_mod=8\r\n");
    EXPECT_EQ(g_settings.hotkey_key[2], 86);
    EXPECT_EQ(g_settings.hotkey_mod[2], 8);
}

// Calls migrateDefaultHotkey directly with a binding number, its stored key and modifiers, and the
// Windows major and build. A result of 1 sets both outputs, and 0 leaves them at -1.
TEST(DefaultHotkeyMigration, RowsApplyFromTheirWindowsVersion)
{
    struct Case
    {
        int number, key, modifiers;
        unsigned major, build;
        int result, newKey, newModifiers;
    };
    // For example, binding 4 with 78/8 moves to 79/12 at 10.22000 or at major 11 but not at
    // 10.19045; binding 2 moves only with modifier 8 and from major 10; binding 3 with 86/8 never
    // moves.
    const Case cases[] = {
        {2, 86, 8, 10, 0, 1, 45, 6},      {2, 86, 8, 6, 9600, 0, -1, -1},  {2, 86, 4, 10, 0, 0, -1, -1},
        {5, 71, 8, 10, 19045, 1, 71, 12}, {4, 78, 8, 10, 19045, 0, -1, -1}, {4, 78, 8, 10, 22000, 1, 79, 12},
        {4, 78, 8, 11, 0, 1, 79, 12},     {3, 86, 8, 10, 0, 0, -1, -1},
    };
    // Both outputs start at -1, so a row that must not migrate also checks that nothing was
    // written.
    for (const Case& c : cases) {
        int key = -1;
        int modifiers = -1;
        EXPECT_EQ(migrateDefaultHotkey(c.number, c.key, c.modifiers, c.major, c.build, &key, &modifiers), c.result);
        EXPECT_EQ(key, c.newKey);
        EXPECT_EQ(modifiers, c.newModifiers);
    }
}
