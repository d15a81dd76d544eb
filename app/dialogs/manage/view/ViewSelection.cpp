/*
 * Turns the view pane's bytes into display lines, maps pane pixels to line and column positions in
 * the Text and Hex views, widens a click to a word, and builds the text a copy of a selection puts
 * out. The lines from prepareViewLines are what hitTestTextView, selectWordIn and selectedViewText
 * index, while the hex functions work only from the byte count and the dump's column layout.
 * Positions come back clamped to existing lines and columns so later calls can index with them.
 * Running out of memory gives empty results rather than partial ones.
 */
#include "dialogs/manage/view/ViewSelection.h"

#include "base/string/EncodedStr.h"
#include "wnd/view/DisplayText.h"
#include "wnd/view/HexDump.h"
#include "wnd/view/PreviewText.h"

#include <windows.h>

#include <algorithm>
#include <new>

namespace {

// The first column of the hex dump's character part.
constexpr int kHexAsciiStart = 61;

// The classes a double-click run may span; selectWordIn extends a run only over characters of one
// class.
enum CharClass
{
    kWordChar = 0,
    kBlankChar = 1,
    kOtherChar = 2,
};

// Classifies through GetStringTypeW's CT_CTYPE1 bits; the underscore counts as a word character,
// and a failed call leaves type 0, so the character falls to kOtherChar.
int charClass(wchar_t c)
{
    WORD type = 0;
    GetStringTypeW(CT_CTYPE1, &c, 1, &type);
    if ((type & (C1_ALPHA | C1_DIGIT)) != 0 || c == L'_')
        return kWordChar;
    if ((type & C1_SPACE) != 0)
        return kBlankChar;
    return kOtherChar;
}

// Converts in two passes, first asking for the byte count and then filling a string of exactly
// that size; a size of 0 or less gives an empty string.
std::string toUtf8(const wchar_t* units, int count)
{
    if (count <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, units, count, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, units, count, out.data(), size, nullptr, nullptr);
    return out;
}

}

std::vector<std::wstring> prepareViewLines(const unsigned char* bytes, int64_t n)
{
    // A negative n is treated as zero bytes.
    const String shown = sanitizedForDisplay(bytes, static_cast<size_t>(std::max<int64_t>(n, 0)));
    // The lines of a text of gigabytes take gigabytes more. Without that
    // memory the view has no lines rather than some of them.
    try {
        std::vector<String> split;
        splitPreviewLines(shown.getValueSafe(), split);
        std::vector<std::wstring> lines;
        lines.reserve(split.size());
        for (const String& line : split) {
            const EncodedStr wide(line.getValueSafe());
            // Each split line adds exactly one entry, so line indices here match the lines
            // splitPreviewLines produced.
            lines.emplace_back(wide.wideOrDefault(L""));
        }
        return lines;
    } catch (const std::bad_alloc&) {
        return std::vector<std::wstring>();
    }
}

ViewPosition hitTestTextView(const std::vector<std::wstring>& lines, int x, int y, int lineHeight, int charWidth,
                             int firstLine, int firstColumn)
{
    // Metrics below 1 are raised to 1 so the divisions below cannot divide by zero.
    lineHeight = std::max(lineHeight, 1);
    charWidth = std::max(charWidth, 1);
    ViewPosition at;
    if (lines.empty())
        return at;
    // Example: y 40, lineHeight 12, firstLine 10 gives (40 - 4) / 12 + 10 = 13, then clamped into
    // 0..size-1; division truncates toward zero, so a y just above the top still lands on the
    // first visible row.
    at.line = std::clamp((y - kViewTextTop) / lineHeight + firstLine, 0, static_cast<int>(lines.size()) - 1);
    const std::wstring& line = lines[at.line];
    // The column may equal the line's length, which is the position after its last character.
    at.column = std::clamp((x - kViewTextLeft) / charWidth + firstColumn, 0, static_cast<int>(line.size()));
    // A column between a high and a low surrogate is moved to whichever edge of the pair is
    // nearer. Example: charWidth 8, firstColumn 0, column 5 gives pairLeft 6 + 40 = 46; x 47 moves
    // it to 6, x 46 moves it to 4.
    if (at.column > 0 && at.column < static_cast<int>(line.size()) && IS_HIGH_SURROGATE(line[at.column - 1]) &&
        IS_LOW_SURROGATE(line[at.column])) {
        const int pairLeft = kViewTextLeft + (at.column - firstColumn) * charWidth;
        at.column += x > pairLeft ? 1 : -1;
    }
    return at;
}

ViewPosition hitTestHexView(int64_t n, int x, int y, int lineHeight, int charWidth, int firstLine)
{
    lineHeight = std::max(lineHeight, 1);
    charWidth = std::max(charWidth, 1);
    ViewPosition at;
    // Ceiling division, so a partly filled last row still counts as a row; with n 0 there are no
    // rows and line stays 0.
    const int64_t rows = (std::max<int64_t>(n, 0) + kHexDumpBytesPerLine - 1) / kHexDumpBytesPerLine;
    if (rows > 0)
        at.line = static_cast<int>(std::clamp<int64_t>((y - kHexDumpTop) / lineHeight + firstLine, 0, rows - 1));
    // The dump column under x; points left of the dump clamp to column 0.
    const int c = std::max((x - kHexDumpLeft) / charWidth, 0);
    const int b = hexColumnToByte(c);
    // Columns from kHexAsciiStart on are the character part, one cell per byte; before it each
    // byte is a two-digit cell.
    const bool hexPart = c < kHexAsciiStart;
    const int cellStart = hexPart ? hexByteColumn(b) : hexAsciiColumn(b);
    const int cellWidth = hexPart ? 2 : 1;
    // A point at or past the middle of the byte's cell falls after the byte. Example: cell start
    // 10, width 2, charWidth 8 puts the middle at pixel 80 + 8 + 3 = 91, so x 91 gives b + 1.
    int column = x >= cellStart * charWidth + cellWidth * charWidth / 2 + kHexDumpLeft ? b + 1 : b;
    // Bytes remaining from the start of this row; the column is clamped to them so a partial last
    // row ends at its last byte, and the max with 0 keeps rows past the end at column 0.
    const int64_t left = n - static_cast<int64_t>(kHexDumpBytesPerLine) * at.line;
    column = std::clamp<int64_t>(column, 0, std::max<int64_t>(std::min<int64_t>(kHexDumpBytesPerLine, left), 0));
    at.column = column;
    return at;
}

bool selectWordIn(const std::wstring& line, int column, int* start, int* end)
{
    const int length = static_cast<int>(line.size());
    if (length == 0)
        return false;
    int pivot = std::clamp(column, 0, length - 1);
    // Only a column inside the line can be on a word; the end of the line never is.
    const bool atWord = column < length && charClass(line[pivot]) == kWordChar;
    // A column on a non-word character or at the end, right after a word, picks that word.
    // Example: "ab cd" with column 2 pivots to 1 and selects 0..2; column 5 selects 3..5.
    if (column > 0 && !atWord && charClass(line[std::min(column, length) - 1]) == kWordChar)
        pivot = std::min(column, length) - 1;
    const int cls = charClass(line[pivot]);
    // The run grows both ways while the class matches the pivot's; end is one past the last
    // character.
    int first = pivot;
    while (first > 0 && charClass(line[first - 1]) == cls)
        --first;
    int last = pivot + 1;
    while (last < length && charClass(line[last]) == cls)
        ++last;
    *start = first;
    *end = last;
    return true;
}

std::string selectedViewText(const std::vector<std::wstring>& lines, ViewPosition start, ViewPosition end)
{
    // A copy that finds no memory copies nothing.
    try {
        std::string out;
        // Lines past the vector end the loop; negative line numbers are skipped.
        for (int i = start.line; i <= end.line && i < static_cast<int>(lines.size()); ++i) {
            if (i < 0)
                continue;
            // CR LF goes before every line after start.line, so the result never ends in one.
            if (i > start.line)
                out += "\r\n";
            const std::wstring& line = lines[i];
            const int length = static_cast<int>(line.size());
            // Only the first and last selected lines are cut at their columns; lines between are
            // copied whole, and out-of-range columns clamp to the line.
            const int from = std::clamp(i == start.line ? start.column : 0, 0, length);
            const int to = std::clamp(i == end.line ? end.column : length, 0, length);
            if (to > from)
                out += toUtf8(line.data() + from, to - from);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

std::string selectedViewBytes(const unsigned char* bytes, int64_t n, ViewPosition start, ViewPosition end, bool asText)
{
    // Positions become flat byte offsets, row times bytes per line plus column; the end is
    // exclusive and capped at n.
    const int64_t first = static_cast<int64_t>(start.line) * kHexDumpBytesPerLine + start.column;
    const int64_t last = std::min(static_cast<int64_t>(end.line) * kHexDumpBytesPerLine + end.column, n);
    // A null buffer, a negative start or an empty or reversed range copies nothing.
    if (bytes == nullptr || first < 0 || last <= first)
        return std::string();
    // A copy that finds no memory copies nothing.
    try {
        // As text the bytes get the same display form as the Text view lines.
        if (asText)
            return std::string(sanitizedForDisplay(bytes + first, static_cast<size_t>(last - first)).getValueSafe());
        std::string out;
        // Three characters per byte: two hex digits and a separating blank, one fewer in the end.
        out.reserve(static_cast<size_t>(last - first) * 3);
        for (int64_t i = first; i < last; ++i) {
            if (i > first)
                out += ' ';
            // The high nibble's digit comes first, giving pairs as in "41 0A FF".
            out += hexDigitUpper(bytes[i] >> 4);
            out += hexDigitUpper(bytes[i]);
        }
        return out;
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}
