/*
 * Checks quoteCommandLineArgument against fixed quoted forms, then feeds each result back through
 * the system's own command-line parser. The test proves that CommandLineToArgvW returns the
 * original text as one argument, followed by a separate "next".
 */
#include "autostart/CommandLineQuoting.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The arguments after the program name, as the system's parser reads the
// command line "p <tail>".
std::vector<std::wstring> parsedArguments(const std::wstring& tail)
{
    std::vector<std::wstring> arguments;
    int count = 0;
    // The dummy program name "p" fills argv[0], so only the tail's arguments are kept. If the
    // parser fails, the vector stays empty, and no expectation below matches an empty vector.
    wchar_t** argv = CommandLineToArgvW((L"p " + tail).c_str(), &count);
    if (argv == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(argv[i]);
    LocalFree(argv);
    return arguments;
}

} // namespace

TEST(CommandLineQuoting, TheSystemParserReadsBackEachArgument)
{
    const struct
    {
        const char* name;
        const wchar_t* text;
        const wchar_t* quoted;
    } cases[] = {
        {"plain", L"C:\\Program Files\\Quibo\\quibo.exe", L"\"C:\\Program Files\\Quibo\\quibo.exe\""},
        {"inner quote", L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {"trailing backslash", L"C:\\staging\\", L"\"C:\\staging\\\\\""},
        {"backslashes before a quote", L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
        {"backslashes inside", L"\\\\server\\share", L"\"\\\\server\\share\""},
        {"empty", L"", L"\"\""},
        {"non-ASCII", L"D:\\Zwischenablage \x00FC\\\x4E2D", L"\"D:\\Zwischenablage \x00FC\\\x4E2D\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "trailing backslash", the final backslash is doubled. The parser then reads the pair
        // as one literal backslash and the quote after it as the argument's end.
        const std::wstring quoted = quoteCommandLineArgument(c.text);
        EXPECT_EQ(quoted, c.quoted);
        // Followed by another argument too, so that a trailing backslash
        // cannot swallow the closing quote unnoticed.
        const std::vector<std::wstring> expected = {c.text, L"next"};
        EXPECT_EQ(parsedArguments(quoted + L" next"), expected);
    }
}

TEST(CommandLineQuoting, NullIsAnEmptyArgument)
{
    // A null pointer quotes like the empty string, so it still gives one empty argument rather
    // than none.
    EXPECT_EQ(quoteCommandLineArgument(nullptr), L"\"\"");
    const std::vector<std::wstring> expected = {L"", L"next"};
    EXPECT_EQ(parsedArguments(quoteCommandLineArgument(nullptr) + L" next"), expected);
}
