/*
 * Tests that plug-in removals are queued to a list file in the scratch data folder, that
 * interrupted stagings left there are recovered, and that cancelling pending changes asks the user
 * first. The fixture puts in a message box sink that answers for the test and records what was
 * asked. It clears the installed plug-in change questions before calling
 * installPluginChangeQuestions. TearDown restores the previous questions and sink in reverse order
 * and clears the pending flag, so the next test starts with nothing pending.
 */
#include "ShellTestSupport.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "clipui/PluginChanges.h"
#include "fixtures/ScratchFolder.h"
#include "update/PendingLists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The plug-in changes of the program, in the portable scratch data folder
// of the shell's settings tests.
class PluginChanges : public ShellSettingsTest
{
protected:
    void SetUp() override
    {
        ShellSettingsTest::SetUp();
        m_previousBoxes = setMessageBoxSink(&boxes);
        // The previous questions are kept so TearDown can put them back; clearing them first means
        // installPluginChangeQuestions starts from an empty hook.
        m_previousQuestions = setPluginChangeQuestions(nullptr);
        installPluginChangeQuestions();
    }

    void TearDown() override
    {
        setPluginChangeQuestions(m_previousQuestions);
        setMessageBoxSink(m_previousBoxes);
        // Leaves the pending flag false, so a change queued here does not show as pending in a
        // later test that shares the process.
        setPluginChangesPending(false);
        ShellSettingsTest::TearDown();
    }

    std::string dataFile(const std::string& name) const { return scratch.file(name); }

    AnsweringBoxes boxes;

private:
    MessageBoxSink* m_previousBoxes = nullptr;
    PluginChangeQuestions* m_previousQuestions = nullptr;
};

TEST_F(PluginChanges, RemovalsAreQueuedInTheDataFolder)
{
    EXPECT_FALSE(hasPendingPluginChanges());
    // Only the file name part is written, followed by CRLF: "plugins64\\Foo.koc" becomes the line
    // "Foo.koc\r\n".
    EXPECT_TRUE(queuePluginRemoval("plugins64\\Foo.koc"));
    std::string list;
    ASSERT_TRUE(readTestFile(dataFile("pending_plugin_removal.txt"), &list));
    EXPECT_EQ("Foo.koc\r\n", list);
    EXPECT_TRUE(hasPendingPluginChanges());
    // The same call with a .dll name returns false, and the list written above is expected to keep
    // only the .koc entry.
    EXPECT_FALSE(queuePluginRemoval("plugins64\\Foo.dll"));
}

TEST_F(PluginChanges, InterruptedStagingsOfTheDataFolderAreRecovered)
{
    ASSERT_TRUE(writeTestFile(dataFile("Foo.koc.incoming"), "new"));
    // A staged file with its transaction record beside it already counts as pending; recovery is
    // expected to delete both and leave nothing pending.
    ASSERT_TRUE(writeTestFile(dataFile("Foo.koc.incoming.transaction"), "0 0 0"));
    EXPECT_TRUE(hasPendingPluginChanges());
    EXPECT_TRUE(recoverPluginTransactions());
    EXPECT_FALSE(testFileExists(dataFile("Foo.koc.incoming")));
    EXPECT_FALSE(testFileExists(dataFile("Foo.koc.incoming.transaction")));
    EXPECT_FALSE(hasPendingPluginChanges());

    // A record of "7" with no staged file beside it makes recovery report failure.
    ASSERT_TRUE(writeTestFile(dataFile("Foo.koc.incoming.transaction"), "7"));
    EXPECT_FALSE(recoverPluginTransactions());
}

TEST_F(PluginChanges, CancellingAsksTheUserFirst)
{
    ASSERT_TRUE(queuePluginRemoval("Foo.koc"));
    // Answering No makes cancel return false and leaves the removal list in place; the sink
    // records the text, owner window and style of the question.
    boxes.answer = IDNO;
    EXPECT_FALSE(cancelPendingPluginChanges());
    EXPECT_EQ("Quibo - Cancel plugin changes: Cancel all pending plugin installs and uninstalls?\r\n\r\n"
              "None of these changes will be applied.",
              boxes.asked);
    EXPECT_EQ(g_hwnd, boxes.shownOwner);
    EXPECT_EQ(static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND), boxes.shownStyle);
    EXPECT_TRUE(testFileExists(dataFile("pending_plugin_removal.txt")));

    // Answering Yes deletes the list, and nothing is pending afterwards.
    boxes.answer = IDYES;
    EXPECT_TRUE(cancelPendingPluginChanges());
    EXPECT_FALSE(testFileExists(dataFile("pending_plugin_removal.txt")));
    EXPECT_FALSE(hasPendingPluginChanges());
}

} // namespace
