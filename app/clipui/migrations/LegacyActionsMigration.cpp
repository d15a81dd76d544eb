/*
 * Moves a settings file from legacy keys (hotkey4 and hotkey5, googlequotes, openurlsonly and a
 * Tessaway rule list kept in the target or the main section) to the schema-1 action list in the
 * target section. It runs only while the target section has no actions_schema and at least one
 * legacy key exists. The legacy values are read, five preset actions are built from them, and the
 * actions are written and the legacy keys deleted in a temporary copy within one batch, together
 * with the hotkey bindings. The copy then replaces the file atomically; on a failure the copy is
 * deleted and the bindings made here are taken back, leaving the original file as it was.
 */
#include "clipui/migrations/LegacyActionsMigration.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/ReplaceFileAtomically.h"
#include "base/string/StringFunctions.h"
#include "clipui/migrations/TextActions.h"
#include "hotkeys/HotkeySettings.h"

#include <algorithm>
#include <vector>

namespace {

// A damaged file may declare any count; more rules than this were never
// written by the versions that kept the list.
constexpr int kMaxLegacyRules = 1024;
constexpr int kTessawayMatchLimit = 262144;

// The order in which the actions are numbered: Web Search, Open,
// Translate, Search Address, then the Tessaway list when it is kept.
constexpr int kMigratedActionOrder[] = {1, 2, 3, 4, 0};

struct LegacyHotkey
{
    int key = 0;
    int modifiers = 0;
    int lowLevel = 0;
    int acknowledged = 0;
};

// Reads base_key, base_mod, base_lowlevel and base_conflict_acked; the given defaults apply only
// to the key and the modifiers.
LegacyHotkey readLegacyHotkey(const IniKeyReader& keys, const char* base, int defaultKey, int defaultModifiers)
{
    LegacyHotkey hotkey;
    hotkey.key = keys.readInt(StringPrintf("%s_key", base).getValue(), defaultKey);
    hotkey.modifiers = keys.readInt(StringPrintf("%s_mod", base).getValue(), defaultModifiers);
    hotkey.lowLevel = keys.readInt(StringPrintf("%s_lowlevel", base).getValue(), 0);
    hotkey.acknowledged = keys.readInt(StringPrintf("%s_conflict_acked", base).getValue(), 0);
    return hotkey;
}

struct LegacyMainKeys
{
    int googlequotes = 0;
    int openurlsonly = 1;
    LegacyHotkey hotkey4;
    LegacyHotkey hotkey5;
};

LegacyMainKeys readLegacyMainKeys(const char* file, const char* mainSection)
{
    const IniKeyAccessor keys(file, mainSection, "");
    LegacyMainKeys main;
    main.googlequotes = keys.readInt("googlequotes", 0);
    main.openurlsonly = keys.readInt("openurlsonly", 1);
    // hotkey4 is bound later to id 2 (Open) and hotkey5 to id 1 (Web Search).
    main.hotkey4 = readLegacyHotkey(keys, "hotkey4", 78, 8);
    main.hotkey5 = readLegacyHotkey(keys, "hotkey5", 71, 8);
    return main;
}

enum class TessawayListSource
{
    None,
    TargetSection,
    MainSection,
};

// Where the Tessaway list is; false when there is nothing to migrate.
bool findTessawayList(const char* file, const char* mainSection, const char* targetSection, TessawayListSource& source)
{
    const IniFile ini(file);
    // The target section is checked before the main one. With no list in either, any of the legacy
    // main keys still starts a migration of the preset actions alone.
    if (ini.hasValue(targetSection, "numentries") || ini.hasValue(targetSection, "defaultset")) {
        source = TessawayListSource::TargetSection;
        return true;
    }
    if (ini.hasValue(mainSection, "tessaway_numentries") || ini.hasValue(mainSection, "tessaway_defaultset")) {
        source = TessawayListSource::MainSection;
        return true;
    }
    source = TessawayListSource::None;
    for (const char* key : {"hotkey4_key", "hotkey4_mod", "hotkey5_key", "hotkey5_mod", "googlequotes", "pennork"}) {
        if (ini.hasValue(mainSection, key))
            return true;
    }
    return false;
}

struct ActionMigration
{
    // Indexed by action id.
    ActionSet actions[5];
    bool withTessaway = false;
    LegacyHotkey listHotkey;
};

void buildPresetActions(ActionMigration& migration, const LegacyMainKeys& main)
{
    ActionSet* actions = migration.actions;
    // Each action's id equals its slot, which is what kMigratedActionOrder indexes.
    for (int id = 0; id < 5; ++id)
        actions[id].id = id;
    applyActionPreset(actions[1], kWebSearchPreset);
    actions[1].nomatch.quote = main.googlequotes != 0;
    applyActionPreset(actions[2], kOpenPreset);
    // With openurlsonly 0, Open drops its rules and keeps only a no-match rule that passes \1
    // through unencoded, set and applied automatically.
    if (main.openurlsonly == 0) {
        actions[2].rules.clear();
        actions[2].nomatch.name = "Open";
        actions[2].nomatch.replace = R"(\1)";
        actions[2].nomatch.encode = 0;
        actions[2].nomatch_set = 1;
        actions[2].nomatch_auto = 1;
    }
    applyActionPreset(actions[3], kTranslatePreset);
    applyActionPreset(actions[4], kSearchAddressPreset);
    applyActionPreset(actions[0], kTessawayPreset);
    actions[0].matchlimit = kTessawayMatchLimit;
}

bool sameNoMatchRule(const PatternEntry& a, const PatternEntry& b)
{
    // Only name, replace, encode, encodescope and quote are compared; match is not.
    return a.name.equals(b.name.getValueSafe()) && a.replace.equals(b.replace.getValueSafe()) && a.encode == b.encode &&
           a.encodescope == b.encodescope && a.quote == b.quote;
}

void readTessawayList(ActionMigration& migration, const IniKeyReader& list)
{
    ActionSet& tessaway = migration.actions[0];
    const int declared = list.readInt("numentries", 0);
    // Example: a declared -3 reads no rules and 5000 reads entry0 to entry1023.
    const int count = std::clamp(declared, 0, kMaxLegacyRules);
    for (int i = 0; i < count; ++i)
        tessaway.rules.push_back(readLegacyRule(list, StringPrintf("entry%d", i).getValue()));
    if (list.readInt("defaultset", 0) != 0) {
        tessaway.nomatch = readLegacyRule(list, "default");
        // The default rule's match is emptied, so it acts only as the no-match rule.
        tessaway.nomatch.match = "";
        if (tessaway.nomatch.encode != 0)
            upgradeLegacySearchUrl(tessaway.nomatch);
    }
    // Without the switches the list behaves as a fresh Tessaway action.
    tessaway.nomatch_auto = list.readInt("navigatedefault", tessaway.nomatch_auto) != 0 ? 1 : 0;
    tessaway.matchall = list.readInt("navigate_all", tessaway.matchall) != 0 ? 1 : 0;
    migration.listHotkey = readLegacyHotkey(list, "hotkey", 0, 0);

    ActionSet fresh;
    applyActionPreset(fresh, kTessawayPreset);
    // When the list holds no rules and its no-match rule equals the fresh preset's, action 0 is
    // left out and only four actions are written.
    migration.withTessaway = !tessaway.rules.empty() || !sameNoMatchRule(tessaway.nomatch, fresh.nomatch);
}

bool writeMigratedActions(const char* copy, const char* targetSection, const ActionMigration& migration)
{
    const IniFile ini(copy);
    // The results are combined with &=, so every key is still attempted and any single failure
    // makes the result false.
    bool written = ini.setInt(targetSection, "actions_schema", 1);
    const int count = migration.withTessaway ? 5 : 4;
    written &= ini.setInt(targetSection, "numactions", count);
    for (int index = 0; index < count; ++index) {
        const ActionSet& action = migration.actions[kMigratedActionOrder[index]];
        written &= ini.setInt(targetSection, StringPrintf("action%d_id", index).getValue(), action.id);
        written &= writeActionSet(copy, targetSection, action);
    }
    return written;
}

bool keyStartsWith(const char* text, const char* prefix)
{
    return strCompareNoCasePrefix(text, prefix) == 0;
}

// Deletes the section's keys that are named or start with one of the
// prefixes.
bool deleteNamedKeys(const IniFile& ini, const char* section, std::initializer_list<const char*> names,
                std::initializer_list<const char*> prefixes)
{
    // Names are collected first and deleted after the listing, so the listing is not disturbed;
    // each listed String is freed here.
    std::vector<String> doomed;
    PtrList<String> present;
    ini.listKeys(section, present);
    for (String* key : present) {
        // Both names and prefixes match without regard to case.
        const bool named = std::any_of(names.begin(), names.end(), [&](const char* name) { return key->equalsNoCase(name); });
        const bool prefixed = std::any_of(prefixes.begin(), prefixes.end(),
                                          [&](const char* prefix) { return keyStartsWith(key->getValueSafe(), prefix); });
        if (named || prefixed)
            doomed.push_back(*key);
        delete key;
    }
    present.removeAll();
    bool deleted = true;
    for (const String& key : doomed)
        deleted &= ini.deleteKey(section, key.getValue());
    return deleted;
}

bool deleteLegacyKeys(const char* copy, const char* mainSection, const char* targetSection, TessawayListSource source)
{
    const IniFile ini(copy);
    // The main section always loses its legacy keys, and the "tessaway_" prefix covers a list kept
    // there. The target section is cleaned only when the list was there; "entry" and "default"
    // cover the rule keys and defaultset.
    bool deleted = deleteNamedKeys(ini, mainSection,
                              {"pennork", "googlequotes", "hotkey4_key", "hotkey4_mod", "hotkey4_lowlevel",
                               "hotkey4_conflict_acked", "hotkey5_key", "hotkey5_mod", "hotkey5_lowlevel",
                               "hotkey5_conflict_acked"},
                              {"tessaway_"});
    if (source == TessawayListSource::TargetSection)
        deleted &= deleteNamedKeys(ini, targetSection,
                              {"numentries", "navigatedefault", "navigate_all", "hotkey_key", "hotkey_mod",
                               "hotkey_lowlevel", "hotkey_conflict_acked"},
                              {"entry", "default"});
    return deleted;
}

// Binds the hotkey unless the plug-in already has a binding for the id;
// true when a binding was made.
bool bindLegacyHotkey(const char* owner, int id, const LegacyHotkey& hotkey)
{
    // An existing binding wins and is not recorded, so undo never removes it.
    if (findHotkeySetting(owner, id) != nullptr)
        return false;
    if (!setHotkeySetting(owner, id, hotkey.modifiers, hotkey.key, hotkey.lowLevel))
        return false;
    // A conflict the user had acknowledged stays acknowledged.
    if (hotkey.acknowledged != 0)
        acknowledgeHotkeySetting(owner, id);
    return true;
}

// The bindings one migration made, taken back when it fails, so that a
// later save does not write them without their actions.
class MigratedHotkeyBindings
{
public:
    explicit MigratedHotkeyBindings(const char* owner) : m_owner(owner) {}
    void bind(int id, const LegacyHotkey& hotkey)
    {
        if (bindLegacyHotkey(m_owner.getValue(), id, hotkey))
            m_made.push_back(id);
    }
    void undo()
    {
        // Removes only the bindings this migration made, then forgets them so that a second undo
        // does nothing.
        for (int id : m_made)
            removeHotkeySetting(m_owner.getValue(), id);
        m_made.clear();
    }

private:
    String m_owner;
    std::vector<int> m_made;
};

bool noText(const char* text)
{
    return text == nullptr || *text == '\0';
}

} // namespace

void MigrateLegacyActions(const char* settingsFile, const char* mainSection, const char* targetSection)
{
    if (noText(settingsFile) || noText(mainSection) || noText(targetSection))
        return;
    // Once actions_schema exists, later calls do nothing.
    if (IniFile(settingsFile).hasValue(targetSection, "actions_schema"))
        return;
    TessawayListSource source = TessawayListSource::None;
    if (!findTessawayList(settingsFile, mainSection, targetSection, source))
        return;

    const LegacyMainKeys main = readLegacyMainKeys(settingsFile, mainSection);
    ActionMigration migration;
    buildPresetActions(migration, main);
    if (source != TessawayListSource::None) {
        const bool inTarget = source == TessawayListSource::TargetSection;
        // A list may declare up to 1024 rules of eight keys each that it
        // does not hold: the keys come from one read of its section.
        readTessawayList(migration, IniSectionKeyReader(settingsFile, inTarget ? targetSection : mainSection,
                                                        inTarget ? "" : "tessaway_"));
    }

    const String copy = StringPrintf("%s.actmig.tmp", settingsFile);
    // Removes a copy left behind by an earlier run before copying afresh.
    fileDelete(copy.getValue());
    if (!fileCopyMakingFolders(settingsFile, copy.getValue())) {
        fileDelete(copy.getValue());
        return;
    }

    // The bindings belong to the target section's owner name.
    MigratedHotkeyBindings bindings(targetSection);
    bindings.bind(1, main.hotkey5);
    bindings.bind(2, main.hotkey4);
    // The list's hotkey is bound only when the Tessaway action is written and its key is non-zero.
    if (migration.withTessaway && migration.listHotkey.key != 0)
        bindings.bind(0, migration.listHotkey);

    // One write of the copy per section instead of one per key.
    const IniFile copyIni(copy.getValue());
    // When beginBatch fails, the writes go through unbatched and endBatch is not called.
    const bool batched = copyIni.beginBatch();
    bool written = writeMigratedActions(copy.getValue(), targetSection, migration);
    written &= deleteLegacyKeys(copy.getValue(), mainSection, targetSection, source);
    // The bindings are written into the copy, so they land in the file together with the actions.
    saveHotkeySettings(copy.getValue());
    if (batched)
        written &= copyIni.endBatch();

    if (!written) {
        fileDelete(copy.getValue());
        bindings.undo();
        return;
    }
    // Any result other than 1 counts as a failure, and the bindings are taken back.
    if (replaceFileAtomically(copy.getValue(), settingsFile) != 1)
        bindings.undo();
}
