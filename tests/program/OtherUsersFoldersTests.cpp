#include "program/HistoryTestSupport.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

const char kTheirFolder[] = "CLIP-20200101-000000";

// Another user of the same portable data folder: a settings file of their
// own whose index lists a folder of the shared history root.
class OtherUserTest : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        ClipboardEntry* mine = addText("mine");
        m_monitor->saveHistory(false);
        // Their folder: a copy of an entry folder under a name this user's
        // index does not list.
        const std::string source = mine->folderPath.getValueSafe();
        ASSERT_TRUE(makeFolder(theirs()));
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(toWide(source + "\\*").c_str(), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                ASSERT_TRUE(CopyFileW(toWide(source + "\\" + toUtf8(found.cFileName)).c_str(),
                                      toWide(theirs() + "\\" + toUtf8(found.cFileName)).c_str(), FALSE));
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
        writeTheirIndex();
    }

    std::string theirs() const { return root() + kTheirFolder; }
    std::string theirSettings() const { return m_scratch.file("quibo_someone-else.ini"); }
    void writeTheirIndex() const
    {
        const IniFile file(theirSettings().c_str());
        file.setString("quibo", "entries", "1");
        file.setString("quibo", "schemaversion", "3");
        file.setString("quibo", "entry0_dir", kTheirFolder);
    }
};

}

TEST_F(OtherUserTest, TheirFoldersAreNotAdoptedAtStart)
{
    restart();
    EXPECT_EQ(texts(), std::vector<std::string>{"mine"});
    EXPECT_EQ(m_monitor->adoptedFolderCount, 0);
    EXPECT_TRUE(folderExists(theirs()));

    // Without their settings file the folder is an unlisted one of this
    // user's, taken over at the next start.
    ASSERT_TRUE(DeleteFileW(toWide(theirSettings()).c_str()));
    restart();
    EXPECT_EQ(texts(), (std::vector<std::string>{"mine", "mine"}));
}

TEST_F(OtherUserTest, TheirFoldersSurviveThisUsersCleanUpPurgeAndJournalRepair)
{
    m_monitor->removeUnusedEntryFolders();
    EXPECT_TRUE(folderExists(theirs()));
    EXPECT_FALSE(m_monitor->isFolderInUse("CLIP-20200101-000009"));
    EXPECT_TRUE(m_monitor->isFolderInUse(kTheirFolder));

    // A journal of this user's that names their folder and one of nobody's.
    ASSERT_TRUE(makeFolder(root() + "CLIP-20200101-000009"));
    ASSERT_TRUE(writeTestFile(root() + "import.journal", std::string(kTheirFolder) +
                                                             "\r\nCLIP-20200101-000009\r\n"));
    restart();
    EXPECT_TRUE(folderExists(theirs()));
    EXPECT_FALSE(folderExists(root() + "CLIP-20200101-000009"));
    EXPECT_FALSE(testFileExists(root() + "import.journal"));

    // This user starts in the session-only mode: the permanent history is
    // purged, theirs stays.
    stopMonitor();
    setMode(1);
    startAndLoad();
    EXPECT_TRUE(folderExists(theirs()));
    EXPECT_EQ(rootFolders(), std::vector<std::string>{kTheirFolder});
    EXPECT_EQ(ini("entries"), "0");
}
