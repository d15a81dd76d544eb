/*
 * Makes a thumbnail of 32-bit pixels. thumbnailBoxSize picks the target size; a size equal to the
 * source is copied as is, and otherwise each target pixel is the per-byte mean of the block of
 * source pixels it covers. sourceSpan maps each target row or column to its source range, once per
 * column and once per target row, so no division happens per pixel.
 */
#include "entries/view/ResidentThumbnail.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The source range [first, last) that target pixel i of count covers.
void sourceSpan(int i, int count, int sourceCount, int* first, int* last)
{
    *first = static_cast<int>(static_cast<int64_t>(i) * sourceCount / count);
    *last = static_cast<int>(static_cast<int64_t>(i + 1) * sourceCount / count);
    // Keeps every span at least one pixel wide, so enlarging repeats pixels and the mean never
    // divides by zero. Example with sourceCount 3 and count 5: i=0 gives [0,0), widened to [0,1);
    // i=2 gives [1,1), widened to [1,2).
    if (*last <= *first)
        *last = *first + 1;
}

// Every target pixel is the mean of the source pixels it covers (all four
// bytes), so a reduction never drops rows or columns.
void averageInto(const uint32_t* source, int width, int height, uint32_t* target, int thumbWidth,
                 int thumbHeight)
{
    // Column spans are worked out once and reused for every target row.
    std::vector<int> columnFirst(static_cast<size_t>(thumbWidth));
    std::vector<int> columnLast(static_cast<size_t>(thumbWidth));
    for (int x = 0; x < thumbWidth; ++x)
        sourceSpan(x, thumbWidth, width, &columnFirst[static_cast<size_t>(x)], &columnLast[static_cast<size_t>(x)]);

    // Four running byte sums per target column, cleared at the start of each target row.
    std::vector<uint64_t> sums(static_cast<size_t>(thumbWidth) * 4);
    for (int y = 0; y < thumbHeight; ++y) {
        int rowFirst = 0;
        int rowLast = 0;
        sourceSpan(y, thumbHeight, height, &rowFirst, &rowLast);
        std::fill(sums.begin(), sums.end(), 0);
        for (int row = rowFirst; row < rowLast; ++row) {
            // Source rows are read as exactly width pixels apart, with no padding between rows.
            const uint32_t* line = source + static_cast<size_t>(row) * width;
            for (int x = 0; x < thumbWidth; ++x) {
                uint64_t* sum = &sums[static_cast<size_t>(x) * 4];
                for (int column = columnFirst[static_cast<size_t>(x)]; column < columnLast[static_cast<size_t>(x)];
                     ++column) {
                    const uint32_t pixel = line[column];
                    sum[0] += pixel & 0xFF;
                    sum[1] += (pixel >> 8) & 0xFF;
                    sum[2] += (pixel >> 16) & 0xFF;
                    sum[3] += pixel >> 24;
                }
            }
        }
        uint32_t* out = target + static_cast<size_t>(y) * thumbWidth;
        for (int x = 0; x < thumbWidth; ++x) {
            // The block size is at least 1 by sourceSpan, so the division below is safe.
            const uint64_t count = static_cast<uint64_t>(rowLast - rowFirst) *
                                   static_cast<uint64_t>(columnLast[static_cast<size_t>(x)] -
                                                         columnFirst[static_cast<size_t>(x)]);
            const uint64_t* sum = &sums[static_cast<size_t>(x) * 4];
            // Each channel mean is truncated by integer division and packed back into its own
            // byte.
            out[x] = static_cast<uint32_t>(sum[0] / count) | static_cast<uint32_t>(sum[1] / count) << 8 |
                     static_cast<uint32_t>(sum[2] / count) << 16 | static_cast<uint32_t>(sum[3] / count) << 24;
        }
    }
}

} // namespace

void makeBitmapThumbnail(const void* pixels, int width, int height, MemBlock& out, int* outWidth, int* outHeight)
{
    // Outputs are cleared first, so every early return leaves an empty thumbnail with zero size.
    out = MemBlock();
    *outWidth = 0;
    *outHeight = 0;
    if (!pixels || width < 1 || height < 1)
        return;
    int thumbWidth = 0;
    int thumbHeight = 0;
    thumbnailBoxSize(width, height, &thumbWidth, &thumbHeight);
    // Four bytes per pixel, matching the uint32_t pixels read and written below.
    const int size = thumbWidth * thumbHeight * 4;
    MemBlock thumbnail;
    if (!thumbnail.resize(size, true))
        return;
    if (thumbWidth == width && thumbHeight == height) {
        std::memcpy(thumbnail.getMemory(), pixels, static_cast<size_t>(size));
    } else {
        // The span and sum vectors may fail to allocate; the catch then returns with the cleared
        // outputs.
        try {
            averageInto(static_cast<const uint32_t*>(pixels), width, height,
                        static_cast<uint32_t*>(thumbnail.getMemory()), thumbWidth, thumbHeight);
        } catch (...) {
            return;
        }
    }
    out = std::move(thumbnail);
    *outWidth = thumbWidth;
    *outHeight = thumbHeight;
}
