#include "support/Bench.h"

#include "base/ScopedHandles.h"
#include "wnd/view/PreviewText.h"

#include <windows.h>

#include <cstring>
#include <string>

// Measuring the preview of a huge text. 10 MB of lines against 10 KB of
// lines: the preview measures only the lines it shows, so the ratio stays
// near 1. 10 MB in one line against one pass over its bytes looking for a
// line break (which finding the next line needs anyway): only the width it
// shows is measured, so the ratio stays small.

namespace {

constexpr int kPreviewRuns = 10;
constexpr size_t kHugeText = 10 * 1024 * 1024;
constexpr size_t kSmallText = 10 * 1024;
constexpr int kWidest = 960;
constexpr int kLimit = 768;

std::string linesOf(size_t size)
{
    std::string text;
    text.reserve(size + 64);
    while (text.size() < size)
        text += "a line of the copied text\n";
    return text;
}

double measureMs(HDC dc, const std::string& text)
{
    return millisecondsOf([&] { measurePreviewLines(dc, text.c_str(), true, kLimit, kWidest); });
}

}

int main()
{
    HDC screen = GetDC(nullptr);
    ScopedGdiObject<HFONT> font(createPreviewFont(screen, false, false, false, 8));
    ScopedSelectObject selection(screen, font.get());
    const std::string small = linesOf(kSmallText);
    const std::string oneLine(kHugeText, 'x');
    const std::string manyLines = linesOf(kHugeText);

    volatile const void* found = nullptr;
    const BenchMedians wide = medianMillisecondsInTurns(
        kPreviewRuns, [&] { return measureMs(screen, oneLine); },
        [&] { return millisecondsOf([&] { found = std::memchr(oneLine.data(), '\n', oneLine.size()); }); });
    printFigure({"preview of a 10 MB line", "10 MB in one line", wide.subjectMs, "one scan for a break",
                 wide.baselineMs, 3.0});
    const BenchMedians tall = medianMillisecondsInTurns(
        kPreviewRuns, [&] { return measureMs(screen, manyLines); }, [&] { return measureMs(screen, small); });
    printFigure({"preview of 10 MB of lines", "10 MB of lines", tall.subjectMs, "10 KB of lines", tall.baselineMs,
                 3.0});
    selection.reset();
    ReleaseDC(nullptr, screen);
    return 0;
}
