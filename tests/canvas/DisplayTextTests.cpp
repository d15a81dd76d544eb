/*
 * Tests the helpers that prepare text for showing. sanitizeUtf8ForDisplay copies UTF-8 into a
 * bounded buffer, replacing each byte that cannot be shown with the two-byte dot, and it always
 * leaves a terminator when there is room for one. looksBinary judges content by counting controls
 * and NULs in its first bytes. countTextLines counts lines across all three kinds of line break,
 * and clipUtf16Units caps a length without splitting a surrogate pair. Address ranges of
 * gigabytes, with one usable page, show that sizes beyond 31 and 32 bits are handled.
 */
#include "wnd/view/DisplayText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kDot = "\xC2\xB7";

// Each input byte can become at most two output bytes, plus one for the terminator, hence 2n + 1.
// The buffer is one byte larger and filled with 'x', so an overrun or a missing terminator makes
// the strlen check fail.
std::string sanitized(const std::string& bytes, int size = -1)
{
    if (size < 0)
        size = static_cast<int>(bytes.size()) * 2 + 1;
    std::vector<char> out(static_cast<size_t>(size) + 1, 'x');
    const size_t written = sanitizeUtf8ForDisplay(bytes.data(), bytes.size(), out.data(), static_cast<size_t>(size));
    EXPECT_EQ(written, std::strlen(out.data()));
    return out.data();
}

TEST(SanitizeForDisplay, KeepsTextAndMarksWhatCannotShow)
{
    struct Case { const char* what; std::string in; std::string out; };
    // Each byte of an ill-formed sequence is replaced on its own, so an overlong two-byte NUL
    // gives two dots. The byte after a failed lead is read afresh: in \xC3 A, only \xC3 is marked.
    const Case cases[] = {
        {"plain ASCII", "abc 123", "abc 123"},
        {"tab and line ends", "a\tb\r\nc", "a\tb\r\nc"},
        {"other controls and DEL", std::string("a\x01\x1F\x7F", 4), "a" + kDot + kDot + kDot},
        {"NUL", std::string("a\0b", 3), "a" + kDot + "b"},
        {"euro sign", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"four-byte sequence", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"overlong NUL", "\xC0\x80", kDot + kDot},
        {"surrogate", "\xED\xA0\x80", kDot + kDot + kDot},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kDot + kDot + kDot + kDot},
        {"stray continuation", "\x80" "a", kDot + "a"},
        {"lead byte F8", "\xF8" "a", kDot + "a"},
        {"sequence cut by the end", "a\xE2\x82", "a" + kDot + kDot},
        {"bad continuation read afresh", "\xC3" "A", kDot + "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitized(c.in), c.out) << c.what;
}

TEST(SanitizeForDisplay, NeverSplitsAPieceAtTheEnd)
{
    // "ab" plus the three euro bytes fill all 5 bytes and leave no room for the terminator, so the
    // euro sign is dropped whole.
    EXPECT_EQ(sanitized("ab\xE2\x82\xAC", 5), "ab");                  // the euro sign needs 3 more bytes
    EXPECT_EQ(sanitized("ab\xE2\x82\xAC", 6), "ab\xE2\x82\xAC");
    // "a" plus a two-byte dot would fill all 3 bytes, so the dot is left out.
    EXPECT_EQ(sanitized(std::string("a\x01", 2), 3), "a");            // the dot needs 2
    EXPECT_EQ(sanitized("abc", 1), "");
    char untouched = 'x';
    // With a size of 0 not even the terminator is written.
    EXPECT_EQ(sanitizeUtf8ForDisplay("abc", 3, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(sanitizeUtf8ForDisplay("abc", 3, nullptr, 10), 0u);
    char empty[4] = "xyz";
    EXPECT_EQ(sanitizeUtf8ForDisplay("abc", 0, empty, 4), 0u);
    EXPECT_STREQ(empty, "");
}

// An address range of the size with only its first page usable: a text of
// gigabytes whose start alone is ever read or written.
class SparseRange
{
public:
    // Only the address range is reserved. The first page is committed, and a failure there
    // releases the whole range and leaves get() null.
    explicit SparseRange(size_t size)
        : m_base(static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)))
    {
        if (m_base != nullptr && VirtualAlloc(m_base, kPage, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
            VirtualFree(m_base, 0, MEM_RELEASE);
            m_base = nullptr;
        }
    }
    ~SparseRange()
    {
        if (m_base != nullptr)
            VirtualFree(m_base, 0, MEM_RELEASE);
    }
    SparseRange(const SparseRange&) = delete;
    SparseRange& operator=(const SparseRange&) = delete;

    // Only this many bytes at the start can be read or written.
    static constexpr size_t kPage = 4096;
    char* get() const { return m_base; }

private:
    char* m_base;
};

TEST(SanitizeForDisplay, SourcesAndDestinationsBeyond31BitsAreUsed)
{
    // The room for the shown form of a gibibyte (2n + 1) no longer fits in
    // 31 bits, nor does a source of two gibibytes.
    constexpr size_t kBeyond = (size_t{1} << 31) + 16;
    SparseRange source(kBeyond);
    ASSERT_NE(source.get(), nullptr);
    std::fill(source.get(), source.get() + SparseRange::kPage, 'a');
    char out[8] = "xxxxxxx";
    // The 8-byte buffer holds 7 characters and the terminator, so only the start of the source is
    // read.
    EXPECT_EQ(sanitizeUtf8ForDisplay(source.get(), kBeyond, out, sizeof(out)), 7u) << "stops where out is full";
    EXPECT_STREQ(out, "aaaaaaa");

    SparseRange destination(kBeyond);
    ASSERT_NE(destination.get(), nullptr);
    // The control byte becomes the two-byte dot, giving 4 bytes in all.
    EXPECT_EQ(sanitizeUtf8ForDisplay("a\x01" "b", 3, destination.get(), kBeyond), 4u);
    EXPECT_STREQ(destination.get(), "a" "\xC2\xB7" "b");
}

TEST(LooksBinary, CountsControlsAndNuls)
{
    // Controls are set at every ninth byte, 0, 9, 18 and on, so even 11 of them stay inside the
    // 100 bytes.
    auto withControls = [](int controls) {
        std::string bytes(100, 'a');
        for (int i = 0; i < controls; ++i)
            bytes[static_cast<size_t>(i * 9)] = '\x01';
        return bytes;
    };
    auto probe = [](const std::string& bytes) {
        return looksBinary(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    // 10 controls in 100 bytes are not enough to count as binary, but 11 are. Tabs, CRs and LFs
    // are never counted, however many.
    EXPECT_FALSE(probe(withControls(10)));
    EXPECT_TRUE(probe(withControls(11)));
    EXPECT_FALSE(probe(std::string(100, '\n') + std::string(50, '\t') + std::string(50, '\r')));
    std::string nulLate(300, 'a');
    nulLate[255] = '\0';
    // A NUL at index 255 is still examined, but one at 256 is past the first 256 bytes, which are
    // all that is looked at.
    EXPECT_TRUE(probe(nulLate));
    nulLate[255] = 'a';
    nulLate[256] = '\0';  // past the bytes examined
    EXPECT_FALSE(probe(nulLate));
    EXPECT_FALSE(looksBinary(nullptr, 10));
    EXPECT_FALSE(probe(""));
}

TEST(LooksBinary, ContentOfGibibytesIsProbedAtItsStart)
{
    // Sizes that do not fit in 31 or 32 bits, each with a NUL at its start.
    for (const size_t size : {(size_t{1} << 31) + 16, (size_t{1} << 32) + 1}) {
        SparseRange content(size);
        ASSERT_NE(content.get(), nullptr);
        std::fill(content.get(), content.get() + SparseRange::kPage, 'a');
        content.get()[0] = '\0';
        EXPECT_TRUE(looksBinary(reinterpret_cast<const unsigned char*>(content.get()), size)) << size;
    }
}

TEST(CountTextLines, LineBreaksOfEveryKind)
{
    struct Case { const char* text; int lines; };
    // CRLF counts as one break and a lone CR as one. A break at the very end adds no empty line,
    // so "a\n" is 1 and "\n\n" is 2.
    const Case cases[] = {
        {"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\r\nb\r\n", 2}, {"a\rb\rc", 3},
        {"\n\n", 2}, {"a\n\r\nb", 3}, {"\r\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countTextLines(c.text), c.lines) << "\"" << c.text << "\"";
    EXPECT_EQ(countTextLines(nullptr), 0);
}

TEST(ClipUtf16Units, KeepsSurrogatePairsWhole)
{
    std::wstring text(9000, L'a');
    // Lengths are capped at 8192 units.
    EXPECT_EQ(clipUtf16Units(text.c_str(), 9000), 8192);
    EXPECT_EQ(clipUtf16Units(text.c_str(), 100), 100);
    text[8191] = wchar_t(0xD83D);
    text[8192] = wchar_t(0xDE00);
    // A pair at units 8191 and 8192 would be cut by the cap, so the clip stops at 8191 and leaves
    // the whole pair out.
    EXPECT_EQ(clipUtf16Units(text.c_str(), 9000), 8191);
    // When the length is within the cap nothing is cut, even though a high surrogate now ends the
    // text.
    EXPECT_EQ(clipUtf16Units(text.c_str(), 8192), 8192);  // nothing is cut
    EXPECT_EQ(clipUtf16Units(nullptr, 5), 0);
    EXPECT_EQ(clipUtf16Units(text.c_str(), 0), 0);
}

} // namespace
