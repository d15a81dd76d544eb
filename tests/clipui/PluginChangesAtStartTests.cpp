/*
 * Tests the start-time application of queued plug-in changes. Each test fills a staging folder
 * with an install or removal list, payloads named name.incoming with .sig sidecars, and sometimes
 * transaction files. It then calls an apply or recover function and checks the files left, the
 * lines kept in the list and the warnings in the captured debug output. The rules shown: a
 * verified payload is moved into the plug-in folder and all its traces and its line go. A change
 * that cannot be made yet keeps its line for the next start, and a line that is no plain file name
 * is dropped with a warning. A last test maps the install helper's exit codes to the texts shown
 * to the user.
 */
#include "base/ConsoleLog.h"
#include "clipui/PluginChangesAtStart.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "update/PendingLists.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A failed read is reported with the fixture's name and yields empty bytes.
std::string signedFixture(const char* name)
{
    std::string bytes;
    EXPECT_TRUE(readTestFile(testProgramFolder() + "\\signedfixtures\\" + name, &bytes)) << name;
    return bytes;
}

// A staging folder with its pending lists and a plug-in folder, as the
// program has them at start.
class PluginChangesAtStart : public testing::Test
{
protected:
    // The trailing backslash is part of the folder strings the apply functions receive.
    std::string stagingFolder() const { return staging.path() + "\\"; }
    std::string pluginFolder() const { return plugins.path() + "\\"; }
    std::string staged(const std::string& name) const { return staging.file(name); }
    std::string plugin(const std::string& name) const { return plugins.file(name); }
    std::string installList() const { return staging.file(kPendingInstallListName); }
    std::string removalList() const { return staging.file(kPendingRemovalListName); }

    void applyInstalls() { applyPendingPluginInstalls(stagingFolder().c_str(), pluginFolder().c_str()); }
    void applyRemovals() { applyPendingPluginRemovals(stagingFolder().c_str(), pluginFolder().c_str()); }

    // "<missing>" makes a comparison with a file that is not there fail, rather than match empty
    // content.
    std::string read(const std::string& path) const
    {
        std::string bytes;
        return readTestFile(path, &bytes) ? bytes : "<missing>";
    }

    ScratchFolder staging;
    ScratchFolder plugins;
    // Collects debug output so the tests can look for the warning lines.
    CapturedDebugOutput output;
};

TEST_F(PluginChangesAtStart, AVerifiedPayloadIsInstalledAndLeavesNoTrace)
{
    ASSERT_TRUE(writeTestFile(staged("Foo.koc.incoming"), signedFixture("payload.bin")));
    ASSERT_TRUE(writeTestFile(staged("Foo.koc.incoming.sig"), signedFixture("payload.sig")));
    ASSERT_TRUE(writeTestFile(installList(), "Foo.koc\r\n"));
    applyInstalls();
    // Byte-for-byte equal to the signed payload.
    EXPECT_TRUE(read(plugin("Foo.koc")) == signedFixture("payload.bin"));
    for (const char* name : {"Foo.koc.incoming", "Foo.koc.incoming.sig", kPendingInstallListName})
        EXPECT_FALSE(testFileExists(staged(name))) << name;
}

TEST_F(PluginChangesAtStart, ALineWithoutPayloadGoesWithItsList)
{
    // A line with no payload is dropped, and with the last line gone the list file goes too.
    ASSERT_TRUE(writeTestFile(installList(), "Foo.koc\r\n"));
    applyInstalls();
    EXPECT_FALSE(testFileExists(installList()));
    EXPECT_FALSE(testFileExists(plugin("Foo.koc")));
}

TEST_F(PluginChangesAtStart, UnverifiedPayloadsKeepTheirLines)
{
    // Bar has no sidecar; Baz was left in the plug-in folder by an older
    // version and does not match its sidecar; Foo is fine; the bad line goes.
    ASSERT_TRUE(writeTestFile(staged("Bar.koc.incoming"), signedFixture("payload.bin")));
    std::string tampered = signedFixture("payload.bin");
    // Flipping one bit of the first byte makes the payload fail its check against the unchanged
    // sidecar.
    tampered[0] ^= 1;
    ASSERT_TRUE(writeTestFile(plugin("Baz.koc.incoming"), tampered));
    ASSERT_TRUE(writeTestFile(staged("Baz.koc.incoming.sig"), signedFixture("payload.sig")));
    ASSERT_TRUE(writeTestFile(plugin("Old.koc.incoming"), signedFixture("payload.bin")));
    ASSERT_TRUE(writeTestFile(staged("Old.koc.incoming.sig"), signedFixture("payload.sig")));
    // Three legitimate lines, a path that climbs out of the folder and a reserved device name.
    ASSERT_TRUE(writeTestFile(installList(), "Bar.koc\r\nBaz.koc\r\nOld.koc\r\n..\\evil.koc\r\nNUL.koc\r\n"));
    applyInstalls();

    // Only the lines that could not be done stay, in their order; Old was done and the malformed
    // lines were dropped.
    EXPECT_EQ(read(installList()), "Bar.koc\r\nBaz.koc\r\n");
    EXPECT_TRUE(testFileExists(staged("Bar.koc.incoming")));
    EXPECT_TRUE(testFileExists(plugin("Baz.koc.incoming")));
    EXPECT_FALSE(testFileExists(plugin("Bar.koc")));
    EXPECT_FALSE(testFileExists(plugin("Baz.koc")));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Plugin install deferred (rename failed): " + plugin("Bar.koc")));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Plugin install deferred (rename failed): " + plugin("Baz.koc")));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Ignoring malformed plugin-install entry: ..\\evil.koc"));
    // A device's name is no file's.
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Ignoring malformed plugin-install entry: NUL.koc"));
    // The older version's payload was verified and installed.
    EXPECT_TRUE(read(plugin("Old.koc")) == signedFixture("payload.bin"));
    // The payload found in the plug-in folder goes once installed, and so does its sidecar in
    // staging.
    EXPECT_FALSE(testFileExists(plugin("Old.koc.incoming")));
    EXPECT_FALSE(testFileExists(staged("Old.koc.incoming.sig")));
}

TEST_F(PluginChangesAtStart, ARemovalOfAFileInUseKeepsItsLine)
{
    ASSERT_TRUE(writeTestFile(plugin("Held.koc"), "held"));
    ASSERT_TRUE(writeTestFile(plugin("Free.koc"), "free"));
    // sub/x.koc contains a separator and CON.koc names a device, so both count as malformed.
    ASSERT_TRUE(writeTestFile(removalList(), "Held.koc\r\nFree.koc\r\nsub/x.koc\r\nCON.koc\r\n"));
    // Opened with only FILE_SHARE_READ, so the file cannot be deleted while the handle is open.
    const HANDLE held = CreateFileW(toWide(plugin("Held.koc")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    applyRemovals();
    CloseHandle(held);

    EXPECT_EQ(read(removalList()), "Held.koc\r\n");
    EXPECT_TRUE(testFileExists(plugin("Held.koc")));
    EXPECT_FALSE(testFileExists(plugin("Free.koc")));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Plugin removal deferred (file in use): " + plugin("Held.koc")));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Ignoring malformed plugin-removal entry: sub/x.koc"));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Ignoring malformed plugin-removal entry: CON.koc"));

    // The next start tries again.
    applyRemovals();
    // With the handle closed, the second pass removes the file, and with its last line done the
    // list file goes.
    EXPECT_FALSE(testFileExists(plugin("Held.koc")));
    EXPECT_FALSE(testFileExists(removalList()));
}

// Before the install helper runs, the transactions of the queued names are
// settled; a line that is no plug-in file name is dropped there as it is
// when the program installs itself, and never stops the others.
TEST_F(PluginChangesAtStart, TheElevatedFinishSkipsLinesThatAreNoPluginName)
{
    // A first staging of Good.koc that was queued before it was cut off.
    ASSERT_TRUE(writeTestFile(staged("Good.koc.incoming"), signedFixture("payload.bin")));
    // A rollback and a transaction file beside the payload stand for the staging that was cut off.
    // Recovery should settle it by deleting both and keeping the payload.
    ASSERT_TRUE(writeTestFile(staged("Good.koc.incoming.rollback"), "earlier"));
    ASSERT_TRUE(writeTestFile(staged("Good.koc.incoming.transaction"), "1 0 0"));
    // x is no plug-in file name and NUL.koc is a device name; both are skipped, and neither stops
    // Good.koc.
    ASSERT_TRUE(writeTestFile(installList(), "x\r\nGood.koc\r\nNUL.koc\r\n"));

    EXPECT_TRUE(canRecoverQueuedInstalls(stagingFolder().c_str()));

    EXPECT_FALSE(testFileExists(staged("Good.koc.incoming.transaction")));
    EXPECT_FALSE(testFileExists(staged("Good.koc.incoming.rollback")));
    EXPECT_TRUE(testFileExists(staged("Good.koc.incoming")));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Ignoring malformed plugin-install entry: x"));
    EXPECT_TRUE(output.contains("CONSOLE (Warning): Ignoring malformed plugin-install entry: NUL.koc"));

    // A transaction that cannot be recovered still holds the finish back.
    ASSERT_TRUE(writeTestFile(staged("Good.koc.incoming.transaction"), "x y z"));
    // A transaction file whose contents cannot be read back makes recovery return false.
    EXPECT_FALSE(canRecoverQueuedInstalls(stagingFolder().c_str()));
}

TEST(PluginHelperResult, EachExitCodeHasItsText)
{
    const struct
    {
        int result;
        DWORD error;
        const char* text;
    } cases[] = {
        {3, 0, "A plugin file is still being used by another process. Close it, then click Retry. The changes are still "
               "queued."},
        {4, ERROR_CANCELLED, "Administrator approval was cancelled. The plugin changes are still queued."},
        {4, ERROR_FILE_NOT_FOUND, "Quibo could not start its Install Helper. The plugin changes are still queued."},
        {1, 0, "Quibo could not prepare a valid plugin change request. The changes are still queued."},
        {5, 0, "Windows could not apply one or more plugin changes. The changes are still queued."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_STREQ(pluginHelperFailureText(c.result, c.error), c.text);
    }
}

} // namespace
