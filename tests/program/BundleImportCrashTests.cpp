/*
 * Runs a bundle import in a child process, ends that process from the import hook at a chosen
 * stage, and checks that the parent, reloading the same data folder, finds one whole history. The
 * child routine points the program's globals at the folder in its first argument, loads the
 * history, adds a capture that has not been saved, installs endAtStage and starts the import.
 * endAtStage ends the process when the stage's number equals g_killStage. The parent test builds
 * the bundle and the old history and stops its own monitor before running the child. After the
 * child ends it restarts and compares texts, entry folders and the journal.
 */
#include "program/BundleJobTestSupport.h"

#include "api/service/FrameworkStart.h"
#include "clipmon/bundle/BundleJob.h"
#include "clipui/ProgramObjects.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr GUID kImportChildGuid = {0x4A0E2C61, 0x93B7, 0x4F25, {0xA1, 0x6D, 0x2E, 0x58, 0x07, 0xC3, 0x9B, 0x44}};
// Exit code of a child ended by the hook. The parent requires it, so a child that returns 2 (bad
// start) or 3 (hook never fired) fails the test.
constexpr DWORD kEndedByTheHook = 42;

// Set from the child's third argument before the hook is installed.
int g_killStage = -1;

// TerminateProcess ends the process at once, with no unwinding, so no destructor or pending save
// runs, as in a crash.
void endAtStage(BundleImportStage stage, void*)
{
    if (static_cast<int>(stage) == g_killStage)
        TerminateProcess(GetCurrentProcess(), kEndedByTheHook);
}

}

// The program's history in the data folder args[0]: the start-up load, a
// capture the deferred save has not written yet, then the import of bundle
// args[1], ended at stage args[2] as by a crash or a power cut.
TEST_CHILD_ROUTINE(ImportEndedAtStage)
{
    // Returns 2 for a wrong argument count or a failed framework start, so the parent's exit-code
    // check can tell this apart from the hook's code.
    if (args.size() != 3 || startFrameworkApis(GetModuleHandleW(nullptr), kImportChildGuid, "program_tests") != 1)
        return 2;
    // The data folder in args[0] becomes the program's base folder, so the child reads and writes
    // what the parent prepared.
    g_portable = 1;
    g_baseFolder = args[0].c_str();
    g_multiuser = 2;
    StorageSetting storage(StorageMode::Permanent, args[0] + "\\Current History\\");
    ShellCaptureServices services;
    setCaptureServices(&services);
    auto* monitor = new ClipboardMonitor();
    g_clipboardMonitor = monitor;
    monitor->loadHistory(false, nullptr, nullptr);
    // This capture is in memory only. The AfterMoves case expects it after the restart, above the
    // old entries, and the AfterCommit case does not.
    monitor->insertEntryOwned(new ClipboardEntry("captured just before"), 0, false);
    g_killStage = std::stoi(args[2]);
    setBundleImportHook(endAtStage, nullptr);
    monitor->startBundleImport(args[1].c_str());
    // Waits up to 30 seconds. Control reaches the return below only if no stage matched.
    pumpJobsUntil([monitor] { return !monitor->jobBusy(); }, 30000);
    // The hook did not end the process.
    return 3;
}

TEST_F(BundleJobTest, AnImportEndedBetweenItsMovesAndItsCommitOrAfterItLeavesOneWholeHistory)
{
    struct Case
    {
        BundleImportStage stage;
        std::vector<std::string> expected;
    };
    // AfterMoves: the old history survives, newest first, with the unsaved capture on top.
    // AfterCommit: only the imported entries remain.
    const Case cases[] = {
        {BundleImportStage::AfterMoves, {"captured just before", "old two", "old one"}},
        {BundleImportStage::AfterCommit, {"imported two", "imported one"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("ended at stage " + std::to_string(static_cast<int>(test.stage)));
        // Exports the two entries to be imported, then replaces them with the old history.
        // stopMonitor hands the folder to the child.
        m_monitor->removeAllEntries();
        addText("imported one");
        addText("imported two");
        const std::string bundle = bundlePath("crash.qbh");
        exportTo(bundle);
        m_monitor->removeAllEntries();
        addText("old one");
        addText("old two");
        stopMonitor();

        // Arguments: the scratch folder as data folder, the bundle, and the stage as its integer.
        const ChildRun run = runChildRoutine(
            "ImportEndedAtStage", {m_scratch.path(), bundle, std::to_string(static_cast<int>(test.stage))});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, kEndedByTheHook) << run.output;
        // A journal left behind shows the child ended inside the import.
        EXPECT_TRUE(testFileExists(root() + "import.journal"));

        // This start has to settle the journal, so the test checks the result of that recovery.
        startAndLoad();
        EXPECT_EQ(texts(), test.expected);
        std::vector<std::string> folders;
        // Each entry's folder name, sorted, must equal the folders in the root, so no orphan or
        // missing folder remains.
        for (int i = 0; i < m_monitor->entryCount(); ++i)
            folders.push_back(m_monitor->entryAt(i)->folderName().getValueSafe());
        std::sort(folders.begin(), folders.end());
        EXPECT_EQ(rootFolders(), folders);
        EXPECT_FALSE(testFileExists(root() + "import.journal"));
        // The restart adopted no folder.
        EXPECT_EQ(m_monitor->adoptedFolderCount, 0);
    }
}
