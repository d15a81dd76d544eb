/*
 * Checks formatHexDumpLine and the column helpers behind it. A line is an eight-digit upper-case
 * offset, two blanks, up to 16 bytes as hex pairs with an extra blank after the eighth, and then
 * the printable bytes between bars. The opening bar always sits at column 60, so a short line is
 * padded with blanks up to it.
 */
#include "wnd/view/HexDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Formats one line into a buffer of kHexDumpLineBuffer bytes and checks that the returned length
// equals the string's length, so callers can use the result instead of calling strlen.
std::string hexLine(const std::string& bytes, unsigned offset)
{
    char buffer[kHexDumpLineBuffer];
    const int length = formatHexDumpLine(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                         offset, buffer, sizeof(buffer));
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

TEST(HexDump, ShortLineLeavesMissingBytesBlank)
{
    const std::string line = hexLine("abc", 16);
    EXPECT_EQ(line, "00000010  61 62 63" + std::string(42, ' ') + "|abc|");
    // 8 offset digits, 2 blanks, 3 pairs with their blanks and 42 more blanks reach column 60;
    // "|abc|" then makes 65.
    EXPECT_EQ(line.size(), 65u);
    EXPECT_EQ(line[60], '|');
    EXPECT_EQ(line[64], '|');
}

TEST(HexDump, FullLineHasTheExtraBlankAndShowsUnprintableAsDots)
{
    std::string bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<char>(i == 0 ? 0x00 : i == 1 ? 0x7F : i == 2 ? 0xFF : 'A' + i));
    const std::string line = hexLine(bytes, 0xDEADBEEF);
    EXPECT_EQ(line, "DEADBEEF  00 7F FF 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  |...DEFGHIJKLMNOP|");
    // 10 + 16 × 3 + the extra blank = 59, then the bar at 60, 16 characters and the closing bar
    // give 78.
    EXPECT_EQ(line.size(), 78u);
    EXPECT_EQ(hexLine(bytes + "extra", 0), hexLine(bytes, 0));  // at most 16 bytes a line
}

TEST(HexDump, SmallOrMissingBufferGivesNothing)
{
    char buffer[89];
    std::memset(buffer, 'x', sizeof(buffer));
    const unsigned char bytes[3] = {1, 2, 3};
    // 89 bytes is still too small, so the call answers 0 and leaves an empty string.
    EXPECT_EQ(formatHexDumpLine(bytes, 3, 0, buffer, 89), 0);
    EXPECT_EQ(buffer[0], '\0');
    buffer[0] = 'x';
    // With a size of 0, not even the terminator is written.
    EXPECT_EQ(formatHexDumpLine(bytes, 3, 0, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(formatHexDumpLine(bytes, 3, 0, nullptr, 100), 0);
    char enough[kHexDumpLineBuffer];
    // 62 is the 60 padded columns plus the two bars.
    EXPECT_EQ(formatHexDumpLine(nullptr, 3, 0, enough, sizeof(enough)), 62);  // no bytes: an empty line
}

TEST(HexDump, ColumnArithmetic)
{
    EXPECT_EQ(hexDigitUpper(0), '0');
    EXPECT_EQ(hexDigitUpper(9), '9');
    EXPECT_EQ(hexDigitUpper(10), 'A');
    EXPECT_EQ(hexDigitUpper(0x3F), 'F');

    struct Column { int byte, hex, ascii; };
    // Byte indices outside 0..15 clamp to 0 or 15. Byte i's hex pair starts at 10 + 3i, plus one
    // from byte 8 on, and its character sits at 61 + i.
    const Column columns[] = {{-3, 10, 61}, {0, 10, 61}, {7, 31, 68}, {8, 35, 69}, {15, 56, 76}, {40, 56, 76}};
    for (const Column& c : columns) {
        EXPECT_EQ(hexByteColumn(c.byte), c.hex) << c.byte;
        EXPECT_EQ(hexAsciiColumn(c.byte), c.ascii) << c.byte;
    }

    struct ToByte { int column, byte; };
    const ToByte toBytes[] = {
        {0, 0}, {12, 0}, {13, 1}, {33, 7},
        {34, 8},   // the extra blank belongs to the byte after it
        {37, 8}, {58, 15}, {59, 15}, {60, 15},
        {61, 0}, {65, 4}, {76, 15}, {90, 15},
    };
    for (const ToByte& c : toBytes)
        EXPECT_EQ(hexColumnToByte(c.column), c.byte) << "column " << c.column;
}

} // namespace
