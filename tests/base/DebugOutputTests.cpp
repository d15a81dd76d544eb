/*
 * Checks the debug-output path. writeDebugOutput sends text to the debugger stream and adds a
 * separate line feed when the text lacks a trailing one; DebugString formats its text and sends it
 * the same way, and consoleLog puts a level name in front. While a log base is set, each write is
 * also appended to a dated text file named from that base. The file tests start the framework
 * first and scope a LogBase so that logging ends with the test. CapturedDebugOutput records each
 * separate output as one entry of lines().
 */
#include "api/service/FrameworkStart.h"
#include "base/ConsoleLog.h"
#include "base/DebugOutput.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Outputs = std::vector<std::string>;

// The log file's name converts through the string-converter service, so the
// framework runs while a test writes one.
class RunningFramework
{
public:
    // Passes the current module's handle and this test's GUID; the destructor's stopFrameworkApis
    // pairs with it, so each test that builds one leaves the framework stopped.
    RunningFramework() { startFrameworkApis(GetModuleHandleW(nullptr), kLogTestAppGuid, ""); }
    ~RunningFramework() { stopFrameworkApis(); }

private:
    // A fixed GUID that identifies this test program to startFrameworkApis.
    static constexpr GUID kLogTestAppGuid = {0x6C0A1D55, 0x0B1E, 0x4A7F, {0x8E, 0x22, 0x51, 0x3D, 0x90, 0x14, 0x6A, 0x02}};
};

// Clears the log base however the test ends, so no later test writes files.
class LogBase
{
public:
    explicit LogBase(const std::string& base) { setDebugLogBase(base.c_str()); }
    // Passing null turns file logging off, which the file test checks by writing "not logged"
    // after this scope ends.
    ~LogBase() { setDebugLogBase(nullptr); }
};

// Rebuilds the file name the logger is expected to use: the base, a dot, the local date as
// zero-padded year-month-day, then ".txt".
std::string todaysLogFile(const std::string& base)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[32];
    // The 10-character date and its terminator fit well inside the 32-byte buffer.
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    return base + "." + date + ".txt";
}

// One input to writeDebugOutput and the outputs it should produce, in order.
struct LineFeedCase
{
    const char* text;
    Outputs expected;
};

}

TEST(DebugOutput, LineFeedIsAddedAsASecondOutputWhenMissing)
{
    // Text that already ends in a line feed is sent once. An inner line feed without a trailing
    // one still gets the extra output. Empty text and null both send nothing.
    const LineFeedCase cases[] = {
        {"abc", {"abc", "\n"}},
        {"abc\n", {"abc\n"}},
        {"a\nb", {"a\nb", "\n"}},
        {"", {}},
        {nullptr, {}},
    };
    for (const LineFeedCase& c : cases) {
        // SCOPED_TRACE needs a real string, so the null case gets a printable label.
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        // Built inside the loop, so each case starts with an empty capture.
        CapturedDebugOutput output;
        writeDebugOutput(c.text);
        EXPECT_EQ(output.lines(), c.expected);
    }
}

TEST(DebugOutput, DebugStringFormatsSendsAndReturnsTheText)
{
    CapturedDebugOutput output;
    // DebugString formats printf-style, sends the result as debug output and also returns it as a
    // String.
    String text = DebugString("%s-%d", "a", 5);
    EXPECT_STREQ(text.getValueSafe(), "a-5");
    EXPECT_EQ(output.lines(), (Outputs{"a-5", "\n"}));
}

TEST(DebugOutput, ConsoleLogPrefixesTheLevelName)
{
    // Levels 0 to 3 map to named prefixes, and any other level, above or below, prints as Unknown;
    // only ERROR is in capitals.
    const struct
    {
        int level;
        const char* line;
    } cases[] = {
        {0, "CONSOLE (Info): hello"},    {1, "CONSOLE (Warning): hello"}, {2, "CONSOLE (ERROR): hello"},
        {3, "CONSOLE (ErrorInfo): hello"}, {7, "CONSOLE (Unknown): hello"}, {-1, "CONSOLE (Unknown): hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        CapturedDebugOutput output;
        // The trailing arguments are accepted but do not show in the output line.
        consoleLog("hello", c.level, "quibo", 1, 2, 3);
        EXPECT_EQ(output.lines(), (Outputs{c.line, "\n"}));
    }

    CapturedDebugOutput output;
    // Null text yields the bare prefix, and null is accepted as the third argument.
    consoleLog(nullptr, CONSOLE_ERROR, nullptr);
    EXPECT_EQ(output.lines(), (Outputs{"CONSOLE (ERROR): ", "\n"}));
}

TEST(DebugOutput, DatedLogFileIsAppendedOnlyWhileABaseIsSet)
{
    RunningFramework framework;
    ScratchFolder folder;
    // Not ASCII, so the file must be opened by its wide name.
    const std::string base = folder.file("log \xC3\xA9t\xC3\xA9");
    // Started before LogBase, so it captures the outputs both inside and after the logging scope.
    CapturedDebugOutput output;
    {
        LogBase logBase(base);
        EXPECT_STREQ(debugLogBase().getValueSafe(), base.c_str());
        // The file also gets the added line feed: "abc" becomes a full line and "def\n" adds
        // nothing extra.
        writeDebugOutput("abc");
        writeDebugOutput("def\n");
    }
    // Written after LogBase cleared the base, so it must reach the debugger but not the file.
    writeDebugOutput("not logged");

    std::string contents;
    // ASSERT stops the test if the file was never created, because the content checks would mean
    // nothing then.
    ASSERT_TRUE(readTestFile(todaysLogFile(base), &contents));
    // Text mode stores each line feed as carriage return and line feed.
    EXPECT_EQ(contents, "abc\r\ndef\r\n");
    EXPECT_EQ(output.lines(), (Outputs{"abc", "\n", "def\n", "not logged", "\n"}));
}

TEST(DebugOutput, LogFileThatCannotBeOpenedIsSkipped)
{
    RunningFramework framework;
    ScratchFolder folder;
    // The "missing" subfolder is never created, so opening the dated file inside it fails.
    const std::string base = folder.file("missing\\log");
    CapturedDebugOutput output;
    {
        LogBase logBase(base);
        writeDebugOutput("still sent");
    }
    // A failed open must not hold back or drop the debugger output.
    EXPECT_EQ(output.lines(), (Outputs{"still sent", "\n"}));
    EXPECT_FALSE(testFileExists(todaysLogFile(base)));
}
