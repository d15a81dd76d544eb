/*
 * Runs clipboard-history bundle export and import through the real jobs of the BundleJobTest
 * fixture, then reads the resulting zip with BundleZipReader. Tests check member order, the
 * manifest.ini text, temporary files left beside the bundle, and the history restored afterwards,
 * in each storage mode. SlowExportTest uses listen(300) to slow each step, so a test can cancel or
 * quit mid-job and check that an earlier file at the target path survives.
 */
#include "program/BundleJobTestSupport.h"

#include "base/FileOperations.h"
#include "base/MemBlock.h"
#include "clipmon/bundle/BundleZipReader.h"
#include "entries/classes/ClipboardEntry.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Names = std::vector<std::string>;

// The members of a bundle in archive order, and their bytes.
std::vector<std::pair<std::string, std::string>> exportedMembers(const std::string& path)
{
    // Reading stops when nextMember stops returning 1 or a member cannot be read. A file that will
    // not open gives an empty list, not a failure.
    std::vector<std::pair<std::string, std::string>> members;
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    if (!reader)
        return members;
    char name[600];
    while (reader->nextMember(name, sizeof(name)) == 1) {
        MemBlock bytes;
        int size = 0;
        if (!reader->readCurrentMember(bytes, size))
            break;
        // The size comes from readCurrentMember, so embedded zero bytes are kept in the member
        // text.
        members.emplace_back(name, std::string(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(size)));
    }
    return members;
}

std::string manifestOf(const std::string& path)
{
    for (const auto& member : exportedMembers(path)) {
        if (member.first == "manifest.ini")
            return member.second;
    }
    return "<none>";
}

// Files beside the bundle that an export may have left: "<name>.new-<hex>".
Names temporaryFilesBeside(const std::string& folder)
{
    Names left;
    // Any name containing ".new-" counts, so an export that leaves its temporary file behind is
    // caught whatever the hex suffix.
    for (const std::string& name : filesIn(folder)) {
        if (name.find(".new-") != std::string::npos)
            left.push_back(name);
    }
    return left;
}

std::string largeText(char fill, size_t size)
{
    std::string text(size, fill);
    // A letter is written every 97 bytes, cycling a to z: index 0 gets 'a', 97 gets 'b', and 2522
    // gets 'a' again. A shifted or cut payload therefore does not compare equal.
    for (size_t i = 0; i < size; i += 97)
        text[i] = static_cast<char>('a' + (i / 97) % 26);
    return text;
}

}

TEST_F(BundleJobTest, RoundTripsThroughTheRealJobsInEveryStorageMode)
{
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE("storage mode " + std::to_string(mode));
        // Each mode starts from an empty history, so four entries are exported every round.
        m_monitor->removeAllEntries();
        setMode(mode);
        m_monitor->changeStorageMode(0, mode);
        addText("first");
        // The bytes hold an embedded zero, so the length 6 must be passed explicitly.
        addGeneric("Quibo Test Bytes", std::string("\0\x01\x02zip", 6));
        addText(largeText('x', 200000));
        addText("fourth, with \xC3\xA9");
        const Names before = describeHistory();
        ASSERT_EQ(before.size(), 4u);

        const std::string path = bundlePath("round-" + std::to_string(mode) + ".qbh");
        exportTo(path);
        EXPECT_EQ(finalText(), "Exported 4 items");
        EXPECT_TRUE(m_jobs.last().actionsCleared);
        EXPECT_EQ(m_jobs.last().percents.back(), 100);
        EXPECT_EQ(temporaryFilesBeside(m_scratch.path()), Names{});
        // manifest.ini is the last member of the archive.
        EXPECT_EQ(exportedMembers(path).back().first, "manifest.ini");

        m_monitor->removeAllEntries();
        // This entry must be gone after the import, because importing replaces the whole history.
        addText("replaced by the import");
        importFrom(path);
        EXPECT_EQ(finalText(), "Imported 4 items");
        EXPECT_EQ(describeHistory(), before);
        EXPECT_FALSE(folderExists(root() + "Import-tmp"));
        for (int i = 0; i < m_monitor->entryCount(); ++i)
            EXPECT_EQ(m_monitor->entryAt(i)->storageClass, mode) << i;
        // Only mode 0 is checked against the settings file, the entry folders on disk and the
        // import journal. A restart then shows that the imported history reloads from disk.
        if (mode == 0) {
            EXPECT_EQ(ini("entries"), "4");
            Names listed;
            for (int i = 0; i < 4; ++i)
                listed.push_back(ini("entry" + std::to_string(i) + "_dir"));
            std::sort(listed.begin(), listed.end());
            // The replaced history's folder went with the commit.
            EXPECT_EQ(rootFolders(), listed);
            EXPECT_FALSE(testFileExists(root() + "import.journal"));
            restart();
            EXPECT_EQ(describeHistory(), before);
        }
    }
}

TEST_F(BundleJobTest, AnUnavailableEntryIsSkippedAndTheManifestStaysDense)
{
    addText("oldest");
    ClipboardEntry* large = addText(largeText('y', 100000));
    addText("newest");
    // A large entry keeps only its head in memory: without its MAIN file its
    // payload cannot be had.
    for (const std::string& name : filesIn(large->folderPath.getValueSafe())) {
        if (name.rfind("MAIN.", 0) == 0) {
            ASSERT_TRUE(fileDelete((std::string(large->folderPath.getValueSafe()) + "\\" + name).c_str()));
        }
    }
    const std::string path = bundlePath("skipped.qbh");
    exportTo(path);
    EXPECT_EQ(finalText(), "Exported 2 items; skipped 1 unavailable");
    const std::string manifest = manifestOf(path);
    const std::string newest = m_monitor->entryAt(0)->folderName().getValueSafe();
    const std::string oldest = m_monitor->entryAt(2)->folderName().getValueSafe();
    // The two exported entries are numbered 0 and 1 with no gap for the skipped one, newest first.
    EXPECT_EQ(manifest, "[quibo]\r\nbundleversion=1\r\nentries=2\r\nentry0_dir=" + newest + "\r\nentry1_dir=" + oldest +
                            "\r\n");
}

TEST_F(BundleJobTest, AnEmptyHistoryExportsOnlyTheManifestAndImportingItEmptiesTheHistory)
{
    const std::string path = bundlePath("empty.qbh");
    exportTo(path);
    EXPECT_EQ(finalText(), "Exported 0 items");
    // No entries: the progress has no percent to show.
    EXPECT_EQ(m_jobs.last().percents.front(), -1);
    const auto members = exportedMembers(path);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].first, "manifest.ini");
    EXPECT_EQ(members[0].second, "[quibo]\r\nbundleversion=1\r\nentries=0\r\n");

    // The empty bundle is imported into modes 0 and 2, each time switched from the other mode. In
    // both, a history of two entries ends up empty.
    for (const int mode : {0, 2}) {
        SCOPED_TRACE("storage mode " + std::to_string(mode));
        setMode(mode);
        m_monitor->changeStorageMode(mode == 0 ? 2 : 0, mode);
        addText("one");
        addText("two");
        importFrom(path);
        EXPECT_EQ(finalText(), "Imported 0 items");
        EXPECT_EQ(m_monitor->entryCount(), 0);
        if (mode == 0) {
            EXPECT_EQ(ini("entries"), "0");
            EXPECT_EQ(rootFolders(), Names{});
        }
    }
}

namespace {

// An export over a file that is there already, one entry per 300 ms step,
// once its first entry is written.
class SlowExportTest : public BundleJobTest
{
protected:
    void startSlowExport(const std::string& path)
    {
        // The earlier file must still be intact after a cancel or quit, which shows that the
        // export writes elsewhere until it finishes.
        ASSERT_TRUE(writeTestFile(path, "the earlier file"));
        for (int i = 0; i < 4; ++i)
            addText("entry " + std::to_string(i));
        listen(300);
        dialogAnswerFor() = path;
        m_monitor->saveHistory(true);
        ASSERT_TRUE(m_monitor->jobBusy());
        // Waiting for a second progress text makes sure the export is mid-job, past its first
        // entry, when the test acts.
        ASSERT_TRUE(pumpJobsUntil([&] { return m_jobs.last().texts.size() > 1; }, 10000));
    }
};

}

TEST_F(SlowExportTest, CancelDuringAnExportKeepsTheEarlierFileAndShowsTheCancel)
{
    const std::string path = bundlePath("kept.qbh");
    ASSERT_NO_FATAL_FAILURE(startSlowExport(path));
    // The progress text ends with a UTF-8 ellipsis.
    EXPECT_EQ(m_jobs.last().texts.back(), "Exporting item 1 of 4\xE2\x80\xA6");
    m_jobs.pressCancel();
    ASSERT_TRUE(waitForJob());

    EXPECT_EQ(finalText(), "Export cancelled");
    EXPECT_TRUE(m_jobs.last().actionsCleared);
    // The notice stays open after a cancel and closes on its own later.
    EXPECT_FALSE(m_jobs.last().closed);
    std::string bytes;
    ASSERT_TRUE(readTestFile(path, &bytes));
    EXPECT_EQ(bytes, "the earlier file");
    EXPECT_EQ(temporaryFilesBeside(m_scratch.path()), Names{});
    // The finished notice closes 5000 ms after the end.
    EXPECT_TRUE(pumpJobsUntil([&] { return m_jobs.last().closed; }, 15000));
}

TEST_F(SlowExportTest, QuittingDuringAnExportClosesTheNoticeWithoutAFinalText)
{
    const std::string path = bundlePath("kept.qbh");
    ASSERT_NO_FATAL_FAILURE(startSlowExport(path));

    // Stopping the monitor mid-export closes the notice at once, with no final text and its
    // actions still in place.
    stopMonitor();
    EXPECT_TRUE(m_jobs.last().closed);
    EXPECT_FALSE(m_jobs.last().actionsCleared);
    EXPECT_EQ(m_jobs.last().texts.back(), "Exporting item 1 of 4\xE2\x80\xA6");
    std::string bytes;
    ASSERT_TRUE(readTestFile(path, &bytes));
    EXPECT_EQ(bytes, "the earlier file");
    EXPECT_EQ(temporaryFilesBeside(m_scratch.path()), Names{});
    startAndLoad();
    // After a restart the four entries load newest first.
    EXPECT_EQ(texts(), (Names{"entry 3", "entry 2", "entry 1", "entry 0"}));
}

TEST_F(BundleJobTest, SaveAndLoadDoNothingWhileAJobRuns)
{
    addText("one");
    addText("two");
    listen(300);
    dialogAnswerFor() = bundlePath("busy.qbh");
    m_monitor->saveHistory(true);
    ASSERT_TRUE(m_monitor->jobBusy());
    // While the job runs, every further save, load, import and export is ignored: one save dialog,
    // one notice, and other.qbh never created.
    m_monitor->saveHistory(true);
    m_monitor->loadHistory(true, nullptr, nullptr);
    m_monitor->startBundleImport(bundlePath("busy.qbh").c_str());
    m_monitor->startBundleExport(bundlePath("other.qbh").c_str());
    EXPECT_EQ(dialogsShownFor(), Names{"save"});
    EXPECT_EQ(m_jobs.notices.size(), 1u);
    ASSERT_TRUE(waitForJob());
    EXPECT_EQ(finalText(), "Exported 2 items");
    EXPECT_FALSE(testFileExists(bundlePath("other.qbh")));

    // A later job closes the notice that still waits for its 5000 ms.
    const int first = m_jobs.last().id;
    m_monitor->saveHistory(true);
    ASSERT_TRUE(waitForJob());
    // A new job closes the previous job's notice, which was still waiting out its 5000 ms.
    EXPECT_TRUE(m_jobs.find(first)->closed);
    EXPECT_FALSE(m_jobs.last().closed);
}

TEST_F(BundleJobTest, AnExportThatCannotCreateItsFileSaysSo)
{
    addText("one");
    // The file cannot be created because its folder does not exist.
    exportTo(bundlePath("missing folder\\history.qbh"));
    EXPECT_EQ(m_jobs.last().title, "Clipboard export");
    EXPECT_EQ(finalText(), "Export failed: cannot create the file");
    // A job that failed at creation offers no cancel and is no longer busy, yet its notice still
    // closes on its own.
    EXPECT_FALSE(m_jobs.last().hasCancel);
    EXPECT_FALSE(m_monitor->jobBusy());
    EXPECT_TRUE(pumpJobsUntil([&] { return m_jobs.last().closed; }, 15000));
}
