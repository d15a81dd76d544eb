/*
 * Tests the turning of a registered browser command line and a link into a program and its
 * arguments, then the starting of that program. parseBrowserCommand fills the program and
 * arguments of a ShellExec, which runBrowserCommand starts; it answers 1 when a process started
 * and 0 when nothing did. The command itself comes from readRegisteredBrowserCommand. The
 * BrowserLaunch fixture runs a small recorder program, so the tests can see the arguments the
 * started process really gets after the operating system splits its command line.
 */
#include "base/BrowserCommand.h"

#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct ParsedCommand
{
    bool ok;
    std::string program;
    std::string arguments;
};

// Both outputs start as "stale", so a value the parser leaves unwritten shows up in the comparison
// instead of passing as empty.
ParsedCommand parseCommand(const std::wstring& command, const char* url)
{
    String program("stale");
    String arguments("stale");
    const bool ok = parseBrowserCommand(command.c_str(), url, program, arguments);
    return {ok, program.getValueSafe(), arguments.getValueSafe()};
}

TEST(ParseBrowserCommand, SplitsTheProgramAndPutsTheUrlIn)
{
    struct Case { const char* what; std::wstring command; std::string program, arguments; };
    const Case cases[] = {
        {"quoted path with blanks and %1", LR"("C:\Program Files\Browser\browser.exe" --single-argument "%1")",
         R"("C:\Program Files\Browser\browser.exe")", R"(--single-argument "https://example.com/a")"},
        {"no %1: the URL is appended in quotes", LR"(C:\Browser\browser.exe -osint)", R"(C:\Browser\browser.exe)",
         R"(-osint "https://example.com/a")"},
        {"a bare program gets the URL alone, unquoted", LR"(C:\Browser\browser.exe)", R"(C:\Browser\browser.exe)",
         "https://example.com/a"},
        {"a quoted bare program", LR"("C:\Program Files\b.exe")", R"("C:\Program Files\b.exe")", "https://example.com/a"},
        {"an unclosed quote runs to the end", LR"("C:\Program Files\b.exe -x %1)", R"("C:\Program Files\b.exe -x %1)",
         "https://example.com/a"},
        {"only the first %1 is replaced", LR"(b.exe %1 %1)", "b.exe", "https://example.com/a %1"},
        {"quotes inside the path", LR"(C:\"Program Files"\b.exe %1)", R"(C:\"Program Files"\b.exe)", "https://example.com/a"},
    };
    // Each failure is labelled with its case's text, because the loop runs them all in one test.
    for (const Case& c : cases) {
        const ParsedCommand parsed = parseCommand(c.command, "https://example.com/a");
        EXPECT_TRUE(parsed.ok) << c.what;
        EXPECT_EQ(parsed.program, c.program) << c.what;
        EXPECT_EQ(parsed.arguments, c.arguments) << c.what;
    }
}

// A link may come from a plug-in or the clipboard: nothing in it may end the
// argument it stands in or start an option of the browser.
TEST(ParseBrowserCommand, EncodesWhatCouldSplitTheArgument)
{
    struct Case { const char* url; const char* arguments; };
    // Bytes that could close a quote, split on a blank or escape a quote are percent-encoded: a
    // blank becomes %20, a quote %22, a backslash %5C, and control bytes and DEL become %09, %01
    // and %7F. An existing %41 and non-ASCII bytes are kept as they are, and the scheme is matched
    // without regard to case.
    const Case cases[] = {
        {"https://example.com/a b", "https://example.com/a%20b"},
        {R"(https://example.com/"x" -private)", "https://example.com/%22x%22%20-private"},
        {R"(https://example.com/path\)", "https://example.com/path%5C"},
        {"http://example.com/\t\x01\x7F", "http://example.com/%09%01%7F"},
        {"https://example.com/%41?q=1&r=\xC3\xA9", "https://example.com/%41?q=1&r=\xC3\xA9"},  // kept as they are
        {"HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
    };
    for (const Case& c : cases) {
        const ParsedCommand parsed = parseCommand(L"b.exe %1", c.url);
        EXPECT_TRUE(parsed.ok) << c.url;
        EXPECT_EQ(parsed.arguments, c.arguments) << c.url;
    }
}

TEST(ParseBrowserCommand, FailsWithEmptyOutputs)
{
    struct Case { const char* what; const wchar_t* command; const char* url; };
    // A lone high surrogate has no UTF-8 form, so the conversion of the command fails.
    const wchar_t unpaired[] = {L'b', 0xD800, L' ', L'%', L'1', 0};
    // Both missing inputs and refused links are covered. A leading blank or a missing "//" after
    // the scheme is refused as well as a foreign scheme.
    const Case cases[] = {
        {"empty command", L"", "https://example.com"},
        {"missing command", nullptr, "https://example.com"},
        {"missing URL", L"b.exe %1", nullptr},
        {"command that does not convert", unpaired, "https://example.com"},
        {"file URL", L"b.exe %1", "file://C:/Windows/win.ini"},
        {"an option", L"b.exe %1", "-x"},
        {"no scheme", L"b.exe %1", "example.com"},
        {"another scheme", L"b.exe %1", "javascript:alert(1)"},
        {"scheme without its slashes", L"b.exe %1", "http:example.com"},
        {"blank before the scheme", L"b.exe %1", " https://example.com"},
    };
    for (const Case& c : cases) {
        String program("stale");
        String arguments("stale");
        // On every failure the outputs must end empty, even though they started holding "stale".
        EXPECT_FALSE(parseBrowserCommand(c.command, c.url, program, arguments)) << c.what;
        EXPECT_TRUE(program.isEmpty()) << c.what;
        EXPECT_TRUE(arguments.isEmpty()) << c.what;
    }
}

TEST(RunBrowserCommand, StartsNothingWithoutAProgram)
{
    // An empty ShellExec and a program path that does not exist both start nothing, and both
    // answer 0.
    EXPECT_EQ(runBrowserCommand(ShellExec{}), 0);
    ShellExec missing{String("C:\\no such folder\\browser.exe"), String("https://example.com")};
    EXPECT_EQ(runBrowserCommand(missing), 0);
}

TEST(ReadRegisteredBrowserCommand, ReadsTheHttpOpenCommand)
{
    // RegGetValueW takes the buffer size in bytes, hence sizeof rather than the count of 8193 wide
    // characters.
    wchar_t expected[8193];
    DWORD bytes = sizeof(expected);
    const bool registered = RegGetValueW(HKEY_CLASSES_ROOT, L"http\\shell\\open\\command", nullptr, RRF_RT_REG_SZ, nullptr,
                                         expected, &bytes) == ERROR_SUCCESS;
    WideText command;
    // The answer must agree with a direct read of the same value, whether or not this machine
    // registers an http handler.
    EXPECT_EQ(readRegisteredBrowserCommand(command), registered);
    if (registered) {
        EXPECT_EQ(std::wstring(command.orEmpty()), std::wstring(expected));
    }
}

// The registered command names a small program of the test build that
// writes the arguments it got to a file.
class BrowserLaunch : public ::testing::Test
{
protected:
    // The recorder learns from this environment variable where to write. The started process
    // inherits the variable, so it must be set before any launch.
    void SetUp() override
    {
        m_recorder = testProgramFolder() + "\\canvas_arg_recorder.exe";
        ASSERT_TRUE(testFileExists(m_recorder));
        SetEnvironmentVariableW(L"QUIBO_ARG_RECORDER_OUT", toWide(m_record).c_str());
    }

    // Clearing the variable keeps later tests from inheriting it.
    void TearDown() override { SetEnvironmentVariableW(L"QUIBO_ARG_RECORDER_OUT", nullptr); }

    // The arguments the started program got, after its own name.
    std::vector<std::string> launch(const std::string& argumentTemplate, const char* url)
    {
        // The recorder's path is quoted because the program folder may contain blanks.
        std::string command = "\"" + m_recorder + "\"";
        if (!argumentTemplate.empty())
            command += " " + argumentTemplate;
        ShellExec exec;
        EXPECT_TRUE(parseBrowserCommand(toWide(command).c_str(), url, exec.program, exec.arguments)) << url;
        EXPECT_EQ(runBrowserCommand(exec), 1) << url;
        std::string recorded;
        // The process runs on its own after being started, so the test polls for its file for up
        // to 30000 ms.
        EXPECT_TRUE(waitUntil([&] { return readTestFile(m_record, &recorded); }, 30000)) << url;
        // Deleting the record makes a later launch in the same test wait for fresh output instead
        // of reading this one.
        DeleteFileW(toWide(m_record).c_str());
        std::vector<std::string> arguments;
        // The recorder writes one argument per line, each ended by '\n'. A last piece with no '\n'
        // after it is not taken.
        for (size_t start = 0, end; (end = recorded.find('\n', start)) != std::string::npos; start = end + 1)
            arguments.push_back(recorded.substr(start, end - start));
        return arguments;
    }

    ScratchFolder m_scratch;
    // This initializer depends on m_scratch, which is declared above it and so is built first.
    std::string m_record = m_scratch.file("arguments.txt");
    std::string m_recorder;
};

TEST_F(BrowserLaunch, ProgramGetsTheUrlAsOneArgument)
{
    struct Case { std::string argumentTemplate; const char* url; std::vector<std::string> arguments; };
    // Each case checks that the encoded link arrives as one argument. A trailing backslash inside
    // "%1" would escape the closing quote under Windows argument splitting, but as %5C it leaves
    // the quote alone. An empty template gets the link appended on its own.
    const Case cases[] = {
        {"\"%1\"", "https://example.com/a b", {"https://example.com/a%20b"}},
        {"--new-window %1", R"(https://example.com/"x" -private)", {"--new-window", "https://example.com/%22x%22%20-private"}},
        {"--flag", R"(https://example.com/end\)", {"--flag", "https://example.com/end%5C"}},
        {"\"%1\"", R"(https://example.com/end\)", {"https://example.com/end%5C"}},
        {"", "mailto:someone@example.com", {"mailto:someone@example.com"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launch(c.argumentTemplate, c.url), c.arguments) << c.argumentTemplate << " with " << c.url;
}

TEST_F(BrowserLaunch, RefusedLinksStartNothing)
{
    // A refused link leaves exec empty, so runBrowserCommand must answer 0 and start no recorder.
    for (const char* url : {"file://C:/Windows/win.ini", "-x"}) {
        ShellExec exec;
        const std::wstring command = toWide("\"" + m_recorder + "\" %1");
        EXPECT_FALSE(parseBrowserCommand(command.c_str(), url, exec.program, exec.arguments)) << url;
        EXPECT_EQ(runBrowserCommand(exec), 0) << url;
    }
}

} // namespace
