/*
 * Unit tests for String, its construction helpers, the C-style string functions, BigString and
 * StringDictionary. Most tests run a table of cases through one loop, and SCOPED_TRACE names the
 * row that failed. The text helper turns a String into std::string through getValueSafe, so a null
 * buffer compares equal to empty text. The tests that expect assertions run each call inside its
 * own CapturedAssertions scope and then look up the asserted expression by its text.
 */
#include "base/Memory.h"
#include "fixtures/CapturedAssertions.h"
#include "base/string/BigString.h"
#include "base/string/String.h"
#include "base/string/StringDictionary.h"
#include "base/string/StringFunctions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace {

// 'a', 'é' and '€': one, two and three bytes.
const char* const kMixed = "a\xC3\xA9\xE2\x82\xAC";

std::string text(const String& s)
{
    return s.getValueSafe();
}

} // namespace

TEST(String, NullAndEmptyAreAlike)
{
    for (const char* source : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(source ? "empty text" : "null");
        String s(source);
        EXPECT_TRUE(s.isEmpty());
        EXPECT_EQ(s.len(), 0);
        EXPECT_EQ(s.numCharacters(), 0);
        EXPECT_EQ(s.firstChar(), -1);
        EXPECT_EQ(s.lastChar(), -1);
        EXPECT_EQ(s.findChar('a'), -1);
        EXPECT_EQ(s.findLastChar('a'), -1);
        EXPECT_TRUE(s.equals(nullptr));
        EXPECT_TRUE(s.equals(""));
        EXPECT_TRUE(s.equalsNoCase(nullptr));
        EXPECT_FALSE(s.lessThan(""));
        EXPECT_TRUE(s.lessThan("a"));
        // getValueSafe returns the given default only when the buffer is null; a String built from
        // "" keeps its own empty text, so it returns "".
        EXPECT_STREQ(s.getValueSafe("dflt"), source ? "" : "dflt");

        String copy(s);
        EXPECT_TRUE(copy.isEmpty());
        // equals treats null and "" alike, so this holds whether the copied String's buffer is
        // null or empty.
        EXPECT_TRUE(String(nullptr).equals(s.getValue()));
    }
    // A default String has no buffer, so charAt answers -1 instead of reading memory.
    EXPECT_EQ(String().charAt(0), -1);
}

TEST(String, ReadsBytesAndCharacters)
{
    String s("hello/world/");
    EXPECT_EQ(s.len(), 12);
    EXPECT_EQ(s.firstChar(), 'h');
    EXPECT_EQ(s.lastChar(), '/');
    EXPECT_EQ(s.charAt(1), 'e');
    EXPECT_EQ(s.charAt(-1), -1);
    EXPECT_EQ(s.findChar('/'), 5);
    // 11 is the last of the 12 bytes, so findLastChar searches from the end.
    EXPECT_EQ(s.findLastChar('/'), 11);
    EXPECT_EQ(s.findChar('z'), -1);

    String mixed(kMixed);
    EXPECT_EQ(mixed.len(), 6);
    // len counts bytes (1 + 2 + 3 = 6) and numCharacters counts UTF-8 sequences (3).
    EXPECT_EQ(mixed.numCharacters(), 3);
    // Bytes are signed chars widened.
    EXPECT_EQ(mixed.lastChar(), static_cast<int>(static_cast<signed char>('\xAC')));
}

TEST(String, CharacterCountsAndTruncationOnMultiByteText)
{
    struct Case
    {
        const char* source;
        int keep;
        const char* result;
    };
    // A positive keep retains that many characters, and a count beyond the text keeps all of it. A
    // negative keep drops that many from the end: -1 on kMixed removes the three-byte last
    // character and leaves 3 bytes. -3 and -7 remove every character.
    const Case cases[] = {
        {kMixed, 2, "a\xC3\xA9"},
        {kMixed, -1, "a\xC3\xA9"},
        {kMixed, 1, "a"},
        {kMixed, 3, kMixed},
        {kMixed, 10, kMixed},
        {kMixed, 0, ""},
        {kMixed, -3, ""},
        {kMixed, -7, ""},
        {"abc", -1, "ab"},
        // A cut sequence at the end counts as one character.
        {"ab\xE2\x82", 2, "ab"},
        // A lone continuation byte takes the next byte with it.
        {"\x80" "abc", 1, "\x80" "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " keep " << c.keep);
        String s(c.source);
        s.truncChars(c.keep);
        EXPECT_EQ(text(s), c.result);
    }

    // 'a', 'b' and the cut three-byte sequence make 3 characters.
    EXPECT_EQ(String("ab\xE2\x82").numCharacters(), 3);
    // The stray byte and 'a' make one character, then 'b' and 'c', giving 3.
    EXPECT_EQ(String("\x80" "abc").numCharacters(), 3);

    String null;
    // Truncating a null String leaves it null rather than allocating empty text.
    null.truncChars(0);
    EXPECT_EQ(null.getValue(), nullptr);
}

TEST(String, ReplaceInPlaceAndGrowing)
{
    struct Case
    {
        const char* source;
        const char* from;
        const char* to;
        const char* result;
        int count;
    };
    // Matches are taken left to right without overlap, and inserted text is never searched again.
    // "aaaa" with "aa" gives 2 replacements. "aaa" with "aa" to "aaaa" replaces once and keeps the
    // trailing 'a'. An empty or null search text, or a null replacement, changes nothing and
    // returns 0.
    const Case cases[] = {
        {"abcab", "ab", "x", "xcx", 2},
        {"aaa", "a", "b", "bbb", 3},
        {"abc", "b", "xyz", "axyzc", 1},
        {"aaaa", "aa", "b", "bb", 2},
        {"aaa", "aa", "aaaa", "aaaaa", 1},
        {"a.b.c", ".", "", "abc", 2},
        {"abc", "", "x", "abc", 0},
        {"abc", "z", "yy", "abc", 0},
        {"abc", nullptr, "x", "abc", 0},
        {"abc", "a", nullptr, "abc", 0},
        {"", "a", "b", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << (c.from ? c.from : "(null)"));
        String s(c.source);
        EXPECT_EQ(s.replace(c.from, c.to), c.count);
        EXPECT_EQ(text(s), c.result);
    }

    String same("a-b-c");
    const char* before = same.getValue();
    EXPECT_EQ(same.replace("-", "+"), 2);
    // A replacement of the same length is done in place, so the buffer address does not change.
    EXPECT_EQ(same.getValue(), before);
    EXPECT_EQ(text(same), "a+b+c");
}

TEST(String, SetValueFromItsOwnText)
{
    String s("hello world");
    // The source points inside the buffer being replaced, so the new value must be taken before
    // the old buffer goes.
    s.setValue(s.getValue() + 6);
    EXPECT_EQ(text(s), "world");

    const char* before = s.getValue();
    // Setting the String to its own pointer returns that same pointer and keeps the text.
    EXPECT_EQ(s.setValue(s.getValue()), before);
    EXPECT_EQ(text(s), "world");

    s.setN(s.getValue() + 1, 3);
    EXPECT_EQ(text(s), "orl");

    // Appending its own text doubles it: "orl" becomes "orlorl", so the source must be read before
    // the buffer grows.
    s.cat(s.getValue());
    EXPECT_EQ(text(s), "orlorl");
    s.catn(s.getValue() + 3, 2);
    EXPECT_EQ(text(s), "orlorlor");

    // Self-assignment must keep the text intact.
    s = s;
    EXPECT_EQ(text(s), "orlorlor");

    // setValue(nullptr) returns null and leaves no buffer behind.
    EXPECT_EQ(s.setValue(nullptr), nullptr);
    EXPECT_EQ(s.getValue(), nullptr);
}

TEST(String, SetNStopsAtZeroByteAndCatnLimits)
{
    String s;
    s.setN("abcdef", 3);
    EXPECT_EQ(text(s), "abc");
    // The count of 10 runs past the source, so copying stops at its terminator and len is 2.
    s.setN("ab", 10);
    EXPECT_EQ(text(s), "ab");
    EXPECT_EQ(s.len(), 2);
    // No limit at all: the whole text, not a freed buffer.
    s.setN("hello", SIZE_MAX);
    EXPECT_EQ(text(s), "hello");
    s.setN("ab", 10);

    s.catn("xyz", 2);
    EXPECT_EQ(text(s), "abxy");
    // A zero count, a null source and an empty source each leave the text unchanged.
    s.catn("xyz", 0);
    s.catn(nullptr, 4);
    s.catn("", 4);
    EXPECT_EQ(text(s), "abxy");
    s.catn("12", 10);
    EXPECT_EQ(text(s), "abxy12");

    String empty;
    // catn on a null String allocates and takes only the first 4 bytes.
    empty.catn("hello", 4);
    EXPECT_EQ(text(empty), "hell");
}

TEST(String, CatIgnoresNullAndEmpty)
{
    String s;
    s.cat(nullptr);
    s.cat("");
    // Appending null or "" to a null String does not allocate a buffer.
    EXPECT_EQ(s.getValue(), nullptr);
    EXPECT_EQ(text(s), "");
    s.cat("x");
    EXPECT_EQ(text(s), "x");
    s.cat("yz");
    EXPECT_EQ(text(s), "xyz");
    s.cat(nullptr);
    EXPECT_EQ(text(s), "xyz");
}

TEST(String, PrintfFormatsAndReusesTheBuffer)
{
    String s;
    // printf returns the formatted length: "a-5" is 3.
    EXPECT_EQ(s.printf("%s-%d", "a", 5), 3);
    EXPECT_EQ(text(s), "a-5");

    String longer("a much longer text");
    const char* buffer = longer.getValue();
    EXPECT_EQ(longer.printf("%d", 42), 2);
    // A result that fits reuses the existing buffer.
    EXPECT_EQ(longer.getValue(), buffer);
    EXPECT_EQ(text(longer), "42");

    // 27 bytes is longer than the old 18-byte text, so the buffer grows.
    EXPECT_EQ(longer.printf("%s", "grown beyond the old length"), 27);
    EXPECT_EQ(text(longer), "grown beyond the old length");

    // A null format returns 0 and keeps the previous text.
    EXPECT_EQ(longer.printf(nullptr), 0);
    EXPECT_EQ(text(longer), "grown beyond the old length");

    String emptyResult;
    EXPECT_EQ(emptyResult.printf("%s", ""), 0);
    // An empty result leaves the String empty.
    EXPECT_TRUE(emptyResult.isEmpty());

    // 64-bit and size_t conversions go through the C99 formatter.
    EXPECT_EQ(text(StringPrintf("%zu|%lld|%5.2f", size_t{7}, -8LL, 1.5)), "7|-8| 1.50");
}

TEST(String, ConstructionHelpers)
{
    EXPECT_EQ(text(StringFromInt(-42)), "-42");

    const GUID guid = {0x3130D81C, 0xAE1F, 0x4954, {0x97, 0x65, 0x69, 0x84, 0x73, 0xB6, 0x27, 0xB0}};
    EXPECT_EQ(text(StringFromGuid(guid)), "{3130D81C-AE1F-4954-9765-698473B627B0}");

    // 365 days plus 3661 seconds (one hour, one minute and one second) past the epoch, formatted
    // with the flag false.
    EXPECT_EQ(text(StringFromTime(365 * 86400 + 3661, "%Y-%m-%d %H:%M:%S", false)), "1971-01-01 01:01:01");
    // With the flag true, the year at the epoch still prints as 4 digits.
    EXPECT_EQ(StringFromTime(0, "%Y", true).len(), 4);

    // Null and empty pieces are skipped; the others are joined in order.
    EXPECT_EQ(text(StringFromPieces("a", nullptr, "bc", "", "d")), "abcd");
    EXPECT_EQ(text(StringFromPieces("1", "2", "3", "4", "5", "6", "7")), "1234567");
    // A single null piece yields an empty String.
    String none = StringFromPieces(nullptr);
    EXPECT_TRUE(none.isEmpty());

    EXPECT_STREQ(safeCStr(nullptr), "");
}

TEST(String, CopiesAreDeepAndMovesSteal)
{
    String original("text");
    String copy(original);
    // A copy gets its own buffer.
    EXPECT_NE(copy.getValue(), original.getValue());
    EXPECT_TRUE(copy.equals("text"));

    const char* buffer = original.getValue();
    String moved(std::move(original));
    EXPECT_EQ(moved.getValue(), buffer);
    // A move hands over the buffer pointer and leaves the source null.
    EXPECT_EQ(original.getValue(), nullptr);

    String target("old");
    // Move assignment replaces "old" with the moved buffer.
    target = std::move(moved);
    EXPECT_EQ(target.getValue(), buffer);

    String assigned;
    assigned = target;
    EXPECT_NE(assigned.getValue(), target.getValue());
    assigned = "other";
    EXPECT_EQ(text(assigned), "other");

    // purge releases the buffer and leaves the pointer null.
    target.purge();
    EXPECT_EQ(target.getValue(), nullptr);
}

TEST(String, Comparisons)
{
    EXPECT_TRUE(String("Menu").equalsNoCase("MENU"));
    EXPECT_FALSE(String("Menu").equals("MENU"));
    EXPECT_TRUE(String("abc").lessThan("abd"));
    EXPECT_FALSE(String("abd").lessThan("abc"));

    const String empty;
    const String b("b");
    // compareStrings takes pointers, and the empty String sorts before "b".
    EXPECT_LT(compareStrings(&empty, &b), 0);
    EXPECT_GT(compareStrings(&b, &empty), 0);
    EXPECT_EQ(compareCStringToString("", &empty), 0);
    EXPECT_EQ(compareCStringToString("b", &b), 0);
}

TEST(StringFunctions, CaseInsensitivePrefixesAndCounts)
{
    // Only the first 2 characters are compared, ignoring case, so "ab" matches "AB".
    EXPECT_EQ(strCompareNoCaseN("abc", "ABD", 2), 0);
    EXPECT_NE(strCompareNoCaseN("abc", "ABD", 3), 0);
    // A limit beyond both lengths stops at the terminators.
    EXPECT_EQ(strCompareNoCaseN("ab", "AB", 10), 0);
    // Within the limit, the shorter text differs from the longer one.
    EXPECT_NE(strCompareNoCaseN("ab", "ABC", 10), 0);
    // A limit of 0 compares nothing and reports equal.
    EXPECT_EQ(strCompareNoCaseN("x", "y", 0), 0);
    // Only the length of the second argument is compared, so it works as a prefix of the first.
    EXPECT_EQ(strCompareNoCasePrefix("Guid:{x}", "guid:{"), 0);
    // A first text shorter than the prefix does not match.
    EXPECT_NE(strCompareNoCasePrefix("Gui", "guid:{"), 0);

    EXPECT_TRUE(strEqualNoCase("MenuWidth", "menuwidth"));
    EXPECT_LT(strCompareNoCase("apple", "Banana"), 0);
    // The null first argument is replaced by the third ("x") before comparing.
    EXPECT_EQ(strCompareSafe(nullptr, "x", "x", ""), 0);
    // The null second argument is replaced by the fourth ("x"), then compared ignoring case.
    EXPECT_EQ(strCompareNoCaseSafe("X", nullptr, "", "x"), 0);
    EXPECT_TRUE(strEqual("a", "a"));
    EXPECT_LT(strCompareN("abc", "abd", 3), 0);
    EXPECT_EQ(strCompareN("abc", "abd", 2), 0);
}

TEST(StringFunctions, FindingCharactersAndSubstrings)
{
    EXPECT_EQ(strFindLastChar("", 'a'), nullptr);
    const char* path = "dir/sub/file";
    EXPECT_EQ(strFindLastChar(path, '/'), path + 7);
    EXPECT_EQ(strFindChar(path, '/'), path + 3);
    EXPECT_EQ(strFindSubstring(path, "sub"), path + 4);
    EXPECT_EQ(strFindSubstring(path, "none"), nullptr);

    // The set search steps whole UTF-8 characters: '\' after 'é' is still found.
    const char* utf8 = "C:\\d\xC3\xA9\\n\xC3\xA9.txt";
    // The byte offsets are C0 :1 \2 d3 é4-5 \6 n7 é8-9 .10. The last member of the set is the '.'
    // at 10, and the last backslash is at 6.
    EXPECT_EQ(strFindLastOfSet(utf8, ".\\/", nullptr), utf8 + 10);
    EXPECT_EQ(strFindLastOfSet(utf8, "\\", nullptr), utf8 + 6);
    // When nothing is found, or the text or the set is empty, the third argument is returned.
    EXPECT_EQ(strFindLastOfSet("abc", ".", "none"), std::string("none"));
    EXPECT_EQ(strFindLastOfSet("", ".", "none"), std::string("none"));
    EXPECT_EQ(strFindLastOfSet("a.b", "", "none"), std::string("none"));

    char buffer[16];
    strCopy(buffer, "ab");
    strAppend(buffer, "cd");
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(strLength(buffer), 4);
    // strCopyN writes 2 bytes and no terminator, so "cd" from before remains.
    strCopyN(buffer, "xyz", 2);
    EXPECT_STREQ(buffer, "xycd");
}

TEST(StringFunctions, WideHelpers)
{
    // Each byte widens to one wchar_t of the same value; the input is not decoded as UTF-8, so
    // 0xE9 stays 0xE9. The result is freed with memFree.
    wchar_t* wide = widenBytes("a\xE9");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], L'a');
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(wide[2], L'\0');
    memFree(wide);
    EXPECT_EQ(widenBytes(nullptr), nullptr);

    EXPECT_EQ(wstrCompareWithBytes(L"abc", "abc"), 0);
    EXPECT_NE(wstrCompareWithBytes(L"abc", "abd"), 0);
    EXPECT_EQ(wstrCompare(L"x", L"x"), 0);
    EXPECT_EQ(wstrLength(nullptr), 0);
    EXPECT_EQ(wstrLength(L"four"), 4);
}

TEST(StringFunctions, NullArgumentsFireNamedAssertionsAndDoNotCrash)
{
    char buffer[8] = "abc";
    const char* const noText = nullptr;
    struct Case
    {
        const char* expression;
        std::function<void()> call;
    };
    // Each row pairs the text of the expected assertion with a call that passes a null, a negative
    // or an aliased argument. Some rows also check the value that is returned after the assertion.
    const Case cases[] = {
        {"str != NULL", [] { EXPECT_EQ(strLength(nullptr), 0); }},
        {"str1!=NULL", [] { strCompare(nullptr, "a"); }},
        {"str2!=NULL", [] { EXPECT_FALSE(strEqual("a", nullptr)); }},
        {"str1!=NULL", [] { strCompareNoCase(nullptr, "a"); }},
        {"str2!=NULL", [] { strCompareNoCasePrefix("a", nullptr); }},
        {"l>=0", [] { strCompareNoCaseN("a", "a", -1); }},
        {"dest != src", [&] { EXPECT_EQ(strCopy(buffer, buffer), buffer); }},
        {"src != NULL", [&] { strCopyN(buffer, nullptr, 3); }},
        {"append != NULL", [&] { strAppend(buffer, nullptr); }},
        {"dest != append", [&] { strAppend(buffer, buffer); }},
        {"haystack!=NULL", [&] { EXPECT_EQ(strFindSubstring(noText, "a"), nullptr); }},
        {"haystack != needle", [&] { strFindSubstring(buffer, buffer); }},
        {"str != NULL", [&] { EXPECT_EQ(strFindChar(noText, 'a'), nullptr); }},
        {"str != NULL", [&] { EXPECT_EQ(strFindLastChar(noText, 'a'), nullptr); }},
        {"a != NULL", [] { wstrCompare(nullptr, L"a"); }},
        {"b != NULL", [] { wstrCompareWithBytes(L"a", nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // A fresh capture for each row, so an assertion fired by an earlier row cannot satisfy
        // this one.
        CapturedAssertions assertions;
        c.call();
        EXPECT_TRUE(assertions.fired(c.expression));
    }
    // None of the aliased copy or append calls changed the buffer.
    EXPECT_STREQ(buffer, "abc");
}

TEST(BigString, JoinsPiecesOnceAndRejoinsAfterAppend)
{
    BigString big("a");
    big.append("");
    big.append(nullptr);
    big.append("bc");
    // Empty and null appends add nothing.
    EXPECT_STREQ(big.text(), "abc");
    EXPECT_EQ(big.length(), 3);
    const char* joined = big.text();
    // text() joins the pieces once and returns the same pointer until the next append.
    EXPECT_EQ(big.text(), joined);

    big.append("d");
    EXPECT_STREQ(big.text(), "abcd");
    // appendN takes only the first 2 bytes.
    big.appendN("xyz", 2);
    EXPECT_STREQ(big.text(), "abcdxy");
    EXPECT_EQ(big.length(), 6);

    // A null start gives "" and length 0.
    BigString empty(nullptr);
    EXPECT_STREQ(empty.text(), "");
    EXPECT_EQ(empty.length(), 0);
}

TEST(StringDictionary, FindsNamesIgnoringCase)
{
    StringDictionary dictionary;
    // Names are added unsorted and in mixed case, then looked up in a different case.
    const char* names[] = {"menuwidth", "Alpha", "zeta", "History", "beta"};
    for (int i = 0; i < 5; ++i)
        dictionary.addItem(names[i], 100 + i);

    EXPECT_EQ(dictionary.getId("MENUWIDTH"), 100);
    EXPECT_EQ(dictionary.getId("alpha"), 101);
    EXPECT_EQ(dictionary.getId("ZETA"), 102);
    EXPECT_EQ(dictionary.getId("history"), 103);
    EXPECT_EQ(dictionary.getId("Beta"), 104);

    int notFound = 0;
    // An unknown name returns -1 and sets the flag to 1.
    EXPECT_EQ(dictionary.getId("gamma", &notFound), -1);
    EXPECT_EQ(notFound, 1);
    notFound = 0;
    // A null name returns -1 without setting the flag.
    EXPECT_EQ(dictionary.getId(nullptr, &notFound), -1);
    EXPECT_EQ(notFound, 0);
    // A successful lookup leaves the flag at 0.
    EXPECT_EQ(dictionary.getId("beta", &notFound), 104);
    EXPECT_EQ(notFound, 0);
}

TEST(StringDictionary, RefusesTheNotFoundId)
{
    CapturedAssertions assertions;
    StringDictionary dictionary;
    // -1 is the not-found result, so addItem asserts and the name cannot be found afterwards.
    dictionary.addItem("name", -1);
    EXPECT_TRUE(assertions.fired("id != -1"));
    int notFound = 0;
    EXPECT_EQ(dictionary.getId("name", &notFound), -1);
    EXPECT_EQ(notFound, 1);
}
