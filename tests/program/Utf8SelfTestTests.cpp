/*
 * Runs a copy of quibo.exe with -utf8test in the scratch folder. It checks for a clean exit, the
 * expected report, the removed key and that no shared settings file was written.
 */
#include "program/QuiboProcess.h"

#include "fixtures/Utf8SelfTestReport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

using Utf8SelfTestRun = ProgramTest;

TEST_F(Utf8SelfTestRun, ReportsThreePassingChecksAndExitsWithNoFailures)
{
    QuiboProcess quibo(programFile());
    ASSERT_TRUE(quibo.start("-utf8test"));
    // The 99 makes sure a 0 can only come from the process's real exit code.
    DWORD exitCode = 99;
    ASSERT_TRUE(quibo.waitForExit(30000, &exitCode));
    EXPECT_EQ(exitCode, 0u);

    std::string report;
    ASSERT_TRUE(readTestFile(m_scratch.file("utf8test_results.txt"), &report));
    EXPECT_EQ(report, passingUtf8SelfTestReport());
    EXPECT_TRUE(utf8SelfTestKeyGone());
    // The self-test runs instead of the program: no settings were written.
    EXPECT_FALSE(testFileExists(sharedFile()));
}

}
