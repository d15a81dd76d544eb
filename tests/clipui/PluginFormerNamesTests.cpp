/*
 * Tests of how plug-ins declare former names and how the program acts on them. Covered are parsing
 * of the semicolon-separated name list, choosing which loaded modules a claim replaces, moving an
 * old owner's settings-file keys and sections to the new name, moving its data folder, and the
 * name helpers used by the load filter. The settings tests work on a quibo.ini in a scratch
 * folder. Each read and write opens a fresh IniFile, so every check sees what is on disk.
 */
#include "base/IniFile.h"
#include "clipui/plugins/PluginLoadFilter.h"
#include "fixtures/ScratchFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the framework's String values into std::string so whole vectors can be compared with
// EXPECT_EQ.
std::vector<std::string> texts(const std::vector<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.emplace_back(name.getValueSafe());
    return out;
}

}

TEST(PluginFormerNames, ParsingKeepsValidNamesAndCountsTheOthers)
{
    // Each case lists the names parsing must keep and the count it must return for the entries it
    // drops. Blanks around a name are trimmed. A trailing empty entry is not counted, but a
    // leading, doubled or blank-only one is. A name with '/', a reserved name such as "hotkeys" or
    // "QUIBO", or one longer than 152 characters is counted as invalid.
    const struct
    {
        std::string text;
        std::vector<std::string> valid;
        int invalid;
    } cases[] = {
        {"  alpha ; beta;", {"alpha", "beta"}, 0},
        {"alpha;;beta", {"alpha", "beta"}, 1},
        {";alpha", {"alpha"}, 1},
        {"alpha; \t ;beta", {"alpha", "beta"}, 1},
        {"my/tool;good", {"good"}, 1},
        {"hotkeys;QUIBO", {}, 2},
        {"", {}, 0},
        {std::string(152, 'a'), {std::string(152, 'a')}, 0},
        {std::string(153, 'a'), {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<String> names;
        EXPECT_EQ(parseFormerNames(c.text.c_str(), names), c.invalid);
        EXPECT_EQ(texts(names), c.valid);
    }
}

TEST(PluginFormerNames, AClaimedModuleIsReplacedAndMutualClaimsConflict)
{
    const std::vector<String> modules = {"old", "new", "left", "right"};
    // A claim pairs the index of the claiming module with a former name. Index 1 ("new") claims
    // "OLD", which matches module 0 regardless of case. Modules 2 and 3 claim each other, so both
    // claims go to conflicts and neither module is replaced. "absent" matches no module.
    const std::vector<FormerNameClaim> claims = {{1, "OLD"}, {2, "right"}, {3, "Left"}, {1, "absent"}};
    std::vector<bool> replaced;
    std::vector<FormerNameClaim> conflicts;
    // The returned 1 equals the number of true entries in replaced.
    EXPECT_EQ(findReplacedModules(modules, claims, replaced, &conflicts), 1);
    EXPECT_EQ(replaced, (std::vector<bool>{true, false, false, false}));
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].module, 2);
    EXPECT_EQ(conflicts[1].module, 3);
}

class PluginSettingsRename : public testing::Test
{
protected:
    void write(const char* section, const char* key, const char* value)
    {
        // A new IniFile is opened on every call, so each write reaches the file before the next
        // read.
        ASSERT_TRUE(IniFile(settings.c_str()).setString(section, key, value));
    }
    std::string read(const char* section, const char* key)
    {
        return IniFile(settings.c_str()).getString(section, key, "<none>").getValueSafe();
    }

    ScratchFolder scratch;
    // Needs scratch, which is declared above it and so is built first.
    std::string settings = scratch.file("quibo.ini");
};

TEST_F(PluginSettingsRename, OnlyTheOldOwnersHotkeysMoveAndAnExistingKeyKeepsItsValue)
{
    // Hotkey keys are prefixed with their owner's name and a dot. "older.paste" shares the letters
    // "old" but must not move, and "new.show" already exists, so its 9 must survive.
    write("hotkeys", "old.paste", "1");
    write("hotkeys", "old.show", "2");
    write("hotkeys", "new.show", "9");
    write("hotkeys", "older.paste", "3");
    EXPECT_FALSE(pluginHasSettings(settings.c_str(), "gone"));
    // Finding a plug-in's settings ignores case: "OLD" finds the "old." keys.
    EXPECT_TRUE(pluginHasSettings(settings.c_str(), "OLD"));

    EXPECT_EQ(renamePluginSettings(settings.c_str(), "old", "new"), SettingsRenameDone);
    EXPECT_EQ(read("hotkeys", "new.paste"), "1");
    EXPECT_EQ(read("hotkeys", "new.show"), "9");
    EXPECT_EQ(read("hotkeys", "old.paste"), "<none>");
    EXPECT_EQ(read("hotkeys", "old.show"), "<none>");
    EXPECT_EQ(read("hotkeys", "older.paste"), "3");
    // The ".rename-tmp" working copy is gone after a successful rename.
    EXPECT_FALSE(testFileExists(settings + ".rename-tmp"));
}

TEST_F(PluginSettingsRename, SectionsOfTheOldNameMoveAndOthersStay)
{
    // The section "old" and its dotted subsection "old.extra" move, while "older" only shares a
    // prefix and stays.
    write("old", "a", "1");
    write("old.extra", "b", "2");
    write("older", "c", "3");
    EXPECT_EQ(renamePluginSettings(settings.c_str(), "old", "new"), SettingsRenameDone);
    EXPECT_EQ(read("new", "a"), "1");
    EXPECT_EQ(read("new.extra", "b"), "2");
    EXPECT_EQ(read("old", "a"), "<none>");
    EXPECT_EQ(read("old.extra", "b"), "<none>");
    EXPECT_EQ(read("older", "c"), "3");
    // Nothing of the old name is left, and a missing file is nothing to do.
    EXPECT_EQ(renamePluginSettings(settings.c_str(), "old", "new"), SettingsRenameNothing);
    EXPECT_EQ(renamePluginSettings(scratch.file("missing.ini").c_str(), "old", "new"), SettingsRenameNothing);
}

TEST_F(PluginSettingsRename, AFailedCopyLeavesTheFileUntouched)
{
    write("old", "a", "1");
    std::string before;
    ASSERT_TRUE(readTestFile(settings, &before));
    // The working copy's name is taken by a folder, so the copy fails.
    ASSERT_TRUE(CreateDirectoryA((settings + ".rename-tmp").c_str(), nullptr));
    EXPECT_EQ(renamePluginSettings(settings.c_str(), "old", "new"), SettingsRenameFailed);
    std::string after;
    ASSERT_TRUE(readTestFile(settings, &after));
    EXPECT_EQ(after, before);
}

// A data folder holding a HostedEntries record is moved twice. The test expects the record's
// module line to follow each rename, with the space in "new tool" written as %20, while the other
// lines stay as they were.
TEST(PluginDataFolderMove, TheFolderMovesAndItsRecordsStayValidAfterTwoRenames)
{
    ScratchFolder root;
    const std::string collection = root.path() + "\\old\\HostedEntries\\clips";
    ASSERT_TRUE(CreateDirectoryA((root.path() + "\\old").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root.path() + "\\old\\HostedEntries").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(collection.c_str(), nullptr));
    const std::string record = "version=1\nmodule=old\nkey=clips\ngeneration=g7\n";
    ASSERT_TRUE(writeTestFile(collection + "\\PUBLISHED", record));

    EXPECT_EQ(moveFormerDataFolder(root.path().c_str(), "old", "mid"), 1);
    EXPECT_EQ(moveFormerDataFolder(root.path().c_str(), "mid", "new tool"), 1);
    std::string published;
    ASSERT_TRUE(readTestFile(root.path() + "\\new tool\\HostedEntries\\clips\\PUBLISHED", &published));
    EXPECT_EQ(published, "version=1\nmodule=new%20tool\nkey=clips\ngeneration=g7\n");
    EXPECT_FALSE(testFileExists(root.path() + "\\old"));

    // An existing target, or nothing to move, moves nothing.
    ASSERT_TRUE(CreateDirectoryA((root.path() + "\\other").c_str(), nullptr));
    // The call returns 1 even here, where "other" already exists and nothing moves, and likewise
    // when the source folder is missing.
    EXPECT_EQ(moveFormerDataFolder(root.path().c_str(), "new tool", "other"), 1);
    EXPECT_TRUE(testFileExists(root.path() + "\\new tool\\HostedEntries\\clips\\PUBLISHED"));
    EXPECT_EQ(moveFormerDataFolder(root.path().c_str(), "absent", "x"), 1);
}

TEST(PluginLoadFilterNames, ModuleNamesAndRenameTargets)
{
    // The module name drops the directory and the last extension, so "my.tool.koc" gives
    // "my.tool". A name whose only dot comes first, ".hidden", is kept whole.
    EXPECT_STREQ(pluginModuleName("C:\\q\\plugins64\\my.tool.koc").getValue(), "my.tool");
    EXPECT_STREQ(pluginModuleName("a/b/.hidden").getValue(), ".hidden");
    // Both '\\' and '/' count as separators.
    EXPECT_STREQ(fileNamePart("C:\\q/plugins64\\x.koc").getValue(), "x.koc");
    const std::vector<String> installed = {"a.koc", "B.koc"};
    // Renaming to a name that differs only in case is None. A name held by another installed file,
    // compared without case ("b.koc" against "B.koc"), is Taken. Any other name is Allowed.
    EXPECT_EQ(checkRenameTarget("a.koc", "A.KOC", installed), RenameTargetNone);
    EXPECT_EQ(checkRenameTarget("a.koc", "b.koc", installed), RenameTargetTaken);
    EXPECT_EQ(checkRenameTarget("a.koc", "c.koc", installed), RenameTargetAllowed);
}
