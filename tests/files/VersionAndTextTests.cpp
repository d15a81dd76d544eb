#include "base/HotkeyText.h"
#include "base/VersionCompare.h"
#include "fixtures/CapturedAssertions.h"
#include "parse/PathParser.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

TEST(CompareVersions, OrdersDottedVersionsWithPreReleaseSuffixes)
{
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.10", "1.9", 1},
        {"1.0", "1", 0},
        {"1.01", "1.1", 0},
        {"2.0beta", "2.0", -1},
        {"2.0b2", "2.0b10", -1},
        {"1.0RC1", "1.0rc1", 0},
        {nullptr, "", 0},
        {"1", "1.0.1", -1},
        {"", "0", 0},
        {"0.9", "", 1},
        {"10", "9", 1},
        {"12345678901234567890", "12345678901234567891", -1},
        {"007", "7", 0},
        {"1.0a", "1.0b", -1},
        {"1.0b", "1.0b1", -1},
        {"1.0b1x", "1.0b1", 1},
        {"1.0-1", "1.0-a", -1},
        {"3.2.1.499", "3.2.1.500", -1},
        {"1.2.3", "1.2.3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " vs " + c.b);
        EXPECT_EQ(compareVersions(c.a, c.b), c.order);
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order);
    }
}

TEST(HotkeyText, ModifiersComeInAFixedOrderBeforeTheKey)
{
    String text("old");
    hotkeyToText(0, kHotkeyCtrl, text);
    EXPECT_TRUE(text.isEmpty());

    // A virtual key without a scan code has no name on any keyboard.
    const unsigned nameless = 0xFF;
    ASSERT_EQ(MapVirtualKeyW(nameless, MAPVK_VK_TO_VSC), 0u);
    hotkeyToText(nameless, kHotkeyWin | kHotkeyShift | kHotkeyAlt | kHotkeyCtrl, text);
    EXPECT_STREQ(text.getValueSafe(), "Ctrl+Alt+Shift+Win+VK 0xFF");
    hotkeyToText(nameless, 0, text);
    EXPECT_STREQ(text.getValueSafe(), "VK 0xFF");
    hotkeyToText(nameless, kHotkeyShift | kHotkeyCtrl, text);
    EXPECT_STREQ(text.getValueSafe(), "Ctrl+Shift+VK 0xFF");
}

TEST(PathParser, SplitsAtRunsOfSeparators)
{
    const struct
    {
        const char* text;
        const char* separators;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a||b|", "|", {"a", "b"}},
        {"|||", "|", {}},
        {"", "|", {}},
        {nullptr, "|", {}},
        {"1, 0, 0, 499", ",", {"1", " 0", " 0", " 499"}},
        {"C:\\a/b\\\\c.txt", "\\/", {"C:", "a", "b", "c.txt"}},
        {"one", ",", {"one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        PathParser parser(c.text, c.separators);
        ASSERT_EQ(parser.tokenCount(), static_cast<int>(c.tokens.size()));
        for (size_t i = 0; i < c.tokens.size(); ++i)
            EXPECT_STREQ(parser.tokenAt(static_cast<int>(i)), c.tokens[i].c_str());
        EXPECT_EQ(parser.tokenAt(static_cast<int>(c.tokens.size())), nullptr);
        EXPECT_EQ(parser.tokenAt(-1), nullptr);
    }

    PathParser path("D:\\plugins64/tool.koc");
    ASSERT_EQ(path.tokenCount(), 3);
    EXPECT_STREQ(path.tokenAt(2), "tool.koc");
    ParamParser params("a,b", ",");
    EXPECT_EQ(params.tokenCount(), 2);
}

namespace {

// Sees the text and each token as the parser cuts it.
class RecordingParser : public PathParser
{
public:
    using PathParser::PathParser;
    std::string textSeen;
    std::vector<std::string> tokensSeen;

protected:
    void beforeSplit(String& text) override
    {
        textSeen = text.getValueSafe();
        text = "x|y";
    }
    void tokenFound(char* token) override { tokensSeen.emplace_back(token); }
};

}

TEST(PathParser, HooksSeeTheTextAndEveryTokenOnce)
{
    RecordingParser parser("a|b|c", "|");
    EXPECT_EQ(parser.tokenCount(), 2);
    EXPECT_EQ(parser.tokenCount(), 2);
    EXPECT_EQ(parser.textSeen, "a|b|c");
    EXPECT_EQ(parser.tokensSeen, (std::vector<std::string>{"x", "y"}));

    CapturedAssertions assertions;
    PathParser noSeparators("a", nullptr);
    EXPECT_TRUE(assertions.fired("sep != NULL"));
    EXPECT_EQ(noSeparators.tokenCount(), 1);
}
