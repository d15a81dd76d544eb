/*
 * Compares the UTF-8 self-test report with a stored fixture text and checks that its test key is
 * removed. Also checks the wide-to-UTF-8 and UTF-8-to-BSTR helpers on null, empty, non-ASCII, long
 * and four-byte input.
 */
#include "base/Utf8Conversions.h"
#include "clipui/about/Utf8SelfTest.h"
#include "fixtures/Utf8SelfTestReport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

TEST(Utf8SelfTest, ThreeChecksPassAndTheTestKeyGoes)
{
    // Starts at -1, so a pass proves utf8SelfTestReport wrote the count.
    int failures = -1;
    const String report = utf8SelfTestReport(failures);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(std::string(report.getValueSafe()), passingUtf8SelfTestReport());
    EXPECT_TRUE(utf8SelfTestKeyGone());
}

TEST(Utf8Conversions, WideToUtf8)
{
    String out("old");
    // A null input fails, and the next check shows that it also empties the old output.
    EXPECT_FALSE(wideToUtf8(nullptr, out));
    EXPECT_TRUE(out.isEmpty());
    out = "old";
    // An empty input succeeds and still clears the old contents.
    EXPECT_TRUE(wideToUtf8(L"", out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(wideToUtf8(L"Quibo-\x4E2D caf\xE9", out));
    EXPECT_STREQ(out.getValue(), "Quibo-\xE4\xB8\xAD caf\xC3\xA9");
}

TEST(Utf8Conversions, Utf8ToBstrKeepsEveryCharacter)
{
    struct Case { std::string text; std::wstring wide; };
    const Case cases[] = {
        {"", L""}, {"caf\xC3\xA9", L"caf\xE9"}, {std::string(8448, 'A'), std::wstring(8448, L'A')},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
    };
    for (const Case& c : cases) {
        BSTR converted = nullptr;
        ASSERT_EQ(utf8ToBstr(&converted, c.text.c_str()), S_OK);
        ASSERT_NE(converted, nullptr);
        // The length comes from SysStringLen rather than the first null, so an extra trailing unit
        // would show.
        EXPECT_EQ(std::wstring(converted, SysStringLen(converted)), c.wide) << c.text.size();
        SysFreeString(converted);
    }
}

}
