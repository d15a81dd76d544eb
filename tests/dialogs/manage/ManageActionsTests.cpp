/*
 * Tests the Manage window's actions on the clipboard history: delete, move to top, combine, edit
 * and clear all. Each TEST_F fills the monitor's history, opens the window, selects rows and sends
 * a command. It then pumps messages or waits idle before checking the history texts, the clipboard
 * and the list selection. Dialogs and message boxes that a command raises are answered by
 * DialogScript and ScriptedMessageBoxes objects, created before that command. The last test builds
 * the entry menu into a MenuModel directly, with no window, and checks which items it enables.
 */
#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/TestPluginFolder.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/clipmon/MixedHistory.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ManageActionsTest : public ManageWindowTest
{
protected:
    std::string clipboardNow()
    {
        std::string text;
        return clipboardText(nullptr, text) ? text : std::string("<none>");
    }
};

// The defaults are the newline separator, no custom text and no reversing; passing {} to
// combineScript uses them.
struct CombineChoice
{
    int separatorButton = IDC_COMBINE_NEWLINE;
    std::wstring custom;
    bool reverse = false;
};

// Drives "Quibo - Combine" to the choice and OK.
std::unique_ptr<DialogScript> combineScript(const CombineChoice& choice)
{
    // The lambda captures the choice by value, so it stays valid after combineScript returns and
    // while the script waits for the dialog.
    return std::make_unique<DialogScript>(L"Quibo - Combine", [choice](HWND dialog) {
        clickButton(dialog, choice.separatorButton);
        // The custom text is set on every run, even when another separator is chosen; those cases
        // pass an empty string.
        setItemText(dialog, IDC_COMBINE_CUSTOM_TEXT, choice.custom);
        // Clicking toggles the check box, so it is clicked only when its state differs from the
        // wanted one.
        if (isChecked(dialog, IDC_COMBINE_REVERSE) != choice.reverse)
            clickButton(dialog, IDC_COMBINE_REVERSE);
        // OK is sent last, after every control holds the chosen values.
        postCommand(dialog, IDOK);
    });
}

}

TEST_F(ManageActionsTest, DeletingTheClipboardsEntryWritesBackTheNewestOrEmptiesTheClipboard)
{
    // The history lists newest first, so after these copies row 0 is "third", which is also what
    // the clipboard holds.
    copyText("first");
    copyText("second");
    copyText("third");
    ASSERT_EQ(historyTexts(), (std::vector<std::string>{"third", "second", "first"}));
    open();
    selectRows({0});
    command(IDC_MANAGE_DELETE);
    pump(50);
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(clipboardNow(), "second");

    // Deleting an entry the clipboard does not hold leaves it alone.
    selectRows({1});
    // Row 1 is now "first", which the clipboard does not hold.
    command(IDC_MANAGE_DELETE);
    pump(50);
    EXPECT_EQ(clipboardNow(), "second");

    selectRows({0});
    command(IDC_MANAGE_DELETE);
    pump(50);
    EXPECT_TRUE(historyTexts().empty());
    // Once the last entry is gone, the clipboard is left with no formats at all, not just an empty
    // text.
    EXPECT_TRUE(clipboardFormats(nullptr).empty());
}

TEST_F(ManageActionsTest, DeletingSelectsTheRowThatTookTheFirstDeletedRowsPlace)
{
    struct Case
    {
        std::vector<int> deleted;
        int selected;
        int count;
    };
    // The last three: the new last row; rows in the middle: the row that
    // took the first one's place.
    const Case cases[] = {{{7, 8, 9}, 6, 7}, {{3, 4}, 3, 8}};
    addTen();
    open();
    // replaceHistory resets all ten rows on each pass, so the second case again starts from a full
    // list. Deleting 7, 8 and 9 leaves 7 rows with row 6 selected; deleting 3 and 4 leaves 8 rows
    // with row 3 selected.
    for (const Case& c : cases) {
        replaceHistory(tenTexts({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        selectRows(c.deleted);
        // The Delete key is sent to the list itself, so the keyboard path is tested rather than
        // the button.
        SendMessageW(list(), WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(static_cast<int>(rowIndices().size()), c.count);
        EXPECT_EQ(selectedRowList(), (std::vector<int>{c.selected})) << c.deleted.front();
        // The Delete button stays enabled because the deletion left a row selected.
        EXPECT_TRUE(IsWindowEnabled(item(IDC_MANAGE_DELETE)));
    }
}

TEST_F(ManageActionsTest, MoveToTopPutsTheSelectedRowsFirstInTheirOrder)
{
    addTen();
    open();
    selectRows({3, 5});
    command(kManageCmdMoveToTop);
    ASSERT_TRUE(waitIdle());
    // Rows 3 and 5 move to rows 0 and 1 in their old order, and the other eight keep theirs.
    EXPECT_EQ(historyTexts(), tenTexts({3, 5, 0, 1, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(selectedRowList(), (std::vector<int>{0, 1}));
}

TEST_F(ManageActionsTest, CombineJoinsTheSelectedTextsWithTheChosenSeparator)
{
    struct Case
    {
        const char* name;
        CombineChoice choice;
        std::string expected;
    };
    const Case cases[] = {
        {"custom tab and newline", {IDC_COMBINE_CUSTOM, L"\\t\\n", false}, "c\t\nb\t\na"},
        {"a trailing backslash stays", {IDC_COMBINE_CUSTOM, L"-\\", false}, "c-\\b-\\a"},
        {"empty custom", {IDC_COMBINE_CUSTOM, L"", false}, "cba"},
        {"reverse puts the oldest first", {IDC_COMBINE_COMMA, L"", true}, "a, b, c"},
    };
    addTexts({"other"});
    open();
    for (const Case& c : cases) {
        // replaceHistory takes texts oldest first, so rows 0, 1 and 2 are "c", "b" and "a", and
        // "other" is row 3. Joining in row order gives "cba"; with reverse checked it gives "a, b,
        // c". The custom text is escape text: "\\t\\n" becomes a tab and a newline, while a lone
        // trailing backslash is kept as it is.
        replaceHistory({"other", "a", "b", "c"});
        selectRows({0, 1, 2});
        {
            const std::unique_ptr<DialogScript> script = combineScript(c.choice);
            command(kManageCmdCombine);
            // Fails the case if the Combine dialog never appeared, since the script would then
            // have answered nothing.
            EXPECT_TRUE(script->found()) << c.name;
        }
        ASSERT_TRUE(waitIdle());
        // The combined text replaces the three selected entries and lands at the top, leaving
        // "other" as the only other entry.
        EXPECT_EQ(historyTexts(), (std::vector<std::string>{c.expected, "other"})) << c.name;
        EXPECT_EQ(clipboardNow(), c.expected) << c.name;
        EXPECT_EQ(selectedRowList(), (std::vector<int>{0})) << c.name;
    }
}

TEST_F(ManageActionsTest, ACombineAPluginDeclinesDeletesNothing)
{
    addTexts({"a", "b"});
    open();
    // With this plug-in loaded, the combined text is not recorded, so the selected rows must
    // survive.
    TestPluginFolder plugins({"declining_monitor.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    ScriptedMessageBoxes boxes;
    selectRows({0, 1});
    {
        const std::unique_ptr<DialogScript> script = combineScript({});
        command(kManageCmdCombine);
    }
    // Both texts remain, still newest first, and exactly one message explains why.
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(boxes.shownTexts(), (std::vector<std::string>{"The combined text was not recorded (a clipboard plug-in "
                                                         "declined it). Nothing was deleted."}));
}

TEST_F(ManageActionsTest, CombineNeedsSeveralTextRows)
{
    PersistedEntryFactories factories;
    fillMixedHistory(*m_monitor, 4);
    open();
    ScriptedMessageBoxes boxes;
    // A single selected row draws the first message. Selecting all four mixed rows, some of which
    // are not text, draws the second.
    selectRows({0});
    command(kManageCmdCombine);
    selectRows({0, 1, 2, 3});
    command(kManageCmdCombine);
    EXPECT_EQ(boxes.shownTexts(), (std::vector<std::string>{"Combining requires selecting more than one item.",
                                                         "Combining requires selecting only text items."}));
}

TEST_F(ManageActionsTest, EditingAClipOfSeveralFormatsAsksFirstAndCancelLeavesIt)
{
    // One clip holding plain text, HTML and RTF, so the edit warning counts 2 other formats.
    copy({textItem("plain words"), bytesItem(registeredFormat("HTML Format"), {'<', 'b', '>'}),
          bytesItem(registeredFormat("Rich Text Format"), {'{', '\\', 'r', '}'})});
    ASSERT_EQ(historyTexts(), (std::vector<std::string>{"plain words"}));
    open();
    selectRows({0});
    // Cancel answers the warning: the history stays as it was, and the Edit Entry dialog is never
    // opened.
    ScriptedMessageBoxes boxes({IDCANCEL});
    command(IDC_MANAGE_EDIT);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Quibo - Edit");
    EXPECT_EQ(boxes.shown()[0].text, "This clip also holds 2 other formats (e.g. HTML, RTF).\nEditing the text keeps "
                                     "only the plain text and discards them.\n\nContinue?");
    EXPECT_EQ(historyTexts(), (std::vector<std::string>{"plain words"}));
    EXPECT_EQ(findDialog(L"Quibo - Edit Entry"), nullptr);
}

TEST_F(ManageActionsTest, EditReplacesATextAndRefusesAnyOtherType)
{
    PersistedEntryFactories factories;
    fillMixedHistory(*m_monitor, 4);
    addTexts({"old text"});
    open();
    selectRows({0});
    EXPECT_TRUE(IsWindowEnabled(item(IDC_MANAGE_EDIT)));
    {
        DialogScript script(L"Quibo - Edit Entry", [](HWND dialog) {
            setItemText(dialog, IDC_EDIT_ENTRY_TEXT, L"new text");
            postCommand(dialog, IDOK);
        });
        command(IDC_MANAGE_EDIT);
        EXPECT_TRUE(script.found());
    }
    ASSERT_TRUE(waitIdle());
    // The edited text replaces the entry at the top, and that row stays selected.
    EXPECT_EQ(historyTexts().front(), "new text");
    EXPECT_EQ(selectedRowList(), (std::vector<int>{0}));

    int picture = -1;
    // Finds the first bitmap entry. With no filter active, row i shows entry i, so the index
    // serves as the row.
    for (int i = 0; i < m_monitor->entryCount() && picture < 0; ++i) {
        if (m_monitor->entryAt(i)->typeCode() == BitmapEntryType)
            picture = i;
    }
    ASSERT_GE(picture, 0);
    selectRows({picture});
    // The Edit button is disabled for a picture, yet the command is still sent directly to reach
    // the refusal message.
    EXPECT_FALSE(IsWindowEnabled(item(IDC_MANAGE_EDIT)));
    ScriptedMessageBoxes boxes;
    command(kManageCmdEdit);
    EXPECT_EQ(boxes.shownTexts(), (std::vector<std::string>{"Can only edit text clipboards"}));
}

TEST_F(ManageActionsTest, ClearAllAsksFirst)
{
    addTexts({"a", "b"});
    open();
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        command(kManageCmdClearAll);
        // Cancel keeps both rows; the second block answers OK and empties the history and the
        // list.
        EXPECT_EQ(boxes.shownTexts(), (std::vector<std::string>{"Clear the entire clipboard history?"}));
    }
    EXPECT_EQ(rowIndices().size(), 2u);
    {
        ScriptedMessageBoxes boxes({IDOK});
        command(kManageCmdClearAll);
    }
    EXPECT_EQ(m_monitor->entryCount(), 0);
    EXPECT_TRUE(rowIndices().empty());
}

TEST(ManageEntryMenuTest, ItemsFollowTheSelectionAndImportAndExportWaitForABundleJob)
{
    struct Case
    {
        const char* name;
        EntryMenuState state;
        std::vector<int> enabled;
        const char* first;
    };
    const Case cases[] = {
        {"one text row", {1, true, true, false, false},
         {kManageCmdSetCurrent, kManageCmdEdit, kManageCmdDelete, kManageCmdMoveToTop, kManageCmdCombine,
          kManageCmdSelectAll, kManageCmdClearAll, kManageCmdImport, kManageCmdExport},
         "Set as Current"},
        {"one picture in paste mode", {1, true, false, true, false},
         {kManageCmdSetCurrent, kManageCmdDelete, kManageCmdMoveToTop, kManageCmdCombine, kManageCmdSelectAll,
          kManageCmdClearAll, kManageCmdImport, kManageCmdExport},
         "Paste"},
        {"several rows during a bundle job", {3, true, true, false, true},
         {kManageCmdDelete, kManageCmdMoveToTop, kManageCmdCombine, kManageCmdSelectAll, kManageCmdClearAll},
         "Set as Current"},
        {"nothing selected", {0, false, false, false, false},
         {kManageCmdSelectAll, kManageCmdClearAll, kManageCmdImport, kManageCmdExport}, "Set as Current"},
    };
    // Each case builds a fresh MenuModel from its state and collects, in menu order, the ids of
    // items that are neither separators nor disabled.
    for (const Case& c : cases) {
        MenuModel model;
        fillEntryMenu(model, c.state);
        std::vector<int> enabled;
        for (int i = 0; i < model.count(); ++i) {
            const MenuItem* menuItem = model.itemAt(i);
            if ((menuItem->flags & kMenuItemSeparator) == 0 && !menuItem->isDisabled())
                enabled.push_back(static_cast<int>(menuItem->id));
        }
        EXPECT_EQ(enabled, c.enabled) << c.name;
        // The first item's label switches to "Paste" in the picture case and reads "Set as
        // Current" in the others.
        EXPECT_STREQ(model.itemAt(0)->text.getValueSafe(), c.first) << c.name;
    }
}
