#pragma once

// One line of a hex dump, in fixed single-byte columns:
//   0-7      the line's byte offset, 8 upper-case hex digits
//   8-9      two blanks
//   10 + 3i  byte i (i < 8) as two hex digits and a blank; one extra blank at 34
//   11 + 3i  byte i (i >= 8) likewise
//   59       a blank, 60 a vertical bar
//   61 + i   byte i as itself when printable ASCII, else "."
//   61 + n   a vertical bar, then the terminator
// A line of n bytes is 62 + n characters long.

constexpr int kHexDumpBytesPerLine = 16;
// The smallest buffer formatHexDumpLine writes a line into.
constexpr int kHexDumpLineBuffer = 90;

// "0".."9" for v & 15 below 10, else "A".."F".
char hexDigitUpper(int v);

// The column of byte i's first hex digit (i clamped to 0..15).
int hexByteColumn(int i);
// The column of byte i's character (i clamped to 0..15).
int hexAsciiColumn(int i);
// The byte shown at a column: in the hex part the first byte whose digits or
// following blank reach the column (15 past the last); in the character part
// the byte under it (clamped to 0..15).
int hexColumnToByte(int column);

// Writes the line of up to 16 bytes at that offset and returns its length.
// With a size below kHexDumpLineBuffer only an empty text is written (when
// there is room for it) and 0 returned; a null buffer gives 0.
int formatHexDumpLine(const unsigned char* bytes, int count, unsigned offset, char* buffer, int size);
