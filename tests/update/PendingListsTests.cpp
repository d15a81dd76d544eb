/*
 * Tests the pending plug-in change lists, two text files in a staging folder naming plug-ins to
 * install and to remove, together with program-wide flags for pending changes and the last
 * failure. Pure helpers parse and extend list text. The queue functions read a list, add a name
 * that passes the plug-in file name rule, and rewrite it, refusing to write what they could not
 * read. hasPendingPluginChanges looks at list lines and transaction records, and
 * cancelPendingPluginChanges asks through whatever PluginChangeQuestions object
 * setPluginChangeQuestions installed before removing staged files. The fixture's TearDown clears
 * the program-wide flags so no test's state reaches the next.
 */
#include "StagingFolder.h"

#include "fixtures/WideStrings.h"
#include "update/PendingLists.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the lines splitUniqueLines keeps into std::string so EXPECT_EQ can compare them with a
// plain vector. The String objects are owned by the list and freed with it.
std::vector<std::string> linesOf(const char* text)
{
    AutoDeletePtrList<String> lines;
    splitUniqueLines(text, lines);
    std::vector<std::string> out;
    for (const String* line : lines)
        out.push_back(line->getValueSafe());
    return out;
}

// Program-wide state back to nothing pending after each test.
class PendingLists : public ::testing::Test
{
protected:
    // The flags are program-wide, not per fixture, so a test that leaves changes pending or a
    // failure set would change what later tests read.
    void TearDown() override
    {
        setPluginChangesPending(false);
        setPluginChangeFailure(PluginChangeOk, nullptr);
    }

    // gtest builds a new fixture for each test, so each test gets a fresh staging folder.
    StagingFolder staging;
};

TEST_F(PendingLists, ReadingRules)
{
    using Lines = std::vector<std::string>;
    // Splits on LF or CRLF, drops empty lines, and drops later duplicates ignoring case while
    // keeping the first spelling. Spaces are part of a line, a CR not followed by LF stays in the
    // line, and null text gives no lines.
    EXPECT_EQ((Lines{"Foo.koc", "Bar.koc"}), linesOf("Foo.koc\r\nfoo.KOC\n\nBar.koc"));
    EXPECT_EQ((Lines{" Foo.koc", "Foo.koc "}), linesOf(" Foo.koc\nFoo.koc \n"));
    EXPECT_EQ((Lines{"a\r"}), linesOf("a\r\r\n"));
    EXPECT_EQ(Lines{}, linesOf("\n\r\n\n"));
    EXPECT_EQ(Lines{}, linesOf(nullptr));

    // addQueuedLine returns LF-ended lines and appends only a name not already there ignoring
    // case, so "BAR.koc" adds nothing. An empty name adds nothing either.
    EXPECT_STREQ("Foo.koc\nBar.koc\n", addQueuedLine("Foo.koc\r\nfoo.KOC\n\nBar.koc", "BAR.koc").getValueSafe());
    EXPECT_STREQ("Foo.koc\nBaz.koc\n", addQueuedLine("Foo.koc", "Baz.koc").getValueSafe());
    EXPECT_STREQ("Foo.koc\n", addQueuedLine("Foo.koc", "").getValueSafe());
    // Matching is on whole lines ignoring case, so "Bar" does not match "Bar.koc", and an empty
    // name never matches the blank lines.
    EXPECT_TRUE(containsQueuedLine("Foo.koc\r\nBar.koc", "bar.KOC"));
    EXPECT_FALSE(containsQueuedLine("Foo.koc\r\nBar.koc", "Bar"));
    EXPECT_FALSE(containsQueuedLine("Foo.koc\n\n", ""));

    String text;
    // A missing list, even in a missing folder, reads as success with empty text, meaning nothing
    // is queued.
    EXPECT_TRUE(readQueuedList(staging.file(kPendingInstallListName).c_str(), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(readQueuedList(staging.file("missing\\list.txt").c_str(), text));
}

TEST_F(PendingLists, QueueingANameAlreadyThereKeepsTheLines)
{
    ASSERT_TRUE(staging.write(kPendingInstallListName, "FOO.KOC\n"));
    ASSERT_TRUE(staging.write(kPendingRemovalListName, "Old.koc\nFOO.KOC\n"));
    // The name is already there ignoring case, so the first spelling stays and the list comes back
    // with CRLF endings.
    EXPECT_TRUE(queuePluginInstall(staging.folder(), "Foo.koc"));
    // Rewritten by the program in text mode, with the same lines.
    EXPECT_EQ("FOO.KOC\r\n", staging.read(kPendingInstallListName));
    // Removal takes a path and queues only its last component, whether split by backslash or by
    // the forward slash used below.
    EXPECT_TRUE(queuePluginRemoval(staging.folder(), staging.pluginFile("foo.koc").c_str()));
    EXPECT_EQ("Old.koc\r\nFOO.KOC\r\n", staging.read(kPendingRemovalListName));

    EXPECT_TRUE(queuePluginInstall(staging.folder(), "Bar.koc"));
    EXPECT_EQ("FOO.KOC\r\nBar.koc\r\n", staging.read(kPendingInstallListName));
    EXPECT_TRUE(queuePluginRemoval(staging.folder(), "plugins64/Bar.koc"));
    EXPECT_EQ("Old.koc\r\nFOO.KOC\r\nBar.koc\r\n", staging.read(kPendingRemovalListName));
    // The check also compares only the final name, ignoring case, so a path on any drive matches
    // "Bar.koc".
    EXPECT_TRUE(isPluginRemovalQueued(staging.folder(), "C:\\x\\BAR.KOC"));
    EXPECT_FALSE(isPluginRemovalQueued(staging.folder(), "Baz.koc"));
    // Only the two lists remain, so the rewrites leave no scratch file behind.
    EXPECT_EQ((std::vector<std::string>{kPendingInstallListName, kPendingRemovalListName}), staging.names());
}

TEST_F(PendingLists, ARemovalIsReportedQueuedOnlyWhenTheNameIsOnTheList)
{
    ASSERT_TRUE(staging.write(kPendingRemovalListName, "Old.koc\n"));
    // A folder in the way of the new list: every write of the list fails.
    ASSERT_TRUE(CreateDirectoryW(toWide(staging.file(std::string(kPendingRemovalListName) + ".new")).c_str(), nullptr));
    // Already on the list ignoring case, so the call succeeds without a write. The list keeps its
    // LF ending, which shows it was not rewritten.
    EXPECT_TRUE(queuePluginRemoval(staging.folder(), "plugins64\\OLD.koc"));
    EXPECT_FALSE(queuePluginRemoval(staging.folder(), "plugins64\\New.koc"));
    EXPECT_EQ("Old.koc\n", staging.read(kPendingRemovalListName));
    // A name that failed to queue is not reported as queued.
    EXPECT_FALSE(isPluginRemovalQueued(staging.folder(), "New.koc"));
}

TEST_F(PendingLists, NamesOutsideThePluginFileNameRuleAreRefused)
{
    ASSERT_TRUE(staging.write(kPendingInstallListName, "Foo.koc\n"));
    // Each of these names fails the plug-in file name rule, so nothing is written to either list.
    for (const char* name : {"sub/Bar.koc", "sub\\Bar.koc", "a..b.koc", "Bar.dll", ".koc", "C:Bar.koc", ""})
        EXPECT_FALSE(queuePluginInstall(staging.folder(), name)) << name;
    // For removal the rule applies to the last component, so a trailing separator, leaving an
    // empty name, is refused too.
    for (const char* path : {"plugins64\\a..b.koc", "plugins64\\", "Bar.dll", ""})
        EXPECT_FALSE(queuePluginRemoval(staging.folder(), path)) << path;
    EXPECT_EQ("Foo.koc\n", staging.read(kPendingInstallListName));
    // The removal list was never written by this test, and it reads back as the helper's "-".
    EXPECT_EQ("-", staging.read(kPendingRemovalListName));
}

TEST_F(PendingLists, AnUnreadableListIsNeverOverwritten)
{
    ASSERT_TRUE(staging.write(kPendingInstallListName, "Foo.koc\n"));
    ASSERT_TRUE(staging.write(kPendingRemovalListName, "Old.koc\n"));
    RecordedLog log;
    {
        // Both lists are held unreadable only inside this block, so the later reads see the
        // original bytes.
        UnreadableFile install(staging.file(kPendingInstallListName));
        UnreadableFile removal(staging.file(kPendingRemovalListName));
        ASSERT_TRUE(install.isHeld() && removal.isHeld());
        // A list that cannot be read is never rewritten; each refusal is logged with the list and
        // the plug-in's name.
        EXPECT_FALSE(queuePluginInstall(staging.folder(), "Bar.koc"));
        EXPECT_FALSE(queuePluginRemoval(staging.folder(), "Bar.koc"));
        // An unreadable list cannot show that nothing is pending, so it counts as pending.
        EXPECT_TRUE(hasPendingPluginChanges(staging.folder()));
        // With the list unreadable, the answer follows the pending flag alone. It is false with
        // the flag cleared even for a name on the list, and true with it set even for a name never
        // queued.
        setPluginChangesPending(false);
        EXPECT_FALSE(isPluginRemovalQueued(staging.folder(), "Old.koc"));
        setPluginChangesPending(true);
        EXPECT_TRUE(isPluginRemovalQueued(staging.folder(), "Bar.koc"));
    }
    EXPECT_NE(std::string::npos, log.text().find("Could not read plugin-install marker; Bar.koc not queued"));
    EXPECT_NE(std::string::npos, log.text().find("Could not read plugin-removal marker; Bar.koc not queued"));
    EXPECT_EQ("Foo.koc\n", staging.read(kPendingInstallListName));
    EXPECT_EQ("Old.koc\n", staging.read(kPendingRemovalListName));
    EXPECT_EQ((std::vector<std::string>{kPendingInstallListName, kPendingRemovalListName}), staging.names());
}

TEST_F(PendingLists, PendingChangesAreAnyListLineOrRecord)
{
    const struct
    {
        const char* what;
        const char* name;
        const char* bytes;
        bool pending;
    } cases[] = {
        {"nothing", nullptr, nullptr, false},
        {"an install line", kPendingInstallListName, "Foo.koc\n", true},
        {"a removal line", kPendingRemovalListName, "Foo.koc", true},
        {"empty lists", kPendingInstallListName, "\r\n\n", false},
        {"a lone record", "Foo.koc.incoming.transaction", "1 1 0", true},
        {"a lone payload", "Foo.koc.incoming", "x", false},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row, so no row sees another's file.
        StagingFolder folder;
        if (c.name != nullptr) {
            ASSERT_TRUE(folder.write(c.name, c.bytes));
        }
        EXPECT_EQ(c.pending, hasPendingPluginChanges(folder.folder())) << c.what;
    }
    StagingFolder folder;
    ASSERT_TRUE(folder.write(kPendingInstallListName, ""));
    // Empty but unreadable still counts as pending, the same as at the earlier
    // hasPendingPluginChanges check.
    UnreadableFile held(folder.file(kPendingInstallListName));
    EXPECT_TRUE(hasPendingPluginChanges(folder.folder())) << "an unreadable install list";
}

// Answers the cancel question by script; a second request while the
// question is open is recorded.
class ScriptedQuestions : public PluginChangeQuestions
{
public:
    // Installs itself and keeps the object it replaced, which the destructor puts back. Instances
    // must therefore be destroyed in reverse order of construction.
    ScriptedQuestions(bool answer, std::function<void()> whileAsked = nullptr)
        : m_answer(answer), m_whileAsked(std::move(whileAsked)), m_previous(setPluginChangeQuestions(this))
    {
    }
    ~ScriptedQuestions() override { setPluginChangeQuestions(m_previous); }

    // Records "caption: text" and then runs the hook while the question is still open, letting a
    // test make a second cancel request at that moment.
    bool confirm(const char* text, const char* caption) override
    {
        asked.push_back(std::string(caption) + ": " + text);
        if (m_whileAsked)
            m_whileAsked();
        return m_answer;
    }
    void raiseOpenQuestion() override { ++raised; }

    std::vector<std::string> asked;
    int raised = 0;

private:
    bool m_answer;
    std::function<void()> m_whileAsked;
    PluginChangeQuestions* m_previous;
};

// Fills the staging folder with a payload, its sidecar and its transaction record with next and
// rollback copies for one plug-in, a payload pair for another, and both lists. The plug-in folder
// gets a leftover ".incoming" file and an installed plug-in.
void stageEverything(const StagingFolder& staging)
{
    for (const char* name : {"Foo.koc.incoming", "Foo.koc.incoming.sig", "Foo.koc.incoming.transaction",
                             "Foo.koc.incoming.next", "Foo.koc.incoming.rollback", "Foo.koc.incoming.sig.next",
                             "Foo.koc.incoming.sig.rollback", "Bar.koc.incoming", "Bar.koc.incoming.sig"})
        ASSERT_TRUE(staging.write(name, "x"));
    ASSERT_TRUE(staging.write(kPendingInstallListName, "Bar.koc\n"));
    ASSERT_TRUE(staging.write(kPendingRemovalListName, "Old.koc\n"));
    ASSERT_TRUE(writeTestFile(staging.pluginFile("Foo.koc.incoming"), "staged by an older version"));
    ASSERT_TRUE(writeTestFile(staging.pluginFile("Foo.koc"), "installed"));
}

TEST_F(PendingLists, CancelRemovesEveryStagedFileAndBothLists)
{
    stageEverything(staging);
    setPluginChangesPending(true);
    setPluginChangeFailure(PluginChangeRecoveryFailed, "Quibo could not recover an interrupted plugin change.");
    ScriptedQuestions questions(true);
    // Answered yes: every staged file and both lists go, and the leftover in the plug-in folder
    // goes. The installed plug-in stays, and both the pending flag and the failure are cleared.
    EXPECT_TRUE(cancelPendingPluginChanges(staging.folder(), staging.pluginFolder()));
    EXPECT_EQ((std::vector<std::string>{"Quibo - Cancel plugin changes: Cancel all pending plugin installs and "
                                        "uninstalls?\r\n\r\nNone of these changes will be applied."}),
              questions.asked);
    EXPECT_EQ(std::vector<std::string>{}, staging.names());
    EXPECT_FALSE(testFileExists(staging.pluginFile("Foo.koc.incoming")));
    EXPECT_TRUE(testFileExists(staging.pluginFile("Foo.koc")));
    EXPECT_FALSE(arePluginChangesPending());
    EXPECT_FALSE(hasPluginChangeFailed());
    EXPECT_STREQ("", pluginChangeFailureText());
}

TEST_F(PendingLists, ASecondClickOnlyRaisesTheOpenQuestion)
{
    stageEverything(staging);
    const std::vector<std::string> staged = staging.names();
    setPluginChangesPending(true);
    bool innerResult = true;
    // The hook calls cancel again while the first question is open. That inner call returns false
    // and raises the open question instead of asking a second one: one question, one raise.
    ScriptedQuestions questions(false, [&] {
        innerResult = cancelPendingPluginChanges(staging.folder(), staging.pluginFolder());
    });
    EXPECT_FALSE(cancelPendingPluginChanges(staging.folder(), staging.pluginFolder()));
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(1u, questions.asked.size());
    EXPECT_EQ(1, questions.raised);
    // No: nothing is cancelled.
    EXPECT_EQ(staged, staging.names());
    EXPECT_TRUE(arePluginChangesPending());
}

TEST_F(PendingLists, WithNobodyToAskNothingIsCancelled)
{
    stageEverything(staging);
    const std::vector<std::string> staged = staging.names();
    // No ScriptedQuestions is installed here, so cancel returns false and every staged file stays.
    EXPECT_FALSE(cancelPendingPluginChanges(staging.folder(), staging.pluginFolder()));
    EXPECT_EQ(staged, staging.names());
}

TEST_F(PendingLists, FailureStateIsReadBack)
{
    EXPECT_FALSE(hasPluginChangeFailed());
    setPluginChangeFailure(PluginChangeHelperNotStarted, "could not start");
    EXPECT_TRUE(hasPluginChangeFailed());
    // PluginChangeHelperNotStarted reads back as 4 together with the text it was set with.
    EXPECT_EQ(4, pluginChangeFailureCode());
    EXPECT_STREQ("could not start", pluginChangeFailureText());
}

} // namespace
