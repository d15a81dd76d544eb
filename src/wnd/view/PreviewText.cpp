/*
 * Supplies the preview's fonts and metrics, splits UTF-8 text into the lines it shows and measures
 * them in a device context. PreviewLineReader walks the text one line at a time, expanding tabs
 * and adding optional marks, and the split and measuring functions all drive it. Measuring decodes
 * each line through Utf16Pieces into chunks of at most 8192 units and sums GDI extents chunk by
 * chunk. It stops once a width limit is passed, so huge lines cost little. Font height and fixed
 * character width are read once from the screen DC and cached in function statics.
 */
#include "wnd/view/PreviewText.h"

#include "base/ScopedHandles.h"
#include "base/Utf8Sequence.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kMeasureChunkUnits = 8192;
constexpr int kPreviewBasePoints = 8;
constexpr char kMarkBlank[] = "\xC2\xB7";      // U+00B7 middle dot
constexpr char kMarkTab[] = "\xE2\x86\x92";    // U+2192 rightwards arrow
constexpr char kMarkBreak[] = "\xC2\xB6";      // U+00B6 pilcrow

// Decodes UTF-8 into UTF-16 a piece at a time. A malformed byte becomes the
// replacement unit given.
class Utf16Pieces
{
public:
    // Holds only a read position into the caller's text, which must outlive it; done() is also
    // true for a null text.
    Utf16Pieces(const char* text, wchar_t replacement) : m_pos(text), m_replacement(replacement) {}

    bool done() const { return m_pos == nullptr || *m_pos == '\0'; }
    const char* position() const { return m_pos; }

    // Appends up to limit units (fewer rather than half a surrogate pair).
    void take(std::wstring& out, int limit)
    {
        int taken = 0;
        while (!done() && taken < limit) {
            // A length of 0 marks a malformed byte: it yields one replacement unit, and decoding
            // resumes at the next byte.
            const int length = utf8SequenceLength(m_pos);
            if (length == 0) {
                out.push_back(m_replacement);
                ++m_pos;
                ++taken;
                continue;
            }
            const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pos);
            unsigned long code = 0;
            switch (length) {
            case 1:
                code = p[0];
                break;
            case 2:
                code = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
                break;
            case 3:
                code = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
                break;
            default:
                code = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
                break;
            }
            // Example: U+1F600 less 0x10000 is 0xF600, which gives D83D then DE00. A pair that
            // would pass limit is left for the next call, with the position unchanged.
            if (code >= 0x10000) {
                if (taken + 2 > limit)
                    return;
                code -= 0x10000;
                out.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
                taken += 2;
            } else {
                out.push_back(static_cast<wchar_t>(code));
                ++taken;
            }
            m_pos += length;
        }
    }

private:
    const char* m_pos;
    wchar_t m_replacement;
};

SIZE chunkExtent(HDC dc, const std::wstring& chunk)
{
    SIZE size = {0, 0};
    if (!chunk.empty())
        GetTextExtentPoint32W(dc, chunk.data(), static_cast<int>(chunk.size()), &size);
    return size;
}

int cachedFontMetric(bool fixedPitch, bool averageWidth, int fallback)
{
    // Returns the fallback when the screen DC, the font or the metrics cannot be had, so callers
    // always get a positive value.
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return fallback;
    int value = 0;
    ScopedGdiObject<HFONT> font(createPreviewFont(screen, false, fixedPitch, false, kPreviewBasePoints));
    if (font) {
        ScopedSelectObject selection(screen, font.get());
        TEXTMETRICW metrics = {};
        if (GetTextMetricsW(screen, &metrics))
            value = averageWidth ? metrics.tmAveCharWidth : metrics.tmHeight;
    }
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : fallback;
}

}

PreviewMetrics previewMetrics(bool spacious)
{
    // Fields in declaration order: marginX, marginY, bodyPoints, titlePoints.
    return spacious ? PreviewMetrics{14, 12, 9, 8} : PreviewMetrics{6, 4, 8, 7};
}

HFONT createPreviewFont(HDC dc, bool bold, bool fixedPitch, bool italic, int points)
{
    LOGFONTA font = {};
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // A negative height asks for character height. 8 points at 96 dpi is MulDiv(8, 96, 72) = 11,
    // so the height is -11. A null DC or a non-positive dpi uses 96.
    font.lfHeight = -MulDiv(points, dpi > 0 ? dpi : 96, 72);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = italic ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = fixedPitch ? (FIXED_PITCH | FF_MODERN) : 0;
    strcpy(font.lfFaceName, fixedPitch ? "Consolas" : "Segoe UI");
    return CreateFontIndirectA(&font);
}

int previewFontHeight(bool fixedPitch)
{
    static int heights[2] = {0, 0};
    int& height = heights[fixedPitch ? 1 : 0];
    // 0 means not yet read. cachedFontMetric never returns 0, so each pitch is read at most once.
    if (height == 0)
        height = cachedFontMetric(fixedPitch, false, 12);
    return height;
}

int previewFixedCharWidth()
{
    static int width = 0;
    if (width == 0)
        width = cachedFontMetric(true, true, 7);
    return width;
}

PreviewLineReader::PreviewLineReader(const char* text, bool marks, size_t maxLineBytes)
    : m_pos(text), m_marks(marks), m_maxLineBytes(maxLineBytes)
{
}

bool PreviewLineReader::next(String& line)
{
    if (m_pos == nullptr || *m_pos == '\0') {
        line = "";
        return false;
    }
    const char* start = m_pos;
    const char* end = start;
    while (*end != '\0' && *end != '\r' && *end != '\n')
        ++end;
    // broken is true when the line ended at CR or LF, and CR LF is consumed as one break. After a
    // final break m_pos sits on the terminator, so the next call returns false and no empty line
    // appears.
    const bool broken = *end != '\0';
    if (*end == '\r' && end[1] == '\n')
        m_pos = end + 2;
    else
        m_pos = broken ? end + 1 : end;

    // A line beyond the cap is cut at a character boundary: nobody shows
    // that much of one line.
    const char* stopAt = end;
    const bool cut = m_maxLineBytes > 0 && static_cast<size_t>(end - start) > m_maxLineBytes;
    if (cut) {
        stopAt = start + m_maxLineBytes;
        // Backs off over continuation bytes (10xxxxxx) so that no sequence is split. A cap of 4 on
        // "abc" followed by a three-byte character stops at 3 and gives "abc".
        while (stopAt > start && (static_cast<unsigned char>(*stopAt) & 0xC0) == 0x80)
            --stopAt;
    }
    std::string text;
    text.reserve(static_cast<size_t>(stopAt - start) + 4);
    for (const char* p = start; p < stopAt; ++p) {
        if (*p == '\t')
            text += m_marks ? kMarkTab : "    ";
        else if (*p == ' ' && m_marks)
            text += kMarkBlank;
        else
            text += *p;
    }
    // A cut line gets no break mark, because its real end is not shown.
    if (broken && m_marks && !cut)
        text += kMarkBreak;
    line.setN(text.data(), text.size());
    return true;
}

void splitLinesMarked(const char* text, std::vector<String>& lines, bool marks)
{
    PreviewLineReader reader(text, marks);
    String line;
    while (reader.next(line))
        lines.push_back(line);
}

void splitPreviewLines(const char* text, std::vector<String>& lines)
{
    splitLinesMarked(text, lines, false);
}

int longestLineLength(const char* text)
{
    PreviewLineReader reader(text, false);
    String line;
    int longest = 0;
    while (reader.next(line)) {
        std::wstring wide;
        // Counts UTF-16 units after tab expansion; each malformed byte counts as one unit.
        Utf16Pieces pieces(line.getValueSafe(), L'W');
        pieces.take(wide, 0x7FFFFFFF);
        longest = std::max(longest, static_cast<int>(wide.size()));
    }
    return longest;
}

SIZE measureTextLine(HDC dc, const char* line, int widthLimit)
{
    SIZE total = {0, 0};
    if (line == nullptr || *line == '\0') {
        // An empty line still takes one blank's height so that it keeps its row.
        const SIZE blank = chunkExtent(dc, L" ");
        total.cy = blank.cy;
        return total;
    }
    Utf16Pieces pieces(line, L'W');
    std::wstring chunk;
    while (!pieces.done()) {
        chunk.clear();
        pieces.take(chunk, kMeasureChunkUnits);
        if (chunk.empty())
            break;
        const SIZE size = chunkExtent(dc, chunk);
        total.cx += size.cx;
        total.cy = std::max(total.cy, size.cy);
        // The check follows each chunk, so the total can pass widthLimit by up to one chunk's
        // width.
        if (widthLimit > 0 && total.cx > widthLimit)
            break;
    }
    return total;
}

std::wstring previewLineForWidth(HDC dc, const char* line, int width, int* bytes)
{
    std::wstring text;
    Utf16Pieces pieces(line, 0xFFFD);
    int measured = 0;
    while (!pieces.done()) {
        const size_t before = text.size();
        pieces.take(text, kMeasureChunkUnits);
        if (text.size() == before)
            break;
        if (width > 0) {
            // Only the newly taken piece is measured, and the running sum decides when to stop.
            // The returned text can reach past width by up to one chunk.
            measured += chunkExtent(dc, text.substr(before)).cx;
            if (measured > width)
                break;
        }
    }
    if (bytes != nullptr)
        *bytes = line != nullptr ? static_cast<int>(pieces.position() - line) : 0;
    return text;
}

PreviewTextBlock measurePreviewLines(HDC dc, const char* text, bool marks, int heightLimit, int widthLimit)
{
    PreviewTextBlock block;
    // Each line is capped at kPreviewLineBytes, so a huge single line is never copied in full.
    PreviewLineReader reader(text, marks, kPreviewLineBytes);
    String line;
    for (int index = 0; reader.next(line); ++index) {
        const SIZE size = measureTextLine(dc, line.getValue(), widthLimit);
        if (block.height + size.cy >= heightLimit) {
            block.continuedIndex = index - 1;
            return block;
        }
        block.height += size.cy;
        block.width = std::max(block.width, static_cast<int>(size.cx));
    }
    return block;
}
