#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Selecting in the view pane's Text and Hex views, apart from the window so
// that it reads as tables. A position is a line and a column: in the Text
// view a line of the shown text and a UTF-16 column, in the Hex view a dump
// row and the byte column 0..16 before which it lies.

// Where the text and the hex dump start inside the pane.
inline constexpr int kViewTextLeft = 6;
inline constexpr int kViewTextTop = 4;
inline constexpr int kHexDumpLeft = 3;
inline constexpr int kHexDumpTop = 2;

struct ViewPosition
{
    int line = 0;
    int column = 0;

    bool operator==(const ViewPosition&) const = default;
};

// The text view's lines: the bytes as shown (control bytes as U+00B7, tabs
// as four blanks), in UTF-16; none when the memory for them cannot be had.
std::vector<std::wstring> prepareViewLines(const unsigned char* bytes, int64_t n);

// Where a point of the pane (client pixels) falls, with the scroll positions
// and the measured font metrics; a column within a surrogate pair moves to
// the pair's nearer edge.
ViewPosition hitTestTextView(const std::vector<std::wstring>& lines, int x, int y, int lineHeight, int charWidth,
                             int firstLine, int firstColumn);
ViewPosition hitTestHexView(int64_t n, int x, int y, int lineHeight, int charWidth, int firstLine);

// The run of word characters, blanks or other characters at the column; a
// column just after a word picks the word. False on an empty line.
bool selectWordIn(const std::wstring& line, int column, int* start, int* end);

// What a copy of the selection from start to end (start not after end)
// gives, in UTF-8: the text's lines joined by CR LF; the bytes as
// "41 0A FF", or as text when asText. Empty when the memory for it cannot
// be had.
std::string selectedViewText(const std::vector<std::wstring>& lines, ViewPosition start, ViewPosition end);
std::string selectedViewBytes(const unsigned char* bytes, int64_t n, ViewPosition start, ViewPosition end, bool asText);
