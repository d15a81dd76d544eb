#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <cstddef>

#include <string>
#include <vector>

// The text side of an entry preview: its fonts and margins, splitting a text
// into the lines it shows (with optional whitespace marks), and measuring
// lines and blocks. The preview window beside the history menu and the
// Search & Manage window's details view both use these. UI thread only.

// Margins (pixels) and font sizes (points) of a preview body; not scaled by
// dpi. The spacious set goes with the roomier Windows 11 menus.
struct PreviewMetrics
{
    int marginX;
    int marginY;
    int bodyPoints;
    int titlePoints;
};
PreviewMetrics previewMetrics(bool spacious);

// "Consolas" for fixed pitch, else "Segoe UI", at points for the DC's
// LOGPIXELSY; null when it cannot be created. The caller owns the font.
HFONT createPreviewFont(HDC dc, bool bold, bool fixedPitch, bool italic, int points);
// tmHeight of the 8-point preview font on the screen, cached per pitch; 12
// when not positive.
int previewFontHeight(bool fixedPitch);
// tmAveCharWidth of the 8-point "Consolas", cached; 7 when not positive.
int previewFixedCharWidth();
// The left text margin of the details view.
inline int previewTextMargin()
{
    return 6;
}

// Reads a UTF-8 text line by line, as the preview shows it: lines end at
// LF, CR or CR LF; a text ending with a break gives no empty last line.
// With marks a blank shows as U+00B7, a tab as U+2192 and a line that ended
// with a break gets U+00B6; without them a tab becomes four blanks. Lines are
// produced one at a time, so a caller that stops early never touches the
// rest of a huge text; with maxLineBytes above 0 a longer line is cut there
// (at a character boundary), for callers that show no more of a line.
class PreviewLineReader
{
public:
    PreviewLineReader(const char* text, bool marks, size_t maxLineBytes = 0);
    // The next line; false when the text is used up.
    bool next(String& line);

private:
    const char* m_pos;
    bool m_marks;
    size_t m_maxLineBytes;
};

// The most of one line the preview reads: far more than the widest preview
// shows, so cutting there changes nothing on screen.
inline constexpr size_t kPreviewLineBytes = 256 * 1024;

// Every line of the text appended to lines.
void splitLinesMarked(const char* text, std::vector<String>& lines, bool marks);
void splitPreviewLines(const char* text, std::vector<String>& lines);
// The largest UTF-16 length of the lines of splitPreviewLines.
int longestLineLength(const char* text);

// A line's size in the DC's font: widths summed over chunks of at most 8192
// UTF-16 units that never split a surrogate pair, height the tallest chunk;
// an empty line is one blank high and 0 wide. Measuring stops after the
// chunk that makes the line wider than widthLimit (no limit when below 1),
// so a line of megabytes costs no more than the room it is shown in.
// Bytes that are not UTF-8 measure as "W".
SIZE measureTextLine(HDC dc, const char* line, int widthLimit);

// The UTF-16 form of the start of a line that is enough to fill width
// pixels in the DC's font (all of it when it is narrower, or width is
// below 1), for drawing with an end ellipsis; bytes, when given, receives
// the UTF-8 length of that start. Bytes that are not UTF-8 show as U+FFFD.
std::wstring previewLineForWidth(HDC dc, const char* line, int width, int* bytes = nullptr);

// What a text preview shows: the lines that fit a height limit.
struct PreviewTextBlock
{
    int width = 0;
    int height = 0;
    // The line "continued..." replaces; -1 when every line fits.
    int continuedIndex = -1;
};
// Measures lines of the text with the DC's font until the running height
// plus the next line's reaches heightLimit: that line's predecessor becomes
// the "continued..." line. Widths stop counting at widthLimit.
PreviewTextBlock measurePreviewLines(HDC dc, const char* text, bool marks, int heightLimit, int widthLimit);

// The text that replaces the last line that fits.
inline constexpr char kPreviewContinued[] = "continued...";
