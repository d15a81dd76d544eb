/*
 * Checks how defineHotkeys turns the global settings into hotkey definitions. Each table row
 * starts from default MainSettings, changes some fields, and compares the definitions produced
 * against an expected list, in order. Definition copies the comparable fields of a
 * HotkeyDefinition so that gtest can compare and print them. defined() checks the two handler
 * pointers of each entry on the side. As the rows show, settings slot n feeds the binding with id
 * n - 1, and ids 64 to 72 are the nine number hotkeys.
 */
#include "clipui/MainSettings.h"
#include "clipui/ProgramHotkeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Definition
{
    int id;
    unsigned modifiers;
    unsigned key;
    int lowLevel;
    int acknowledged;
    std::string name;

    // Defaulted equality compares all six fields, name included, so EXPECT_EQ on two vectors
    // checks both order and content.
    bool operator==(const Definition&) const = default;
};

// Lets gtest print a mismatching definition as its six fields.
std::ostream& operator<<(std::ostream& out, const Definition& d)
{
    return out << "{" << d.id << ", " << d.modifiers << ", " << d.key << ", " << d.lowLevel << ", " << d.acknowledged
               << ", " << d.name << "}";
}

// A capacity below the array size limits how many definitions defineHotkeys may write; the
// returned count bounds the copy.
std::vector<Definition> defined(int capacity = kMaxHotkeyDefinitions)
{
    HotkeyDefinition definitions[kMaxHotkeyDefinitions];
    const int count = defineHotkeys(definitions, capacity);
    std::vector<Definition> result;
    for (int i = 0; i < count; ++i) {
        const HotkeyDefinition& d = definitions[i];
        result.push_back({d.id, d.modifiers, d.key, d.lowLevel, d.acknowledged, d.name});
        EXPECT_EQ(d.changeHandler, onHotkeyChanged);
        // Ids from kFirstNumberHotkey on share the number-hotkey acknowledge handler, every other
        // id gets onHotkeyAcknowledged, and all of them share onHotkeyChanged.
        EXPECT_EQ(d.acknowledgeHandler, d.id >= kFirstNumberHotkey ? onNumberHotkeysAcknowledged : onHotkeyAcknowledged);
    }
    return result;
}

// The nine number hotkeys, ids 64 to 72, on consecutive keys: VK_NUMPAD1 to VK_NUMPAD9, or '1' to
// '9'. None is low-level, and all carry the same acknowledged flag.
std::vector<Definition> numberDefinitions(unsigned modifiers, unsigned firstKey, int acknowledged)
{
    std::vector<Definition> result;
    for (int n = 0; n < 9; ++n)
        result.push_back({64 + n, modifiers, firstKey + n, 0, acknowledged, "Paste history item " + std::to_string(n + 1)});
    return result;
}

// The only bindings that default settings define; the defaults row expects exactly these three.
const Definition kDefaultMenu = {0, MOD_WIN, VK_INSERT, 0, 0, "Open paste menu"};
const Definition kDefaultSecond = {1, MOD_CONTROL | MOD_SHIFT, VK_INSERT, 0, 0, "Open paste menu (2nd binding)"};
const Definition kDefaultSearch = {2, MOD_WIN, VK_F3, 0, 0, "Search clipboard"};

std::vector<Definition> joined(std::vector<Definition> first, const std::vector<Definition>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct DefineCase
{
    const char* name;
    std::function<void(MainSettings&)> change;
    std::vector<Definition> expected;
    int capacity = kMaxHotkeyDefinitions;
};

TEST(DefineHotkeys, TheSettingsDefineTheBindings)
{
    // The last row turns on the number hotkeys but passes capacity 2, and only the first two
    // bindings come back.
    const DefineCase cases[] = {
        {"defaults", [](MainSettings&) {}, {kDefaultMenu, kDefaultSecond, kDefaultSearch}},
        {"key 0 is no binding", [](MainSettings& s) { s.hotkey_key[2] = 0; }, {kDefaultMenu, kDefaultSearch}},
        {"flags as 0 or 1",
         [](MainSettings& s) {
             // Non-zero flags come out as 1: lowlevel 5 in slot 1 makes id 0 low-level, and acked
             // 2 in slot 3 marks id 2 acknowledged.
             s.hotkey_lowlevel[1] = 5;
             s.hotkey_conflict_acked[3] = 2;
         },
         {{0, MOD_WIN, VK_INSERT, 1, 0, "Open paste menu"}, kDefaultSecond, {2, MOD_WIN, VK_F3, 0, 1, "Search clipboard"}}},
        {"the other slots, in id order",
         [](MainSettings& s) {
             for (int slot = 1; slot <= 12; ++slot) {
                 // Slots 1 to 12 get keys 'A' + slot, so 'B' to 'M', except slots 4 and 5. Slot 4
                 // then gets 'Z' anyway, yet ids 3 and 4 stay absent: the expected list jumps from
                 // id 2 with 'D' to id 5 with 'G'.
                 s.hotkey_key[slot] = slot == 4 || slot == 5 ? 0 : 'A' + slot;
                 s.hotkey_mod[slot] = MOD_CONTROL;
             }
             // Slots 4 and 5 are no settings of their own.
             s.hotkey_key[4] = 'Z';
         },
         {{0, MOD_CONTROL, 'B', 0, 0, "Open paste menu"},
          {1, MOD_CONTROL, 'C', 0, 0, "Open paste menu (2nd binding)"},
          {2, MOD_CONTROL, 'D', 0, 0, "Search clipboard"},
          {5, MOD_CONTROL, 'G', 0, 0, "Paste last & remove"},
          {6, MOD_CONTROL, 'H', 0, 0, "Paste second-to-last"},
          {7, MOD_CONTROL, 'I', 0, 0, "Manage history"},
          {8, MOD_CONTROL, 'J', 0, 0, "Paste all & clear"},
          {9, MOD_CONTROL, 'K', 0, 0, "Open paste menu (plaintext)"},
          {10, MOD_CONTROL, 'L', 0, 0, "Clear history"},
          {11, MOD_CONTROL, 'M', 0, 0, "Clear bitmap entries"}}},
        {"number hotkeys off", [](MainSettings& s) { s.usehotkeynums = 0; }, {kDefaultMenu, kDefaultSecond, kDefaultSearch}},
        {"number hotkeys without modifiers",
         [](MainSettings& s) {
             // With no modifier, no number hotkey is defined at all.
             s.usehotkeynums = 1;
             s.hotkeynums_mod = 0;
         },
         {kDefaultMenu, kDefaultSecond, kDefaultSearch}},
        {"number hotkeys on the keypad, never low-level",
         [](MainSettings& s) {
             // The defaults give Win and the keypad, so ids 64 to 72 follow the three bindings on
             // VK_NUMPAD1 to VK_NUMPAD9. One acknowledged setting covers all nine.
             s.usehotkeynums = 1;
             s.hotkeynums_conflict_acked = 1;
         },
         joined({kDefaultMenu, kDefaultSecond, kDefaultSearch}, numberDefinitions(MOD_WIN, VK_NUMPAD1, 1))},
        {"number hotkeys on the digit keys",
         [](MainSettings& s) {
             s.usehotkeynums = 1;
             // Off the keypad, the digit keys '1' to '9' are used. Clearing slots 1 to 3 leaves
             // only the number hotkeys.
             s.hotkeynums_pad = 0;
             s.hotkeynums_mod = MOD_ALT;
             s.hotkey_key[1] = s.hotkey_key[2] = s.hotkey_key[3] = 0;
         },
         numberDefinitions(MOD_ALT, '1', 0)},
        {"at most the capacity", [](MainSettings& s) { s.usehotkeynums = 1; }, {kDefaultMenu, kDefaultSecond}, 2},
    };
    // g_settings is global, so each row starts from fresh defaults; the row name tags any failure.
    for (const DefineCase& row : cases) {
        g_settings = MainSettings();
        row.change(g_settings);
        EXPECT_EQ(defined(row.capacity), row.expected) << row.name;
    }
    // Leaves default settings behind for whatever runs next.
    g_settings = MainSettings();
}

TEST(DefineHotkeys, NamesComeFromTheTable)
{
    EXPECT_STREQ(hotkeyName(0), "Open paste menu");
    EXPECT_STREQ(hotkeyName(10), "Clear history");
    EXPECT_STREQ(hotkeyName(72), "Paste history item 9");
    // Ids with no table entry, 3 and 73 here, get the generic fallback name.
    EXPECT_STREQ(hotkeyName(3), "Quibo hotkey");
    EXPECT_STREQ(hotkeyName(73), "Quibo hotkey");
}

} // namespace
