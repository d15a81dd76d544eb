/*
 * Runs the program with -restart while a plug-in install and a removal are queued and the plug-in
 * folder is made unwritable. It answers the finish question with OK and checks that the helper
 * applied both changes: the signed plug-in is installed and loaded, the old one removed, and every
 * queue and staging file gone.
 */
#include "program/PluginChangesRun.h"
#include "program/QuiboProcess.h"

#include "fixtures/InstanceWireValues.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <string>

namespace {

constexpr DWORD kHelperRunStartMs = 30000;
constexpr DWORD kHelperRunEndMs = 30000;

}

TEST_F(ProgramTest, ARestartFinishesThePluginChangesThroughTheHelper)
{
    const std::string plugins = m_scratch.file("plugins64");
    ASSERT_TRUE(CreateDirectoryW(toWide(plugins).c_str(), nullptr));
    // Tests run with every right; a folder in the probe's place makes the
    // program see a plug-in folder it may not write.
    ASSERT_TRUE(CreateDirectoryW(toWide(plugins + "\\.quibo_write_probe.tmp").c_str(), nullptr));
    // The helper is copied into the scratch folder for this run to start.
    ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\quibo-install-helper.exe").c_str(),
                          toWide(m_scratch.file("quibo-install-helper.exe")).c_str(), FALSE));
    // The built bytes are kept to compare with what lands in the plug-in folder.
    const std::string built = testProgramFolder() + "\\testplugins\\snapshot_keeper.koc";
    std::string keeper;
    ASSERT_TRUE(readTestFile(built, &keeper));
    ASSERT_TRUE(CopyFileW(toWide(built).c_str(), toWide(m_scratch.file("Keeper.koc.incoming")).c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW(toWide(built + ".sig").c_str(), toWide(m_scratch.file("Keeper.koc.incoming.sig")).c_str(), FALSE));
    // A line that is no plug-in file name holds nothing back.
    ASSERT_TRUE(writeTestFile(m_scratch.file("pending_plugin_install.txt"), "Keeper.koc\r\nx\r\n"));
    ASSERT_TRUE(writeTestFile(plugins + "\\Old.koc", "old"));
    ASSERT_TRUE(writeTestFile(m_scratch.file("pending_plugin_removal.txt"), "Old.koc\r\n"));

    QuiboProcess process(programFile());
    ASSERT_TRUE(process.start("-p -restart"));
    HWND window = process.waitForMainWindow(portableTitle(), kHelperRunStartMs);
    ASSERT_NE(window, nullptr);
    HWND question = waitForFinishQuestion(window, kHelperRunStartMs);
    ASSERT_NE(question, nullptr);
    // Posting IDOK agrees to run the helper from the same start.
    PostMessageW(question, WM_COMMAND, IDOK, 0);

    // The plug-in the helper installed loads in the same start.
    EXPECT_TRUE(waitUntil([&] { return testFileExists(plugins + "\\Keeper.koc"); }, kHelperRunStartMs));
    PostMessageW(window, kQuitMessage, 0, 0);
    DWORD exitCode = 12345;
    EXPECT_TRUE(process.waitForExit(kHelperRunEndMs, &exitCode));
    EXPECT_TRUE(fileText(plugins + "\\Keeper.koc") == keeper);
    // The snapshot plug-in's log records the program's exit, showing it loaded in this run.
    EXPECT_NE(fileText(plugins + "\\snapshot_keeper.txt").find("app exit;"), std::string::npos);
    EXPECT_FALSE(testFileExists(plugins + "\\Old.koc"));
    // Each queue and staged file is checked by name, so a failure names the one left behind.
    for (const char* name : {"pending_plugin_install.txt", "pending_plugin_removal.txt", "Keeper.koc.incoming",
                             "Keeper.koc.incoming.sig"})
        EXPECT_FALSE(testFileExists(m_scratch.file(name))) << name;
}
