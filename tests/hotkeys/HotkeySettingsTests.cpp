/*
 * Tests the stored hotkey bindings: loading a [hotkeys] section into memory, reading and changing
 * bindings by owner and id, writing them back, and migrating default combinations by Windows
 * version. The fixture clears the in-memory bindings before and after each test. It then reads the
 * saved file through IniFile to check exactly which keys, values and sections a save leaves. As
 * the test data shows, keys have the form owner.id and values the form
 * key,modifiers,lowLevel,acknowledged.
 */
#include "base/IniFile.h"
#include "fixtures/ScratchFolder.h"
#include "hotkeys/DefaultHotkeyMigration.h"
#include "hotkeys/HotkeySettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the names and deletes each String, then empties the list so it keeps no dangling
// pointers.
std::vector<std::string> takeNames(PtrList<String>& list)
{
    std::vector<std::string> names;
    for (String* name : list) {
        names.emplace_back(name->getValueSafe());
        delete name;
    }
    list.removeAll();
    return names;
}

class HotkeySettings : public testing::Test
{
protected:
    // Bindings are process-wide, so each test starts and ends with none in memory.
    void SetUp() override { freeHotkeySettings(); }
    void TearDown() override { freeHotkeySettings(); }

    std::string file() const { return scratch.file("quibo.ini"); }
    std::vector<std::string> savedKeys()
    {
        PtrList<String> names;
        IniFile(file().c_str()).listKeys(kHotkeySection, names);
        return takeNames(names);
    }
    std::vector<std::string> savedSections()
    {
        PtrList<String> names;
        IniFile(file().c_str()).listSections(names);
        return takeNames(names);
    }
    std::string savedValue(const std::string& key)
    {
        // "<absent>" tells a missing key apart from an empty value.
        return IniFile(file().c_str()).getString(kHotkeySection, key.c_str(), "<absent>").getValueSafe();
    }

    ScratchFolder scratch;
};

// What getHotkeySetting should report for one owner and id after the load.
struct StoredBinding
{
    const char* owner;
    int id;
    // -1: no binding.
    int key;
    int modifiers;
    int lowLevel;
    int acknowledged;
};

TEST_F(HotkeySettings, TheLoadTakesWhatTheKeysAndValuesCarry)
{
    const std::string longOwner(300, 'o');
    // The owner ends at the last dot, so my.plugin.name.7 becomes owner my.plugin.name with id 7.
    // An empty id, a non-numeric id, an empty owner, a single value field, a 300-character owner
    // or a control character each get the key dropped. Two fields are enough. Twice.4 and twice.4
    // are the same owner once case is ignored, and the first one wins.
    ASSERT_TRUE(writeTestFile(file(), "[hotkeys]\r\n"
                                      "my.plugin.name.7=65,2,0,0\r\n"
                                      "emptyid.=65,2\r\n"
                                      "letter.7a=65,2\r\n"
                                      ".3=65,2\r\n"
                                      "single.1=65\r\n"
                                      "pair.2=65,2\r\n"
                                      "full.3=66,4,5,9\r\n"
                                      "Twice.4=67,1,0,0\r\n"
                                      "twice.4=68,1,0,0\r\n" +
                                          longOwner + ".5=65,2\r\n"
                                      "ctl\x01owner.6=65,2\r\n"
                                      "[quibo]\r\nhotkey1_key=45\r\n"));
    loadHotkeySettings(file().c_str());

    // full.3 carries 5 and 9, which are read as 1 and 1; rows with key -1 are the ones the load
    // must drop.
    const StoredBinding rows[] = {
        {"my.plugin.name", 7, 65, 2, 0, 0},
        {"emptyid", 0, -1, 0, 0, 0},
        {"letter", 7, -1, 0, 0, 0},
        {"", 3, -1, 0, 0, 0},
        {"single", 1, -1, 0, 0, 0},
        {"pair", 2, 65, 2, 0, 0},
        {"full", 3, 66, 4, 1, 1},
        {"TWICE", 4, 67, 1, 0, 0},
        {longOwner.c_str(), 5, -1, 0, 0, 0},
        {"ctl\x01owner", 6, -1, 0, 0, 0},
    };
    for (const StoredBinding& row : rows) {
        int modifiers = -1;
        int key = -1;
        int lowLevel = -1;
        int acknowledged = -1;
        // All defaults are zero, so no binding is made from defaults for a dropped key: the call
        // returns 0 and writes zeros.
        const int found = getHotkeySetting(row.owner, row.id, 0, 0, 0, 0, &modifiers, &key, &lowLevel, &acknowledged);
        // Cut to 20 characters so the 300-character owner does not flood failure messages.
        const std::string where = std::string(row.owner).substr(0, 20) + "." + std::to_string(row.id);
        if (row.key < 0) {
            EXPECT_EQ(found, 0) << where;
            EXPECT_EQ(key, 0) << where;
            EXPECT_EQ(modifiers, 0) << where;
            continue;
        }
        EXPECT_EQ(found, 1) << where;
        EXPECT_EQ(key, row.key) << where;
        EXPECT_EQ(modifiers, row.modifiers) << where;
        EXPECT_EQ(lowLevel, row.lowLevel) << where;
        EXPECT_EQ(acknowledged, row.acknowledged) << where;
    }

    // A save writes back exactly the bindings loaded, and leaves other
    // sections alone.
    saveHotkeySettings(file().c_str());
    // Only the four loaded bindings come back, in load order, with Twice.4 in its first spelling.
    // full.3 now ends in 1,1 instead of 5,9.
    EXPECT_EQ(savedKeys(), (std::vector<std::string>{"my.plugin.name.7", "pair.2", "full.3", "Twice.4"}));
    EXPECT_EQ(savedValue("full.3"), "66,4,1,1");
    // The other section survives the rewrite.
    EXPECT_EQ(IniFile(file().c_str()).getInt("quibo", "hotkey1_key", 0), 45);
}

TEST_F(HotkeySettings, ChangesKeepOrClearTheAcknowledgementAndOwnersIgnoreCase)
{
    int modifiers = 0;
    int key = 0;
    int lowLevel = 0;
    int acknowledged = 0;
    // No binding exists yet, so the defaults Ctrl+K with acknowledged 1 create one and the call
    // returns 1.
    EXPECT_EQ(getHotkeySetting("Tovik", 1, MOD_CONTROL, 'K', 0, 1, &modifiers, &key, &lowLevel, &acknowledged), 1);
    EXPECT_EQ(key, 'K');
    EXPECT_EQ(acknowledged, 1);

    // Same key and modifiers with only lowLevel changing: the acknowledgement stays.
    EXPECT_TRUE(setHotkeySetting("TOVIK", 1, MOD_CONTROL, 'K', 1));
    HotkeySetting* setting = findHotkeySetting("tovik", 1);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->lowLevel, 1);
    EXPECT_EQ(setting->conflictAcknowledged, 1);

    // A different key clears the acknowledgement.
    EXPECT_TRUE(setHotkeySetting("tovik", 1, MOD_CONTROL, 'L', 1));
    EXPECT_EQ(setting->key, 'L');
    EXPECT_EQ(setting->conflictAcknowledged, 0);
    EXPECT_EQ(acknowledgeHotkeySetting("Tovik", 1), setting);
    EXPECT_EQ(setting->conflictAcknowledged, 1);
    // An id with no binding gives null.
    EXPECT_EQ(acknowledgeHotkeySetting("Tovik", 2), nullptr);
    EXPECT_EQ(findHotkeySetting(nullptr, 1), nullptr);

    saveHotkeySettings(file().c_str());
    EXPECT_EQ(savedKeys(), std::vector<std::string>{"Tovik.1"});
    // 76 is 'L' and 2 is MOD_CONTROL, followed by lowLevel 1 and acknowledged 1. The key keeps the
    // spelling Tovik from when the binding was made.
    EXPECT_EQ(savedValue("Tovik.1"), "76,2,1,1");
}

TEST_F(HotkeySettings, OwnersTheKeyCannotCarryAreRefused)
{
    const std::string longest(255, 'x');
    const std::string tooLong(256, 'x');
    // Refused owners: empty; containing =, a tab or a newline; starting with [, ; or a space; or
    // 256 characters long.
    const char* refused[] = {"", "a=b", "tab\there", "line\nbreak", "[section", ";comment", " blank", tooLong.c_str()};
    for (const char* owner : refused) {
        EXPECT_FALSE(setHotkeySetting(owner, 1, MOD_CONTROL, 'K', 0)) << owner;
        EXPECT_EQ(findHotkeySetting(owner, 1), nullptr) << owner;
    }
    EXPECT_FALSE(setHotkeySetting(nullptr, 1, MOD_CONTROL, 'K', 0));

    // Accepted owners: ; and [ after the first character, a trailing space, dots, non-ASCII bytes
    // and 255 characters.
    const char* accepted[] = {"a;b", "a[b]", "dotted.name", "blank ", "\xc3\xa9t\xc3\xa9", longest.c_str()};
    for (const char* owner : accepted)
        EXPECT_TRUE(setHotkeySetting(owner, 2, MOD_CONTROL, 'K', 0)) << owner;

    // A binding made from defaults for such an owner works for this run but
    // is not written where it would read back as something else.
    EXPECT_EQ(getHotkeySetting("[section", 3, MOD_CONTROL, 'K', 0, 0, nullptr, nullptr, nullptr, nullptr), 1);
    // The save and reload show that every accepted owner round-trips while the [section binding is
    // left out, giving six keys and no extra section.
    saveHotkeySettings(file().c_str());
    loadHotkeySettings(file().c_str());
    for (const char* owner : accepted)
        EXPECT_NE(findHotkeySetting(owner, 2), nullptr) << owner;
    EXPECT_EQ(savedKeys().size(), 6u);
    EXPECT_EQ(savedSections(), std::vector<std::string>{"hotkeys"});
}

TEST_F(HotkeySettings, SavingWithoutBindingsLeavesNoSection)
{
    ASSERT_TRUE(writeTestFile(file(), "[quibo]\r\nenabled=1\r\n[hotkeys]\r\nTovik.1=65,2,0,0\r\n"));
    loadHotkeySettings(file().c_str());
    // Removal ignores case too.
    removeHotkeySetting("tovik", 1);
    EXPECT_EQ(findHotkeySetting("Tovik", 1), nullptr);
    saveHotkeySettings(file().c_str());
    // With the last binding gone, the save removes the hotkeys section entirely.
    EXPECT_EQ(savedSections(), std::vector<std::string>{"quibo"});

    // Without a default key nothing is made.
    int key = -1;
    // With default key 0 nothing is made: the call returns 0 and writes 0 to the key, so the next
    // save still writes no section.
    EXPECT_EQ(getHotkeySetting("Tovik", 1, MOD_CONTROL, 0, 0, 0, nullptr, &key, nullptr, nullptr), 0);
    EXPECT_EQ(key, 0);
    saveHotkeySettings(file().c_str());
    EXPECT_EQ(savedSections(), std::vector<std::string>{"quibo"});
}

TEST(DefaultHotkeyMigration, RowsApplyFromTheirWindowsVersion)
{
    struct Row
    {
        int number;
        int key;
        int modifiers;
        unsigned major;
        unsigned build;
        int applies;
        int newKey;
        int newModifiers;
    };
    // Number 2 (Win+V) moves to Ctrl+Shift+Insert on major 10 but not on 6. Number 4 (Win+N) needs
    // build 22000 on major 10, or major 11. Other modifiers, or number 3, leave it unapplied with
    // outputs 0.
    const Row rows[] = {
        {2, 'V', MOD_WIN, 10, 0, 1, VK_INSERT, MOD_CONTROL | MOD_SHIFT},
        {2, 'V', MOD_WIN, 6, 9600, 0, 0, 0},
        {5, 'G', MOD_WIN, 10, 19045, 1, 'G', MOD_WIN | MOD_SHIFT},
        {4, 'N', MOD_WIN, 10, 21999, 0, 0, 0},
        {4, 'N', MOD_WIN, 10, 22000, 1, 'O', MOD_WIN | MOD_SHIFT},
        {4, 'N', MOD_WIN, 11, 0, 1, 'O', MOD_WIN | MOD_SHIFT},
        {4, 'N', MOD_CONTROL, 11, 0, 0, 0, 0},
        {3, 'V', MOD_WIN, 11, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        int key = 0;
        int modifiers = 0;
        EXPECT_EQ(migrateDefaultHotkey(row.number, row.key, row.modifiers, row.major, row.build, &key, &modifiers),
                  row.applies)
            << row.number << " on " << row.major << "." << row.build;
        EXPECT_EQ(key, row.newKey);
        EXPECT_EQ(modifiers, row.newModifiers);
    }
}

} // namespace
