#include "program/PluginChangesRun.h"
#include "program/QuiboProcess.h"

#include "fixtures/InstanceWireValues.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <string>

namespace {

constexpr DWORD kPluginRunStartMs = 30000;
constexpr DWORD kPluginRunEndMs = 30000;

// A portable run whose notices are shown in screen-reader mode, so that a
// popup's window text tells what it says.
class PluginChangesRunTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Screen-reader mode puts a notice's whole text in its window text, which waitForNotice
        // reads.
        ASSERT_TRUE(writeIniString(sharedFile(), "quibo", "notif_screenreader", "1"));
        ASSERT_TRUE(CreateDirectoryW(toWide(pluginFolder()).c_str(), nullptr));
    }

    std::string pluginFolder() const { return m_scratch.file("plugins64"); }
    std::string plugin(const std::string& name) const { return pluginFolder() + "\\" + name; }
    std::string data(const std::string& name) const { return m_scratch.file(name); }

    // EXPECT rather than ASSERT because gtest's fatal checks need a void function; on failure the
    // window returned is null.
    HWND start(QuiboProcess& process, const std::string& extra = "")
    {
        EXPECT_TRUE(process.start("-p" + extra));
        HWND window = process.waitForMainWindow(portableTitle(), kPluginRunStartMs);
        EXPECT_NE(window, nullptr);
        return window;
    }

    void quit(QuiboProcess& process, HWND window)
    {
        PostMessageW(window, kQuitMessage, 0, 0);
        DWORD exitCode = 12345;
        EXPECT_TRUE(process.waitForExit(kPluginRunEndMs, &exitCode));
    }

    // Waits for the notice that begins with prefix and returns its text.
    std::string waitForNotice(const std::string& prefix)
    {
        std::string text;
        // The lambda keeps the last text it read, so on timeout the result is empty and the
        // comparison shows that.
        waitUntil([&] { return !(text = noticeStartingWith(prefix)).empty(); }, kPluginRunStartMs);
        return text;
    }
};

}

TEST_F(PluginChangesRunTest, QueuedChangesAreSettledBeforeThePluginsLoad)
{
    const std::string built = testProgramFolder() + "\\testplugins\\snapshot_keeper.koc";
    std::string keeper;
    ASSERT_TRUE(readTestFile(built, &keeper));
    ASSERT_TRUE(CopyFileW(toWide(built).c_str(), toWide(data("Keeper.koc.incoming")).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(toWide(built + ".sig").c_str(), toWide(data("Keeper.koc.incoming.sig")).c_str(), FALSE));
    ASSERT_TRUE(writeTestFile(data("NoSig.koc.incoming"), keeper));
    // Keeper has payload and signature, NoSig only a payload, Ghost nothing.
    ASSERT_TRUE(writeTestFile(data("pending_plugin_install.txt"), "Keeper.koc\r\nNoSig.koc\r\nGhost.koc\r\n"));
    ASSERT_TRUE(writeTestFile(plugin("Held.koc"), "held"));
    ASSERT_TRUE(writeTestFile(plugin("Gone.koc"), "gone"));
    // Held.koc is kept open below; Gone.koc is free to delete.
    ASSERT_TRUE(writeTestFile(data("pending_plugin_removal.txt"), "Held.koc\r\nGone.koc\r\n"));
    // An interrupted staging whose record cannot be read.
    ASSERT_TRUE(writeTestFile(data("Bad.koc.incoming.transaction"), "x y z"));
    // Opened without FILE_SHARE_DELETE, so another process cannot delete Held.koc while this
    // handle is open; it is closed only after the program quits.
    const HANDLE held = CreateFileW(toWide(plugin("Held.koc")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    QuiboProcess process(programFile());
    HWND window = start(process);
    // The notice is about the interrupted change; the other changes are still settled, as the
    // checks after quit show.
    EXPECT_EQ(waitForNotice("Plugin change couldn't be completed"),
              "Plugin change couldn't be completed. Quibo could not recover an interrupted plugin change. The changes "
              "are still queued. Actions: Retry, Discard");
    quit(process, window);
    CloseHandle(held);

    // The verified plug-in was installed and loaded in the same start: it
    // heard the program exit.
    EXPECT_TRUE(fileText(plugin("Keeper.koc")) == keeper);
    EXPECT_NE(fileText(plugin("snapshot_keeper.txt")).find("app exit;"), std::string::npos);
    // The staged payload and signature of the installed plug-in are gone.
    EXPECT_FALSE(testFileExists(data("Keeper.koc.incoming")));
    EXPECT_FALSE(testFileExists(data("Keeper.koc.incoming.sig")));
    // The payload without sidecar stays queued; the line without payload went.
    EXPECT_EQ(fileText(data("pending_plugin_install.txt")), "NoSig.koc\r\n");
    EXPECT_TRUE(testFileExists(data("NoSig.koc.incoming")));
    EXPECT_FALSE(testFileExists(plugin("NoSig.koc")));
    // The file another process held stays, and so does its line.
    EXPECT_EQ(fileText(data("pending_plugin_removal.txt")), "Held.koc\r\n");
    EXPECT_TRUE(testFileExists(plugin("Held.koc")));
    EXPECT_FALSE(testFileExists(plugin("Gone.koc")));
}

TEST_F(PluginChangesRunTest, AnUnwritableFolderLeavesTheChangesPending)
{
    // Tests run with every right; a folder in the probe's place makes the
    // probe fail as a read-only plug-in folder would.
    ASSERT_TRUE(CreateDirectoryW(toWide(plugin(".quibo_write_probe.tmp")).c_str(), nullptr));
    // With the folder unwritable the program asks for administrator rights instead of removing
    // Old.koc.
    ASSERT_TRUE(writeTestFile(plugin("Old.koc"), "old"));
    ASSERT_TRUE(writeTestFile(data("pending_plugin_removal.txt"), "Old.koc\r\n"));

    QuiboProcess process(programFile());
    HWND window = start(process);
    EXPECT_EQ(waitForNotice("Complete your plugin changes"),
              "Complete your plugin changes. A plugin change needs administrator rights. Click Resume to finish, or "
              "Cancel to discard. Actions: Resume, Cancel");
    quit(process, window);
    // Both the file and its queued line stay after quit.
    EXPECT_TRUE(testFileExists(plugin("Old.koc")));
    EXPECT_EQ(fileText(data("pending_plugin_removal.txt")), "Old.koc\r\n");
}

TEST_F(PluginChangesRunTest, ARestartAsksFirstAndShowsWhatTheHelperAnswered)
{
    // The autostart tests' stand-in helper, which exits with the code of
    // "helper-exit-code.txt": 3, a plug-in file in use.
    ASSERT_TRUE(CopyFileW(toWide(testProgramFolder() + "\\autostart_fake_helper.exe").c_str(),
                          toWide(m_scratch.file("quibo-install-helper.exe")).c_str(), FALSE));
    ASSERT_TRUE(writeTestFile(m_scratch.file("helper-exit-code.txt"), "3"));
    ASSERT_TRUE(CreateDirectoryW(toWide(plugin(".quibo_write_probe.tmp")).c_str(), nullptr));
    ASSERT_TRUE(writeTestFile(plugin("Old.koc"), "old"));
    ASSERT_TRUE(writeTestFile(data("pending_plugin_removal.txt"), "Old.koc\r\n"));

    QuiboProcess process(programFile());
    // The leading space is needed because start appends extra directly after -p.
    HWND window = start(process, " -restart");
    HWND question = waitForFinishQuestion(window, kPluginRunStartMs);
    ASSERT_NE(question, nullptr);
    wchar_t text[512] = {};
    GetDlgItemTextW(question, 0xFFFF, text, 512);
    EXPECT_EQ(toUtf8(text), "Quibo needs administrator rights to finish applying your plugin changes to this "
                            "system-wide install.\r\n\r\nIf you continue, Windows will prompt you to approve a small "
                            "helper.\r\n\r\nContinue?");
    PostMessageW(question, WM_COMMAND, IDOK, 0);

    EXPECT_EQ(waitForNotice("Plugin change couldn't be completed"),
              "Plugin change couldn't be completed. A plugin file is still being used by another process. Close it, "
              "then click Retry. The changes are still queued. Actions: Retry, Discard");
    quit(process, window);
    // One line shows the helper ran once, with --apply-plugins and the data folder with a trailing
    // backslash, separated by a tab.
    EXPECT_EQ(fileText(m_scratch.file("helper-runs.txt")), "--apply-plugins\t" + m_scratch.path() + "\\\n");
    // The helper failed, so the removal stays queued.
    EXPECT_EQ(fileText(data("pending_plugin_removal.txt")), "Old.koc\r\n");
}
