/*
 * Checks the matcher's free functions and its compiled pattern against tables of cases.
 * expectCases asks matchText, textMatches, TextPattern::isBad and a fresh TextPatternMatcher for
 * each row's answer. expectCompiledFormAgrees then reuses one matcher per pattern over every text
 * of the table. findSubstring, the word-byte test and isWholeWordAt get checks of their own, and
 * the last test probes the size and nesting limits on regular expressions.
 */
#include "search/TextMatch.h"
#include "search/TextPattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>

namespace {

// Generous for the short texts here; the budget itself is tested apart.
constexpr std::chrono::milliseconds kShortTextBudget{10000};

// Flags are bits combined with |; kPlain sets none, so the search is plain text that folds case
// and has no word rule.
constexpr int kPlain = 0;
constexpr int kRegex = TextMatchRegex;
constexpr int kCase = TextMatchCase;
constexpr int kWord = TextMatchWholeWord;

// One row: text and pattern may be null, and expected is the single answer every entry point must
// give for this pair.
struct MatchCase
{
    const char* what;
    const char* text;
    const char* pattern;
    int flags;
    TextMatchResult expected;
};

constexpr TextMatchResult kYes = TextMatchResult::Match;
constexpr TextMatchResult kNo = TextMatchResult::NoMatch;
constexpr TextMatchResult kBad = TextMatchResult::BadPattern;

// The compiled form of each pattern, as plain text and as a regular
// expression, matches every text of the table in turn with one matcher, as a
// search of the history does, and answers each as matchText does.
void expectCompiledFormAgrees(const MatchCase* begin, const MatchCase* end)
{
    for (const MatchCase* c = begin; c != end; ++c) {
        // flags ^ kRegex flips only the regex bit, so each pattern is also compiled the other way:
        // "(" with kRegex is a bad pattern, while with kPlain it is text that the row "lone
        // opening parenthesis" finds. The reference is matchText, not the row's expected value,
        // because that value holds only for the row's own text.
        for (const int flags : {c->flags, c->flags ^ kRegex}) {
            const TextPattern pattern(c->pattern, flags);
            // One matcher serves the whole inner loop, so an answer that depended on what an
            // earlier text left in it would show up as a disagreement.
            TextPatternMatcher matcher(pattern);
            for (const MatchCase* t = begin; t != end; ++t) {
                EXPECT_EQ(matcher.match(t->text, kShortTextBudget),
                          matchText(t->text, c->pattern, flags, kShortTextBudget))
                    << "pattern of " << c->what << ", flags " << flags << ", text of " << t->what;
            }
        }
    }
}

void expectCases(const MatchCase* begin, const MatchCase* end)
{
    for (const MatchCase* c = begin; c != end; ++c) {
        EXPECT_EQ(matchText(c->text, c->pattern, c->flags, kShortTextBudget), c->expected) << c->what;
        // textMatches is true only for Match: a bad pattern gives false, just as a no-match does.
        EXPECT_EQ(textMatches(c->text, c->pattern, c->flags, kShortTextBudget), c->expected == kYes) << c->what;
        const TextPattern pattern(c->pattern, c->flags);
        EXPECT_EQ(pattern.isBad(), c->expected == kBad) << c->what;
        EXPECT_EQ(TextPatternMatcher(pattern).match(c->text, kShortTextBudget), c->expected) << c->what;
    }
    expectCompiledFormAgrees(begin, end);
}

} // namespace

// Folding covers ASCII letters only: É and é are different byte pairs and never fold, yet
// "CAF\xC3\xA9" finds "caf\xC3\xA9" because the letters fold and the accented bytes are equal. A
// null text acts as empty, and a null pattern matches anything even under regex and whole word.
TEST(TextMatchTest, PlainTextFindsBytesFoldingOnlyAsciiLetters)
{
    const MatchCase cases[] = {
        {"empty pattern", "anything", "", kPlain, kYes},
        {"null pattern", "anything", nullptr, kRegex | kWord, kYes},
        {"null text, empty pattern", nullptr, "", kPlain, kYes},
        {"null text is empty", nullptr, "x", kPlain, kNo},
        {"substring", "concatenate", "cat", kPlain, kYes},
        {"absent", "concatenate", "dog", kPlain, kNo},
        {"pattern longer than text", "ca", "cat", kPlain, kNo},
        {"folds without match case", "STRASSE", "stra", kPlain, kYes},
        {"match case does not fold", "STRASSE", "stra", kCase, kNo},
        {"match case, same case", "STRASSE", "STRA", kCase, kYes},
        {"accented lower does not find upper", "CAF\xC3\x89", "caf\xC3\xA9", kPlain, kNo},
        {"accented upper does not find lower", "caf\xC3\xA9", "CAF\xC3\x89", kPlain, kNo},
        {"ASCII folds around equal accents", "CAF\xC3\xA9", "caf\xC3\xA9", kPlain, kYes},
        {"at the very end", "abcxyz", "xyz", kPlain, kYes},
        {"regex characters are plain", "a.c", "a.c", kPlain, kYes},
        {"dot is no wildcard in plain text", "abc", "a.c", kPlain, kNo},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// A hit counts only with no word byte on either side, and a failed hit does not end the search: in
// "baaa aa" the hits of "aa" at 1 and 2 touch word bytes, and the one at 5 holds. An empty match
// of "a*" never counts but is stepped over, so "b aa" still finds "aa".
TEST(TextMatchTest, WholeWordNeedsNonWordBytesOnBothSides)
{
    const MatchCase cases[] = {
        {"between blanks", "the cat sat", "cat", kWord, kYes},
        {"before a hyphen", "cat-food", "cat", kWord, kYes},
        {"underscore is a word character", "cat_food", "cat", kWord, kNo},
        {"digit is a word character", "cat9", "cat", kWord, kNo},
        {"inside a word", "concatenate", "cat", kWord, kNo},
        {"first occurrence fails, second holds", "xab ab", "ab", kWord, kYes},
        {"every occurrence fails", "xab abc", "ab", kWord, kNo},
        {"overlapping occurrences are tried", "baaa aa", "aa", kWord, kYes},
        {"non-ASCII letter is a boundary", "\xC3\xA9" "cat\xC3\xA9", "cat", kWord, kYes},
        {"folds with whole word", "THE CAT", "cat", kWord, kYes},
        {"whole text", "cat", "cat", kWord, kYes},
        {"regex, match between boundaries", "aaa b", "a+", kRegex | kWord, kYes},
        {"regex, word character before", "baaa", "a+", kRegex | kWord, kNo},
        {"regex, later match holds", "baaa a", "a+", kRegex | kWord, kYes},
        {"regex, underscore", "cat_food", "cat", kRegex | kWord, kNo},
        {"regex, empty matches never count", "xyz", "a*", kRegex | kWord, kNo},
        {"regex, empty matches are stepped over", "b aa", "a*", kRegex | kWord, kYes},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// Regular expressions work on bytes: the two bytes of é fill "^..$". They fold case unless match
// case is set, dot stops at both LF and CR, and ^ and $ hold only at the ends of the whole text.
// Lookbehind and atomic groups are expected to work, and "[" is bad only under kRegex.
TEST(TextMatchTest, RegularExpressionsReadAsEcmaScriptOverBytes)
{
    const MatchCase cases[] = {
        {"search, not full match", "xx abc yy", "b.", kRegex, kYes},
        {"case-insensitive by default", "HELLO", "hel+o", kRegex, kYes},
        {"match case", "HELLO", "hel+o", kRegex | kCase, kNo},
        {"accents do not fold", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", kRegex, kNo},
        {"a byte is a character", "\xC3\xA9", "^..$", kRegex, kYes},
        {"\\x escape", "A", "\\x41", kRegex | kCase, kYes},
        {"\\u escape", "A", "\\u0041", kRegex | kCase, kYes},
        {"empty class matches nothing", "abc", "a[]", kRegex, kNo},
        {"negated empty class matches anything", "a\nb", "a[^]b", kRegex, kYes},
        {"dot does not match LF", "a\nb", "a.b", kRegex, kNo},
        {"dot does not match CR", "a\rb", "a.b", kRegex, kNo},
        {"dollar only at the very end", "a\n", "a$", kRegex, kNo},
        {"dollar at the end", "xa", "a$", kRegex, kYes},
        {"caret only at the start", "a\nb", "^b", kRegex, kNo},
        {"alternation", "dog", "cat|dog", kRegex, kYes},
        {"lone opening bracket", "[", "[", kRegex, kBad},
        {"lone opening parenthesis", "(", "(", kRegex, kBad},
        {"stray closing parenthesis", "a)", "a)", kRegex, kBad},
        {"closing and opening", "a)(b", "a)(b", kRegex, kBad},
        {"trailing backslash", "a\\", "a\\", kRegex, kBad},
        {"escaped parenthesis", "f(x)", "f\\(x\\)", kRegex, kYes},
        {"lookbehind", "price: 42", "(?<=: )\\d+", kRegex, kYes},
        {"lookbehind that fails", "price 42", "(?<=: )\\d+", kRegex, kNo},
        {"atomic group", "aaab", "(?>a+)b", kRegex, kYes},
        {"atomic group gives nothing back", "aaab", "(?>a+)ab", kRegex, kNo},
        {"bad pattern without regex is text", "[", "[", kPlain, kYes},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// A reference to a group that has not matched, whether unset or still ahead, matches the empty
// string, while a reference to a group number the pattern lacks makes it bad. Folding applies to
// the repeated text too, so "abAB" repeats "(ab)" unless match case is set.
TEST(TextMatchTest, BackReferencesMatchWhatTheGroupMatched)
{
    const MatchCase cases[] = {
        {"repeated group", "xababy", "(ab)\\1", kRegex, kYes},
        {"not repeated", "abba", "(ab)\\1", kRegex, kNo},
        {"doubled word", "this is is it", "\\b(\\w+) \\1\\b", kRegex, kYes},
        {"no doubled word", "this is it", "\\b(\\w+) \\1\\b", kRegex, kNo},
        {"folds without match case", "abAB", "(ab)\\1", kRegex, kYes},
        {"exact with match case", "abAB", "(ab)\\1", kRegex | kCase, kNo},
        {"unset group matches empty", "b", "(a)|\\1b", kRegex, kYes},
        {"forward reference matches empty", "a", "\\1(a)", kRegex, kYes},
        {"whole word over a reference", "xx yy", "(y)\\1", kRegex | kWord, kYes},
        {"reference to a missing group", "a", "(a)\\2", kRegex, kBad},
    };
    expectCases(std::begin(cases), std::end(cases));
}

// findSubstring returns the byte offset of the first occurrence at or after start, or -1. Unlike
// matchText, an empty or null pattern finds nothing, and a start that is negative or not before
// the end gives -1.
TEST(TextMatchTest, FindSubstringGivesTheFirstOccurrenceFromStart)
{
    struct FindCase
    {
        const char* what;
        const char* text;
        const char* pattern;
        ptrdiff_t start;
        bool matchCase;
        ptrdiff_t expected;
    };
    // Without match case only A to Z fold: '[' and '{' differ by the same 32 as 'A' and 'a' but
    // stay apart.
    const FindCase cases[] = {
        {"first", "abcabc", "bc", 0, false, 1},
        {"from start", "abcabc", "bc", 2, false, 4},
        {"overlapping", "aaaa", "aa", 1, false, 1},
        {"at start", "abc", "abc", 0, true, 0},
        {"last byte as start", "abc", "c", 2, true, 2},
        {"start at the end", "abc", "c", 3, true, -1},
        {"start past the end", "abc", "c", 10, true, -1},
        {"negative start", "abc", "a", -1, true, -1},
        {"folds", "xxHeLLo", "hello", 0, false, 2},
        {"match case", "xxHeLLo", "hello", 0, true, -1},
        {"only A to Z fold", "[", "{", 0, false, -1},
        {"empty pattern", "abc", "", 0, false, -1},
        {"null pattern", "abc", nullptr, 0, false, -1},
        {"null text", nullptr, "a", 0, false, -1},
        {"not found", "abc", "abd", 0, false, -1},
        {"multi-byte character", "a\xC3\xA9z", "\xC3\xA9", 0, false, 1},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(findSubstring(c.text, c.pattern, c.start, c.matchCase), c.expected) << c.what;
}

TEST(TextMatchTest, WordCharactersAreAsciiLettersDigitsAndUnderscore)
{
    // Asking about all 256 byte values and collecting the yes answers in order gives exactly the
    // digits, the capitals, the underscore and the small letters, and no byte above 127.
    std::string words;
    for (int c = 0; c < 256; ++c) {
        if (isSearchWordChar(static_cast<unsigned char>(c)))
            words += static_cast<char>(c);
    }
    EXPECT_EQ(words, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");

    const std::string text = "ab - cd";
    // The arguments are the text, its length, a position and a match length. "ab - cd" has size 7
    // with the hyphen at 3, so the hyphen alone counts as a word between two blanks, while a match
    // of 2 at 6 would run past the end.
    EXPECT_TRUE(isWholeWordAt(text.c_str(), text.size(), 0, 2));
    EXPECT_TRUE(isWholeWordAt(text.c_str(), text.size(), 5, 2));
    EXPECT_TRUE(isWholeWordAt(text.c_str(), text.size(), 3, 1)) << "a hyphen between blanks";
    EXPECT_FALSE(isWholeWordAt(text.c_str(), text.size(), 0, 1));
    EXPECT_FALSE(isWholeWordAt(text.c_str(), text.size(), 6, 1));
    EXPECT_FALSE(isWholeWordAt(text.c_str(), text.size(), 2, 1)) << "a blank after a word";
    EXPECT_FALSE(isWholeWordAt(text.c_str(), text.size(), 3, 0)) << "an empty match is no word";
    EXPECT_FALSE(isWholeWordAt(text.c_str(), text.size(), 6, 2)) << "a match past the end";
    EXPECT_FALSE(isWholeWordAt(text.c_str(), text.size(), 9, 1)) << "a position past the end";
}

// A 100 KiB expression and one nested 300 deep are refused with BadPattern, while 20 levels of
// nesting compile; the same long pattern as plain text is accepted.
TEST(TextMatchTest, OversizedRegularExpressionsAreRefusedLikeBadOnes)
{
    const std::string longPattern(100 * 1024, 'a');
    EXPECT_EQ(matchText(longPattern.c_str(), longPattern.c_str(), kRegex, kShortTextBudget), kBad);
    EXPECT_EQ(matchText(longPattern.c_str(), longPattern.c_str(), kPlain, kShortTextBudget), kYes)
        << "plain text has no such limit";

    const std::string deep = std::string(300, '(') + "a" + std::string(300, ')');
    EXPECT_EQ(matchText("a", deep.c_str(), kRegex, kShortTextBudget), kBad);
    const std::string nested = std::string(20, '(') + "a" + std::string(20, ')');
    EXPECT_EQ(matchText("a", nested.c_str(), kRegex, kShortTextBudget), kYes);
}
