/*
 * Loads and saves the main section of the settings file from one table of keys. Each SettingKey
 * binds a key name to a field of g_settings and to a KeyKind, which picks the clamping on load and
 * the special writing on save; loadKey and saveKey switch on that kind. loadSettings works in a
 * fixed order: routing and hotkey settings, the default-hotkey migration, the actions migration,
 * the table, the dependent sections, and last the config pages, the renderer owner and the capture
 * store. saveSettings writes the markers first, then the table in the same order, skipping Marker
 * rows.
 */
#include "clipui/SettingsLoadSave.h"

#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "base/OsVersion.h"
#include "clipmon/HistorySize.h"
#include "clipui/ConfigPageCalls.h"
#include "clipui/MainSettings.h"
#include "clipui/ManageDialogSettings.h"
#include "clipui/ProgramVersion.h"
#include "clipui/PublishCaptureSettings.h"
#include "clipui/ReminderIntervals.h"
#include "clipui/RendererSettingsOwner.h"
#include "clipui/SettingsNeighbours.h"
#include "clipui/updates/UpdateSettings.h"
#include "clipui/migrations/LegacyActionsMigration.h"
#include "configsection/ConfigStore.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/storage/StorageClass.h"
#include "hotkeys/DefaultHotkeyMigration.h"
#include "hotkeys/HotkeySettings.h"
#include "wnd/menu/MenuAppearance.h"

#include <iterator>

namespace {

// How a key is read and written besides a plain integer.
enum class KeyKind
{
    // Read with the current value as the default and written as is.
    Plain,
    Bool,                // any non-zero value loads as 1
    SchemeChoice,        // outside 0 to 2 loads as 0
    AgeMinutes,          // outside 1 to 527040 (366 days) loads as 1440
    HistorySize,         // 4 to 1024 as the user can choose it; 0 or less loads as 20
    RemindInterval,      // only 0, 15, 60, 240, 480, 720 and 1440 minutes
    Icon,                // 0 to 29; 0 means 29 until "icon_v2_migration" was written
    Marker,              // every save writes 1
    // Read only into LegacyValues and bound to no field; a save writes it again from storagemode.
    LegacySaveHistory,   // older form of the storage mode
    // Its row must come after savehistory, because its fallback reads that value.
    StorageMode,
    LegacyPurgeBitmaps,  // older form of the purge-on-exit flag
    PurgeFlag,
    // Masked to the purgeable types on load; a missing key gives the bitmaps bit alone.
    PurgeTypesMask,
    // A string of up to maxBytes bytes, kept in text.
    Text,
    // Read like Text; a save writes the renderer owner's text instead when an owner is installed.
    RendererOrder,
    RendererDisabled,
    RendererVersion,     // every save writes 1
};

// One row of the table: the key, how it is treated and where it lives. Numeric kinds use value.
// Text kinds use text and maxBytes and leave value null. The two legacy kinds have neither.
struct SettingKey
{
    const char* key;
    KeyKind kind;
    int* value;
    String* text = nullptr;
    // The buffer limit for text rows, without the terminator, which readText adds.
    int maxBytes = 0;
};

// A short alias bound to the global, so every pointer in the table addresses g_settings itself.
// The table's order is the load order, and each legacy row must come before the row that derives
// from it.
MainSettings& s = g_settings;

// The keys of the main section in the order the loader reads them.
const SettingKey kKeys[] = {
    {"enabled", KeyKind::Plain, &s.enabled},
    {"historysize", KeyKind::HistorySize, &s.historysize},
    {"memoryhistorymb", KeyKind::Plain, &s.memoryhistorymb},
    {"selectsec", KeyKind::Plain, &s.selectsec},
    {"hotkey1_key", KeyKind::Plain, &s.hotkey_key[1]},
    {"hotkey1_mod", KeyKind::Plain, &s.hotkey_mod[1]},
    {"hotkey2_key", KeyKind::Plain, &s.hotkey_key[2]},
    {"hotkey2_mod", KeyKind::Plain, &s.hotkey_mod[2]},
    {"hotkey3_key", KeyKind::Plain, &s.hotkey_key[3]},
    {"hotkey3_mod", KeyKind::Plain, &s.hotkey_mod[3]},
    {"hotkey6_key", KeyKind::Plain, &s.hotkey_key[6]},
    {"hotkey6_mod", KeyKind::Plain, &s.hotkey_mod[6]},
    {"hotkey7_key", KeyKind::Plain, &s.hotkey_key[7]},
    {"hotkey7_mod", KeyKind::Plain, &s.hotkey_mod[7]},
    {"hotkey8_key", KeyKind::Plain, &s.hotkey_key[8]},
    {"hotkey8_mod", KeyKind::Plain, &s.hotkey_mod[8]},
    {"hotkey9_key", KeyKind::Plain, &s.hotkey_key[9]},
    {"hotkey9_mod", KeyKind::Plain, &s.hotkey_mod[9]},
    {"hotkey10_key", KeyKind::Plain, &s.hotkey_key[10]},
    {"hotkey10_mod", KeyKind::Plain, &s.hotkey_mod[10]},
    {"hotkey11_key", KeyKind::Plain, &s.hotkey_key[11]},
    {"hotkey11_mod", KeyKind::Plain, &s.hotkey_mod[11]},
    {"hotkey12_key", KeyKind::Plain, &s.hotkey_key[12]},
    {"hotkey12_mod", KeyKind::Plain, &s.hotkey_mod[12]},
    {"hotkey1_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[1]},
    {"hotkey2_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[2]},
    {"hotkey3_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[3]},
    {"hotkey6_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[6]},
    {"hotkey7_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[7]},
    {"hotkey8_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[8]},
    {"hotkey9_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[9]},
    {"hotkey10_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[10]},
    {"hotkey11_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[11]},
    {"hotkey12_lowlevel", KeyKind::Plain, &s.hotkey_lowlevel[12]},
    {"hotkey1_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[1]},
    {"hotkey2_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[2]},
    {"hotkey3_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[3]},
    {"hotkey6_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[6]},
    {"hotkey7_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[7]},
    {"hotkey8_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[8]},
    {"hotkey9_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[9]},
    {"hotkey10_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[10]},
    {"hotkey11_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[11]},
    {"hotkey12_conflict_acked", KeyKind::Plain, &s.hotkey_conflict_acked[12]},
    {"hotkeynums_conflict_acked", KeyKind::Plain, &s.hotkeynums_conflict_acked},
    {"hotkeynums_mod", KeyKind::Plain, &s.hotkeynums_mod},
    {"hotkeynums_pad", KeyKind::Plain, &s.hotkeynums_pad},
    {"usehotkeynums", KeyKind::Plain, &s.usehotkeynums},
    {"alternatepastekey", KeyKind::Plain, &s.alternatepastekey},
    {"historynotice_dontask", KeyKind::Plain, &s.historynotice_dontask},
    {"sensitive_disable_confirm_dontask", KeyKind::Plain, &s.sensitive_disable_confirm_dontask},
    {"notif_screenreader", KeyKind::Plain, &s.notif_screenreader},
    {"respect_focus", KeyKind::Plain, &s.respect_focus},
    {"notif_corner", KeyKind::Plain, &s.notif_corner},
    {"openurlsonly", KeyKind::Plain, &s.openurlsonly},
    {"menuwidth", KeyKind::Plain, &s.menuwidth},
    {"warned", KeyKind::Plain, &s.warned},
    {"systray", KeyKind::Plain, &s.systray},
    {"addsearch", KeyKind::Plain, &s.addsearch},
    {"popupplacement", KeyKind::Plain, &s.popupplacement},
    {"themestyle", KeyKind::SchemeChoice, &s.themestyle},
    {"themescheme", KeyKind::SchemeChoice, &s.themescheme},
    {"pastepopupscheme", KeyKind::SchemeChoice, &s.pastepopupscheme},
    {"translucentmenus", KeyKind::Bool, &s.translucentmenus},
    {"menucompact", KeyKind::Bool, &s.menucompact},
    {"usegfxmenu", KeyKind::Plain, &s.usegfxmenu},
    {"menuwidthgfx", KeyKind::Plain, &s.menuwidthgfx},
    {"menuheightgfx", KeyKind::Plain, &s.menuheightgfx},
    {"savehistory", KeyKind::LegacySaveHistory, nullptr},
    {"storagemode", KeyKind::StorageMode, &s.storagemode},
    {"ageclear", KeyKind::Bool, &s.ageclear},
    {"ageclearminutes", KeyKind::AgeMinutes, &s.ageclearminutes},
    {"clearonlock", KeyKind::Bool, &s.clearonlock},
    {"clearonlock_confirm_dontask", KeyKind::Plain, &s.clearonlock_confirm_dontask},
    {"hidefromcapture", KeyKind::Bool, &s.hidefromcapture},
    {"hidefromcapture_confirm_dontask", KeyKind::Plain, &s.hidefromcapture_confirm_dontask},
    {"notextentries", KeyKind::Plain, &s.notextentries},
    {"ignoresensitive", KeyKind::Plain, &s.ignoresensitive},
    {"sensitiveremindinterval", KeyKind::RemindInterval, &s.sensitiveremindinterval},
    {"donatecount", KeyKind::Plain, &s.donatecount},
    {"donatelastprompt", KeyKind::Plain, &s.donatelastprompt},
    {"donatedismissed", KeyKind::Plain, &s.donatedismissed},
    {"nobmpentries", KeyKind::Plain, &s.nobmpentries},
    {"icon", KeyKind::Icon, &s.icon},
    {"icon_v2_migration", KeyKind::Marker, &s.icon_v2_migration},
    {"purgebitmaps", KeyKind::LegacyPurgeBitmaps, nullptr},
    {"purgetypes", KeyKind::PurgeFlag, &s.purgetypes},
    {"purgetypesmask", KeyKind::PurgeTypesMask, &s.purgetypesmask},
    {"alternateurlopen", KeyKind::Plain, &s.alternateurlopen},
    {"nofileentries", KeyKind::Plain, &s.nofileentries},
    {"nootherentries", KeyKind::Plain, &s.nootherentries},
    {"caretpos", KeyKind::Plain, &s.caretpos},
    {"wav_copy", KeyKind::Text, nullptr, &s.wav_copy, 8191},
    {"notif_monitor", KeyKind::Text, nullptr, &s.notif_monitor, 8191},
    {"play_wav_copy", KeyKind::Plain, &s.play_wav_copy},
    {"clearlastonreset", KeyKind::Plain, &s.clearlastonreset},
    {"showpreviews", KeyKind::Plain, &s.showpreviews},
    {"showpreviewstextformat", KeyKind::Plain, &s.showpreviewstextformat},
    {"facet_renderer_order", KeyKind::RendererOrder, nullptr, &s.facet_renderer_order, 4992},
    {"facet_renderer_disabled", KeyKind::RendererDisabled, nullptr, &s.facet_renderer_disabled, 4992},
    {"facet_renderer_order_version", KeyKind::RendererVersion, &s.facet_renderer_order_version},
};

// The valid icons are 0 to 29.
constexpr int kIconCount = 30;
// 366 days in minutes: 366 × 24 × 60 = 527040.
constexpr int kMaxAgeMinutes = 527040;
// As a mask, 23 keeps bits 0, 1, 2 and 4; any other bit of a stored value is dropped on load.
constexpr int kPurgeableTypes = 23;  // text, bitmap, file list, generic
// The value 2 (bit 1) in purgetypesmask; it links the mask to the legacy purgebitmaps flag in both
// directions.
constexpr int kPurgeBitmapsBit = 2;

// The older keys a load reads only to derive a current one.
struct LegacyValues
{
    // Filled during the table pass and read later in the same pass by the StorageMode and
    // PurgeFlag rows.
    int savehistory = 0;
    int purgebitmaps = 0;
};

// Reads into a buffer of maxBytes + 1 bytes, so a value of maxBytes bytes keeps its terminator.
// The current text is the default for a missing key.
String readText(const IniFile& ini, const char* section, const SettingKey& row)
{
    MemBlock buffer(row.maxBytes + 1);
    char* text = static_cast<char*>(buffer.getMemory());
    // If the buffer cannot be allocated, the current text is kept unchanged.
    if (text == nullptr)
        return *row.text;
    ini.getStringBuf(section, row.key, text, buffer.getSize(), row.text->getValueSafe());
    // The text is copied out of the buffer before the buffer is freed at return.
    return String(text);
}

void loadKey(const IniFile& ini, const char* section, const SettingKey& row, LegacyValues& legacy)
{
    // Each case supplies the default, mostly the field's current value, so a missing key leaves
    // the field as it was.
    auto read = [&](int def) { return ini.getInt(section, row.key, def); };
    switch (row.kind) {
    case KeyKind::Plain:
    case KeyKind::Marker:
    case KeyKind::RendererVersion:
        *row.value = read(*row.value);
        break;
    case KeyKind::Bool:
        *row.value = read(*row.value) != 0 ? 1 : 0;
        break;
    case KeyKind::SchemeChoice: {
        const int value = read(*row.value);
        *row.value = value >= 0 && value <= 2 ? value : 0;
        break;
    }
    case KeyKind::AgeMinutes: {
        const int value = read(*row.value);
        *row.value = value >= 1 && value <= kMaxAgeMinutes ? value : 1440;
        break;
    }
    case KeyKind::HistorySize:
        *row.value = clampHistorySize(read(*row.value));
        break;
    case KeyKind::RemindInterval:
        *row.value = normalizeReminderInterval(read(*row.value));
        break;
    case KeyKind::Icon: {
        // Older versions wrote 0 for the default icon; only a file written
        // since the icon choice grew means the first icon by 0.
        int value = read(*row.value);
        // Read straight from the file, because the Marker row for icon_v2_migration comes after
        // the icon row in the table.
        const int migrated = ini.getInt(section, "icon_v2_migration", g_settings.icon_v2_migration);
        // In a file without the marker, 0 becomes 29; with the marker, 0 stays 0.
        if (value == 0 && migrated == 0)
            value = kIconCount - 1;
        // The unsigned cast turns negatives into large values, so -1 and 30 both become 29.
        if (static_cast<unsigned>(value) >= kIconCount)
            value = kIconCount - 1;
        *row.value = value;
        break;
    }
    case KeyKind::LegacySaveHistory:
        // The default follows the current storagemode, so a missing key agrees with the mode in
        // memory.
        legacy.savehistory = read(g_settings.storagemode == StorageMode::Permanent ? 1 : 0);
        break;
    case KeyKind::StorageMode: {
        const int value = read(-1);
        *row.value = value >= 0 && value <= 2 ? value : (legacy.savehistory != 0 ? 0 : 1);
        break;
    }
    case KeyKind::LegacyPurgeBitmaps:
        // The default is 0, so without either key the flag ends up off.
        legacy.purgebitmaps = read(0);
        break;
    case KeyKind::PurgeFlag: {
        const int value = read(-1);
        *row.value = value >= 0 ? (value != 0 ? 1 : 0) : (legacy.purgebitmaps != 0 ? 1 : 0);
        break;
    }
    case KeyKind::PurgeTypesMask: {
        const int value = read(-1);
        *row.value = value < 0 ? kPurgeBitmapsBit : (value & kPurgeableTypes);
        break;
    }
    case KeyKind::Text:
    case KeyKind::RendererOrder:
    case KeyKind::RendererDisabled:
        *row.text = readText(ini, section, row);
        break;
    }
}

void saveKey(const IniFile& ini, const char* section, const SettingKey& row)
{
    auto write = [&](int value) { ini.setInt(section, row.key, value); };
    switch (row.kind) {
    case KeyKind::Marker:
    case KeyKind::RendererVersion:
        // Marker and version rows record 1 whatever the field holds.
        write(1);
        break;
    case KeyKind::LegacySaveHistory:
        // Older versions read this key and not the storage mode.
        write(g_settings.storagemode == StorageMode::Permanent ? 1 : 0);
        break;
    case KeyKind::LegacyPurgeBitmaps:
        // 1 only when purging is on and the mask includes bitmaps, so the legacy key mirrors the
        // current pair.
        write(g_settings.purgetypes != 0 && (g_settings.purgetypesmask & kPurgeBitmapsBit) != 0 ? 1 : 0);
        break;
    case KeyKind::Text:
        // Written whole; maxBytes limits only reading.
        ini.setString(section, row.key, row.text->getValueSafe());
        break;
    case KeyKind::RendererOrder:
    case KeyKind::RendererDisabled: {
        // The registry's texts; without one, what was read.
        String text = *row.text;
        // Without an owner, the text read at load is written back unchanged.
        if (RendererSettingsOwner* owner = rendererSettingsOwner())
            text = row.kind == KeyKind::RendererOrder ? owner->saveRendererOrder() : owner->saveRendererDisabled();
        ini.setString(section, row.key, text.getValueSafe());
        break;
    }
    default:
        // Plain, Bool and the clamped kinds write the field as it was loaded or changed since.
        write(*row.value);
        break;
    }
}

// Old default combinations that newer Windows versions claim move away
// before the keys are read, so that the new ones load.
void migrateDefaultHotkeys(const IniFile& ini, const char* section)
{
    // getOsVersion fills the major version and the build; the minor version is not asked for.
    DWORD major = 0;
    DWORD build = 0;
    getOsVersion(&major, nullptr, &build);
    // Only hotkeys 2, 4 and 5 take part in this migration.
    for (int number : {2, 4, 5}) {
        const String keyName = StringPrintf("hotkey%d_key", number);
        const String modName = StringPrintf("hotkey%d_mod", number);
        const int key = ini.getInt(section, keyName.getValue(), 0);
        const int modifiers = ini.getInt(section, modName.getValue(), 0);
        int newKey = key;
        int newModifiers = modifiers;
        // migrateDefaultHotkey decides from the stored pair and the OS version; false leaves both
        // keys alone.
        if (!migrateDefaultHotkey(number, key, modifiers, major, build, &newKey, &newModifiers))
            continue;
        // A migration always rewrites the modifiers, and the key only when it changed.
        ini.setInt(section, modName.getValue(), newModifiers);
        if (newKey != key)
            ini.setInt(section, keyName.getValue(), newKey);
    }
}

const char* sectionOrMain(const char* section)
{
    // Null or empty falls back to the main section's name.
    return section != nullptr && *section != '\0' ? section : "quibo";
}

}

const char* routedSettingsFile()
{
    // Passes -1 to getSettingsFilePath; the path it gives is the default file for both load and
    // save.
    return getSettingsFilePath(-1);
}

void loadSettings(const char* section, const char* file)
{
    // A null file means the routed settings file; the String keeps the path alive for the whole
    // load.
    const String settingsFile = file != nullptr ? file : routedSettingsFile();
    const char* iniPath = settingsFile.getValueSafe();
    const char* sectionName = sectionOrMain(section);
    const IniFile ini(iniPath);
    // Config reads go to this file until the previous override is put back at the end, so every
    // path through the load must reach that restore.
    const String previousOverride = setConfigReadOverride(iniPath);

    g_settings.use_plugin_sections = ini.getInt(sectionName, "use_plugin_sections", g_settings.use_plugin_sections);
    // Only the exact value 1 counts; anything else becomes 0.
    g_settings.winnerviewmigration = ini.getInt(sectionName, "winnerviewmigration", g_settings.winnerviewmigration) == 1 ? 1 : 0;
    // The routing is set, and the hotkey settings loaded, before any key of the table is read.
    setMainSectionRouting(iniPath, sectionName);
    loadHotkeySettings(iniPath);

    g_settings.hotkeys_v2_migration = ini.getInt(sectionName, "hotkeys_v2_migration", g_settings.hotkeys_v2_migration);
    // The migration rewrites the file before the table pass, so the hotkey rows load the moved
    // combinations; every save sets the marker to 1.
    if (g_settings.hotkeys_v2_migration == 0)
        migrateDefaultHotkeys(ini, sectionName);

    // The actions migration runs only when that plug-in is loaded from a non-empty path.
    const char* actionsModule = loadedPluginPath("tessaway");
    if (actionsModule != nullptr && *actionsModule != '\0')
        MigrateLegacyActions(iniPath, sectionName, actionsModule);

    LegacyValues legacy;
    // One pass in table order; legacy carries savehistory and purgebitmaps forward to the rows
    // that derive from them.
    for (const SettingKey& row : kKeys)
        loadKey(ini, sectionName, row, legacy);
    // The menu layer gets the translucency flag as soon as it is read.
    setMenuTranslucencyEnabled(g_settings.translucentmenus != 0);

    loadManageDialogSettings(iniPath, sectionName);
    readPluginBrowserPlacement(iniPath, sectionName);
    readAppUpdateSettings(iniPath, sectionName);
    readPluginUpdateSettings(iniPath, sectionName);
    readMigrationState(iniPath, sectionName);

    // The config pages hear of the load only after every section is read.
    tellConfigPagesLoaded(iniPath, sectionName);
    // The owner receives the raw texts and the version; without an owner they stay in g_settings
    // for the next save.
    if (RendererSettingsOwner* owner = rendererSettingsOwner())
        owner->applyRendererSettings(g_settings.facet_renderer_order_version, g_settings.facet_renderer_order.getValueSafe(),
                                     g_settings.facet_renderer_disabled.getValueSafe());
    // The history loaded right after this reads the age limit.
    publishCaptureSettings();

    // Puts back the override from before the load, which may be empty.
    setConfigReadOverride(previousOverride.getValue());
}

void saveSettings(const char* section, const char* file)
{
    const String settingsFile = file != nullptr ? file : routedSettingsFile();
    const char* iniPath = settingsFile.getValueSafe();
    const char* sectionName = sectionOrMain(section);
    const IniFile ini(iniPath);

    // Every save marks the file as using plug-in sections, and the in-memory flag follows.
    ini.setInt(sectionName, "use_plugin_sections", 1);
    // Written only once the flag is set, so a 0 never overwrites the key.
    if (g_settings.winnerviewmigration == 1)
        ini.setInt(sectionName, "winnerviewmigration", 1);
    // Both migration markers are written as done, so the next load skips the icon remap of 0 and
    // the default-hotkey migration.
    ini.setInt(sectionName, "icon_v2_migration", 1);
    ini.setInt(sectionName, "hotkeys_v2_migration", 1);
    g_settings.use_plugin_sections = 1;

    saveHotkeySettings(iniPath);

    for (const SettingKey& row : kKeys) {
        // The only Marker row, icon_v2_migration, was already written as 1 above.
        if (row.kind != KeyKind::Marker)
            saveKey(ini, sectionName, row);
    }
    // Every save stamps the program version under "lastwhatsnew".
    ini.setString(sectionName, "lastwhatsnew", kProgramVersionText);

    // The dependent sections follow the table in the same order in which the load reads them.
    saveManageDialogSettings(iniPath, sectionName);
    writePluginBrowserPlacement(iniPath, sectionName);
    writeAppUpdateSettings(iniPath, sectionName);
    writePluginUpdateSettings(iniPath, sectionName);
    writeMigrationState(iniPath, sectionName);
}
