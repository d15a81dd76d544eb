/*
 * Lays out one hex dump line in fixed columns and maps between byte indices and columns in that
 * layout. hexByteColumn is the single source for hex column positions: formatHexDumpLine writes
 * through it and hexColumnToByte searches it, so the functions stay in step.
 */
#include "wnd/view/HexDump.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHexDumpSplit = 8;          // the extra blank comes after this many bytes
constexpr int kHexDumpFirstByteColumn = 10;
constexpr int kHexDumpBarColumn = 60;
constexpr int kHexDumpFirstCharColumn = 61;

int clampHexByteIndex(int i)
{
    return std::clamp(i, 0, kHexDumpBytesPerLine - 1);
}

} // namespace

char hexDigitUpper(int v)
{
    const int digit = v & 15;
    return static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
}

int hexByteColumn(int i)
{
    i = clampHexByteIndex(i);
    // Bytes 0..7 start at 10, 13, ..., 31. From byte 8 on there is one extra blank, so byte 8 is
    // at 35 and byte 15 at 56.
    return kHexDumpFirstByteColumn + 3 * i + (i < kHexDumpSplit ? 0 : 1);
}

int hexAsciiColumn(int i)
{
    return kHexDumpFirstCharColumn + clampHexByteIndex(i);
}

int hexColumnToByte(int column)
{
    if (column >= kHexDumpFirstCharColumn)
        return clampHexByteIndex(column - kHexDumpFirstCharColumn);
    for (int i = 0; i < kHexDumpBytesPerLine; ++i) {
        // Each byte owns its two digits and the blank after them. Column 12 is byte 0, 34 (the
        // middle gap) is byte 8, and 59 or 60 fall through to byte 15.
        if (column <= hexByteColumn(i) + 2)
            return i;
    }
    return kHexDumpBytesPerLine - 1;
}

int formatHexDumpLine(const unsigned char* bytes, int count, unsigned offset, char* buffer, int size)
{
    if (buffer == nullptr)
        return 0;
    if (size < kHexDumpLineBuffer) {
        if (size >= 1)
            buffer[0] = '\0';
        return 0;
    }
    count = bytes != nullptr ? std::clamp(count, 0, kHexDumpBytesPerLine) : 0;
    std::memset(buffer, ' ', kHexDumpBarColumn);
    for (int i = 0; i < 8; ++i)
        buffer[i] = hexDigitUpper(static_cast<int>(offset >> (28 - 4 * i)));
    for (int i = 0; i < count; ++i) {
        buffer[hexByteColumn(i)] = hexDigitUpper(bytes[i] >> 4);
        buffer[hexByteColumn(i) + 1] = hexDigitUpper(bytes[i]);
    }
    buffer[kHexDumpBarColumn] = '|';
    for (int i = 0; i < count; ++i)
        buffer[kHexDumpFirstCharColumn + i] = bytes[i] >= 32 && bytes[i] <= 126 ? static_cast<char>(bytes[i]) : '.';
    // With 16 bytes the terminator lands at 78, inside the 90-byte minimum.
    buffer[kHexDumpFirstCharColumn + count] = '|';
    buffer[kHexDumpFirstCharColumn + count + 1] = '\0';
    return kHexDumpFirstCharColumn + count + 1;
}
