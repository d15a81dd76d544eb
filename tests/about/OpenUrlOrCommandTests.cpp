/*
 * Tests of openUrlOrCommand: how it trims and unquotes a text and sorts it into web or mail links,
 * links of other schemes, and command lines, and what the openurlsonly setting lets through. They
 * also cover the alternate opening, which hands a link to the registered browser. A last test
 * removes the recording launcher so that a command line really starts a program.
 */
#include "AboutTestSupport.h"

#include "api/application/api_applicationI.h"
#include "clipui/MainSettings.h"
#include "clipui/about/OpenUrlOrCommand.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using OpenUrlOrCommand = AboutTest;

// What one launch should record: the target, whether it went as a link, and the arguments split
// off a command line.
struct Expected
{
    std::string target;
    bool link = true;
    std::string arguments;
};

Expected link(const char* target)
{
    return Expected{target, true, ""};
}

struct Case
{
    const char* text;
    // What starts with "openurlsonly" on, and with it off; nothing when empty.
    std::optional<Expected> urlsOnly;
    std::optional<Expected> anything;
};

TEST_F(OpenUrlOrCommand, OpensWhatTheSettingAllows)
{
    const std::string folder = programFolder();
    const Expected web{"https://example.com/a b", true, ""};
    // Blanks and line breaks around the text are trimmed and one pair of enclosing quotes is
    // removed. The scheme keeps its letter case, as the HTTP and MailTo cases show.
    const Case cases[] = {
        {" \t https://example.com/a b \r\n", web, web},
        {"\"https://example.com/a b\"", web, web},
        {"HTTP://Example.com", link("HTTP://Example.com"), link("HTTP://Example.com")},
        {"MailTo:someone@example.com", link("MailTo:someone@example.com"), link("MailTo:someone@example.com")},
        // A link of any other scheme may start a program: only when asked.
        {"file://C:/Windows/notepad.exe", std::nullopt, link("file://C:/Windows/notepad.exe")},
        {"quibo-test://run?x=1", std::nullopt, link("quibo-test://run?x=1")},
        {"-x", std::nullopt, Expected{"-x", false, ""}},
        {"notepad.exe C:\\notes.txt", std::nullopt, Expected{"notepad.exe", false, "C:\\notes.txt"}},
        {"\"C:\\Program Files\\x.exe\" -a \"b c\"", std::nullopt, Expected{"C:\\Program Files\\x.exe", false, "-a \"b c\""}},
        // A blank before "://" makes it a command line.
        {"open https://example.com", std::nullopt, Expected{"open", false, "https://example.com"}},
        {"", std::nullopt, std::nullopt},
        {" \t\r\n", std::nullopt, std::nullopt},
    };
    // Every case runs first with openurlsonly on, then with it off.
    for (const int urlsOnly : {1, 0}) {
        g_settings.openurlsonly = urlsOnly;
        for (const Case& c : cases) {
            launcher.launches.clear();
            openUrlOrCommand(c.text);
            // An absent expectation means the text must start nothing under that setting.
            const std::optional<Expected>& expected = urlsOnly != 0 ? c.urlsOnly : c.anything;
            if (!expected) {
                EXPECT_TRUE(launcher.launches.empty()) << "openurlsonly " << urlsOnly << ": " << c.text;
                continue;
            }
            ASSERT_EQ(launcher.launches.size(), 1u) << "openurlsonly " << urlsOnly << ": " << c.text;
            const RecordedLaunch& launch = launcher.launches[0];
            EXPECT_EQ(launch.target, expected->target) << c.text;
            EXPECT_EQ(launch.link, expected->link) << c.text;
            EXPECT_EQ(launch.arguments, expected->arguments) << c.text;
            EXPECT_EQ(launch.verb, "") << c.text;
            EXPECT_EQ(launch.show, SW_SHOWNORMAL) << c.text;
            // A command line runs in the program folder; a link needs none.
            EXPECT_EQ(launch.folder, expected->link ? "" : folder) << c.text;
            EXPECT_FALSE(launch.browser);
        }
    }
}

TEST_F(OpenUrlOrCommand, AlternateOpeningStartsTheRegisteredBrowser)
{
    g_settings.alternateurlopen = 1;
    // The quoted program of the registered command becomes the target. %1 in its arguments is
    // replaced by the trimmed link, inside the command's own quotes.
    launcher.browserCommand = L"\"C:\\Browsers\\web.exe\" --new \"%1\"";
    openUrlOrCommand("  https://example.com/x  ");
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_TRUE(launcher.launches[0].browser);
    EXPECT_EQ(launcher.launches[0].target, "\"C:\\Browsers\\web.exe\"");
    EXPECT_EQ(launcher.launches[0].arguments, "--new \"https://example.com/x\"");

    // The launcher's own rule keeps anything but web and mail links out,
    // whatever "openurlsonly" says.
    g_settings.openurlsonly = 0;
    launcher.launches.clear();
    for (const char* text : {"file://C:/Windows/notepad.exe", "notepad.exe C:\\notes.txt", "-x"})
        openUrlOrCommand(text);
    EXPECT_TRUE(launcher.launches.empty());

    // Without a registered browser nothing starts.
    launcher.browserCommand.clear();
    openUrlOrCommand("https://example.com/x");
    EXPECT_TRUE(launcher.launches.empty());
}

// The program's own launcher starts a command line of a plug-in for real.
TEST_F(OpenUrlOrCommand, CommandLineStartsARealProgram)
{
    const std::string recorder = testProgramFolder() + "\\canvas_arg_recorder.exe";
    ASSERT_TRUE(testFileExists(recorder));
    const std::string record = scratch.file("arguments.txt");
    // The expected file holds one argument per line, so the quoted "second one" must arrive as a
    // single argument.
    SetEnvironmentVariableW(L"QUIBO_ARG_RECORDER_OUT", toWide(record).c_str());
    // Removing the recording launcher lets the program's own launcher run; the recorder is put
    // back at the end of the test.
    ShellLauncher* recording = setShellLauncher(nullptr);

    g_settings.openurlsonly = 0;
    openUrlOrCommand(("\"" + recorder + "\" first \"second one\"").c_str());
    std::string recorded;
    // Polls for up to 30 seconds, since the program runs as a separate process and writes the file
    // on its own.
    EXPECT_TRUE(waitUntil([&] { return readTestFile(record, &recorded); }, 30000));
    EXPECT_EQ(recorded, "first\nsecond one\n");

    setShellLauncher(recording);
    SetEnvironmentVariableW(L"QUIBO_ARG_RECORDER_OUT", nullptr);
}

}
