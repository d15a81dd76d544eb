/*
 * Starts the real install helper with a table of command lines and checks that each ends with the
 * expected exit code and shows no window. It then checks that an empty staging path is the one bad
 * request shown in the plug-in failure box, and that the planted vc_redist.exe survives every run.
 */
#include "HelperProcess.h"

#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

namespace {

// Every run of the table ends before it changes anything: a missing staging folder
// holds no lists, and a run-time installer already beside the helper makes
// the download fail at once, without a request.
TEST(HelperCommandLine, EachSwitchTakesItsCountExactlyAndShowsNoWindow)
{
    SKIP_UNLESS_ELEVATED();
    HelperFolder helper;
    ASSERT_TRUE(helper.ready());
    // With this file in place, accepted download requests exit with 2; the check at the end shows
    // that no run replaced it.
    ASSERT_TRUE(writeTestFile(helper.folder() + "\\vc_redist.exe", "already here"));
    // This folder is never created, so --apply-plugins with it has nothing to apply and exits 0.
    const std::string missing = helper.folder() + "\\no staging here";
    // The quotes keep the blanks from splitting the path into three arguments, which would land in
    // the two-folders case instead.
    const std::wstring missingArgument = L"\"" + toWide(missing) + L"\"";

    // Exit code 0 is done, 1 a bad request, 2 an accepted download that failed. Switches match
    // case-sensitively and take an exact argument count. A version must have three non-empty
    // numeric parts and at most 31 characters; the two 1234567890 cases differ by one digit across
    // that limit.
    const struct
    {
        const wchar_t* name;
        std::wstring arguments;
        DWORD exitCode;
    } cases[] = {
        {L"no switch", L"", 1},
        {L"an unknown switch", L"--help", 1},
        {L"--set-system without a path", L"--set-system", 1},
        {L"--set-system with two paths", L"--set-system C:\\a.exe C:\\b.exe", 1},
        {L"--set-system with an empty path", L"--set-system \"\"", 1},
        {L"--set-system in capitals", L"--SET-SYSTEM C:\\P\\q.exe", 1},
        {L"--remove-system with an argument", L"--remove-system C:\\P\\q.exe", 1},
        {L"--remove-system in capitals", L"--Remove-System", 1},
        {L"--apply-plugins without a folder", L"--apply-plugins", 1},
        {L"--apply-plugins with two folders", L"--apply-plugins " + missingArgument + L" " + missingArgument, 1},
        {L"--apply-plugins with a folder that holds nothing", L"--apply-plugins " + missingArgument, 0},
        {L"--download-vcredist without an architecture", L"--download-vcredist 14.40.33810", 1},
        {L"--download-vcredist with one more", L"--download-vcredist 14.40.33810 x64 x64", 1},
        {L"--download-vcredist accepted (the file beside it fails it)", L"--download-vcredist 14.40.33810 x64", 2},
        {L"x86 accepted too", L"--download-vcredist 14.40.33810 x86", 2},
        {L"version 14..1", L"--download-vcredist 14..1 x64", 1},
        {L"version 14.40", L"--download-vcredist 14.40 x64", 1},
        {L"version 14.40.1.2", L"--download-vcredist 14.40.1.2 x64", 1},
        {L"version .1.2", L"--download-vcredist .1.2 x64", 1},
        {L"version 1.2.", L"--download-vcredist 1.2. x64", 1},
        {L"version a.b.c", L"--download-vcredist a.b.c x64", 1},
        {L"a version of 32 characters", L"--download-vcredist 1234567890.1234567890.1234567890 x64", 1},
        {L"a version of 31 characters", L"--download-vcredist 1234567890.1234567890.123456789 x64", 2},
        {L"architecture X64", L"--download-vcredist 14.40.33810 X64", 1},
        {L"architecture arm64", L"--download-vcredist 14.40.33810 arm64", 1},
    };
    for (const auto& c : cases) {
        // Names the case in every failure reported inside this loop iteration.
        SCOPED_TRACE(toUtf8(c.name));
        const HelperProcessRun run = runHelperProcess(helper.helper(), c.arguments);
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // runHelperProcess answers any box it sees, so an empty list means none appeared, not that
        // one was left open.
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_TRUE(run.otherWindows.empty());
    }
    // An empty staging folder is a folder that cannot be used: the one case
    // of a bad request that is told, in the plug-in change failure box.
    const HelperProcessRun empty = runHelperProcess(helper.helper(), L"--apply-plugins \"\"");
    EXPECT_EQ(empty.exitCode, 1u);
    ASSERT_EQ(empty.boxes.size(), 1u);
    // rfind at 0 checks a prefix only; the text after the error line is not compared.
    EXPECT_EQ(empty.boxes[0].rfind("The Install Helper could not use the plugin directory or staging path "
                                   "\"(unavailable)\".\r\n\r\nWindows error 160:",
                                   0),
              0u)
        << empty.boxes[0];

    std::string kept;
    ASSERT_TRUE(readTestFile(helper.folder() + "\\vc_redist.exe", &kept));
    EXPECT_EQ(kept, "already here");
}

} // namespace
