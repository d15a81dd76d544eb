#include "program/HistoryTestSupport.h"

#include "entries/classes/ClipboardEntry.h"
#include "fixtures/FilePathRecorder.h"
#include "program/SectionCallCounter.h"

// A history save touches the folders of the entries that changed and no
// other: a large history saves about as fast as a small one. (A new entry's
// folder is made, and may try the names of folders of the same second, as
// it joins the history, before any save.)

namespace {

std::vector<std::string> entryFolders(ClipboardMonitor& monitor)
{
    std::vector<std::string> folders;
    for (int i = 0; i < monitor.entryCount(); ++i)
        folders.emplace_back(monitor.entryAt(i)->folderPath.getValueSafe());
    return folders;
}

// The folders of the list the recorder saw a file call in.
std::vector<std::string> foldersTouched(const FilePathRecorder& files, const std::vector<std::string>& folders)
{
    std::vector<std::string> touched;
    for (const std::string& folder : folders) {
        if (files.countIn(folder) > 0)
            touched.push_back(folder);
    }
    return touched;
}

}

TEST_F(HistoryTest, SaveAfterOneChangeTouchesOnlyTheFolderOfThatEntry)
{
    for (const char* text : {"one", "two", "three", "four"})
        addText(text);
    m_monitor->saveHistory(false);
    const std::vector<std::string> saved = entryFolders(*m_monitor);
    {
        FilePathRecorder files;
        m_monitor->saveHistory(false);
        EXPECT_EQ(foldersTouched(files, saved), std::vector<std::string>{}) << "nothing changed";
    }

    // The new entry was written as it joined the history.
    ClipboardEntry* added = addText("five");
    FilePathRecorder files;
    m_monitor->saveHistory(false);
    EXPECT_EQ(foldersTouched(files, entryFolders(*m_monitor)), std::vector<std::string>{});
    EXPECT_EQ(ini("entries"), "5");
    EXPECT_EQ(ini("entry0_dir"), added->folderName().getValueSafe());

    files.clear();
    ClipboardEntry* titled = m_monitor->entryAt(2);
    titled->setTitle("Given a title");
    m_monitor->saveHistory(false);
    EXPECT_EQ(foldersTouched(files, entryFolders(*m_monitor)),
              std::vector<std::string>{titled->folderPath.getValueSafe()});

    // The save at shutdown has nothing left to write.
    const std::vector<std::string> all = entryFolders(*m_monitor);
    files.clear();
    stopMonitor();
    EXPECT_EQ(foldersTouched(files, all), std::vector<std::string>{});

    startAndLoad();
    EXPECT_EQ(texts(), (std::vector<std::string>{"five", "four", "three", "two", "one"}));
    EXPECT_STREQ(m_monitor->entryAt(2)->title.getValueSafe(), "Given a title");
}

// The hourly save and the save at shutdown of a history that did not change
// leave the settings file as it is; a new entry's save writes its section
// once.
TEST_F(HistoryTest, SaveOfAnUnchangedHistoryLeavesTheSettingsFileAlone)
{
    for (const char* text : {"one", "two", "three"})
        addText(text);
    m_monitor->saveHistory(false);
    {
        SectionCallCounter calls;
        m_monitor->saveHistory(false);
        EXPECT_EQ(calls.writes, 0);
    }
    {
        SectionCallCounter calls;
        addText("four");
        m_monitor->saveHistory(false);
        EXPECT_EQ(calls.writes, 1);
    }
    SectionCallCounter calls;
    stopMonitor();
    EXPECT_EQ(calls.writes, 0);
    startAndLoad();
    EXPECT_EQ(texts(), (std::vector<std::string>{"four", "three", "two", "one"}));
}

// The start-up load reads every folder; the saves after it find nothing to
// write in them.
TEST_F(HistoryTest, SaveAfterTheStartUpLoadLeavesTheLoadedFoldersAlone)
{
    for (const char* text : {"one", "two", "three"})
        addText(text);
    restart();
    const std::vector<std::string> loaded = entryFolders(*m_monitor);
    ASSERT_EQ(loaded.size(), 3u);

    addText("after the start");
    FilePathRecorder files;
    m_monitor->saveHistory(false);
    EXPECT_EQ(foldersTouched(files, loaded), std::vector<std::string>{});
    EXPECT_EQ(ini("entries"), "4");
}
