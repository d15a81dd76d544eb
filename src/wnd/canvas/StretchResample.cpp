/*
 * Resamples premultiplied 32-bit pixels for the stretch blits, with source positions and sizes in
 * 16.16 fixed point. stretchBoxFilter works out per axis which source pixels each destination
 * pixel covers and by how much, then averages each byte by covered area. stretchBilinear works out
 * per axis two neighbouring source pixels and an 8-bit fraction. It mixes them through the
 * multiply table from blendTables, first along rows and then between the two rows. Destination
 * pixels before the source, or covering none of it, keep their old value.
 */
#include "wnd/canvas/StretchResample.h"

#include "wnd/canvas/BlendTables.h"
#include "wnd/canvas/PixelBytes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr int64_t kStretchOne = 65536;

const uint32_t* stretchSourceRow(const StretchPixels& p, int y)
{
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(p.bits) + static_cast<ptrdiff_t>(y) * p.pitch);
}

uint32_t* stretchTargetRow(const StretchPixels& p, int y)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(p.bits) + static_cast<ptrdiff_t>(y) * p.pitch);
}

// The source pixels one destination pixel covers along one axis, with the
// covered length of each in 1/65536 of a pixel.
struct CoverageTap
{
    int index;
    uint32_t weight;
};

struct AxisCoverage
{
    std::vector<int> first;  // destination i covers taps[first[i]] .. taps[first[i + 1] - 1]
    std::vector<CoverageTap> taps;
};

// start + size * i / count without overflow for any size a blit can ask.
int64_t coverageEdge(int64_t start, int64_t size, int i, int count)
{
    // size / count * i never exceeds size, and the remainder term stays below count squared. For
    // size 7, count 3, i 2: 2 * 2 + 1 * 2 / 3 = 4, which is 14 / 3 rounded down.
    return start + size / count * i + size % count * i / count;
}

AxisCoverage axisCoverage(int64_t start, int64_t size, int count, int sourceCount)
{
    AxisCoverage axis;
    axis.first.reserve(static_cast<size_t>(count) + 1);
    const int64_t sourceEnd = static_cast<int64_t>(sourceCount) * kStretchOne;
    for (int i = 0; i < count; ++i) {
        axis.first.push_back(static_cast<int>(axis.taps.size()));
        // Edges are clamped to the source, so area outside it adds no taps.
        const int64_t a = std::max<int64_t>(coverageEdge(start, size, i, count), 0);
        const int64_t b = std::min(coverageEdge(start, size, i + 1, count), sourceEnd);
        // Each source pixel j that touches [a, b) gets its overlap. For a 98304 (1.5) and b 163840
        // (2.5), pixels 1 and 2 each get 32768.
        for (int64_t j = a / kStretchOne; j * kStretchOne < b; ++j) {
            const int64_t covered = std::min(b, (j + 1) * kStretchOne) - std::max(a, j * kStretchOne);
            // When a >= b the overlap is zero or negative, so the pixel gets no taps.
            if (covered > 0)
                axis.taps.push_back({static_cast<int>(j), static_cast<uint32_t>(covered)});
        }
    }
    // The closing entry lets first[i + 1] work for the last destination pixel.
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    return axis;
}

// Bilinear neighbours along one axis.
struct LinearTap
{
    int first;
    int second;
    unsigned fraction;  // weight of the second, 0..255
    bool skipped;
};

std::vector<LinearTap> linearTaps(int64_t start, int64_t step, int count, int sourceCount)
{
    std::vector<LinearTap> taps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int64_t position = start + step * i;
        LinearTap& tap = taps[static_cast<size_t>(i)];
        // A negative position leaves that destination pixel untouched.
        tap.skipped = position < 0;
        if (tap.skipped)
            continue;
        int64_t index = position / kStretchOne;
        // Bits 8 to 15 give the fraction in 256ths: position 98304 (1.5) gives index 1 and
        // fraction 128.
        tap.fraction = static_cast<unsigned>((position >> 8) & 0xFF);
        if (sourceCount == 1) {
            // One column (row) has no neighbour: the second would be read
            // from before the pixels.
            tap.first = tap.second = 0;
            tap.fraction = 0;
            continue;
        }
        // At or past the last pixel, the pair becomes the last two and fraction 255 weights the
        // last. With 4 pixels, index 3 becomes first 2 and second 3.
        if (index >= sourceCount - 1) {
            index = sourceCount - 2;
            tap.fraction = 255;
        }
        tap.first = static_cast<int>(index);
        tap.second = tap.first + 1;
    }
    return taps;
}

uint32_t interpolatePixels(const uint8_t* multiply, uint32_t p, uint32_t q, unsigned fraction)
{
    return eachPixelByte(p, q, [multiply, fraction](unsigned a, unsigned b) {
        // Each byte takes a weighted by 255 - fraction plus b weighted by fraction, both looked up
        // in the multiply table.
        return unsigned(multiply[blendIndex(a, 255 - fraction)]) + multiply[blendIndex(b, fraction)];
    });
}

} // namespace

void stretchBoxFilter(const StretchPixels& source, int64_t x, int64_t y, int64_t w, int64_t h, const StretchPixels& target)
{
    const AxisCoverage columns = axisCoverage(x, w, target.width, source.width);
    const AxisCoverage rows = axisCoverage(y, h, target.height, source.height);
    for (int ty = 0; ty < target.height; ++ty) {
        const int rowBegin = rows.first[static_cast<size_t>(ty)];
        const int rowEnd = rows.first[static_cast<size_t>(ty) + 1];
        // A destination row that covers no source rows keeps its old pixels.
        if (rowBegin == rowEnd)
            continue;
        uint32_t* out = stretchTargetRow(target, ty);
        for (int tx = 0; tx < target.width; ++tx) {
            const int columnBegin = columns.first[static_cast<size_t>(tx)];
            const int columnEnd = columns.first[static_cast<size_t>(tx) + 1];
            if (columnBegin == columnEnd)
                continue;
            uint64_t sum[4] = {0, 0, 0, 0};
            uint64_t total = 0;
            // Weights are row coverage times column coverage: two half-pixel overlaps give (32768
            // * 32768) >> 16 = 16384, a quarter pixel.
            for (int r = rowBegin; r < rowEnd; ++r) {
                const CoverageTap& rowTap = rows.taps[static_cast<size_t>(r)];
                const uint32_t* in = stretchSourceRow(source, rowTap.index);
                for (int c = columnBegin; c < columnEnd; ++c) {
                    const CoverageTap& columnTap = columns.taps[static_cast<size_t>(c)];
                    // The area in 1/65536 of a pixel keeps the sums of even
                    // a whole large source to one pixel inside 64 bits.
                    const uint64_t weight = (static_cast<uint64_t>(rowTap.weight) * columnTap.weight) >> 16;
                    const uint32_t p = in[columnTap.index];
                    for (int b = 0; b < 4; ++b)
                        sum[b] += pixelByte(p, b) * weight;
                    total += weight;
                }
            }
            if (total == 0) {
                // A sliver thinner than the weights resolve: the nearest pixel.
                out[tx] = stretchSourceRow(source, rows.taps[static_cast<size_t>(rowBegin)].index)
                    [columns.taps[static_cast<size_t>(columnBegin)].index];
                continue;
            }
            unsigned bytes[4];
            for (int b = 0; b < 4; ++b)
                bytes[b] = static_cast<unsigned>((sum[b] + total / 2) / total);
            out[tx] = pixelFromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
    }
}

void stretchBilinear(const StretchPixels& source, int64_t x, int64_t y, int64_t stepX, int64_t stepY,
                     const StretchPixels& target)
{
    // The taps for each axis are built once and reused for every pixel.
    const uint8_t* multiply = blendTables().multiply;
    const std::vector<LinearTap> columns = linearTaps(x, stepX, target.width, source.width);
    const std::vector<LinearTap> rows = linearTaps(y, stepY, target.height, source.height);
    for (int ty = 0; ty < target.height; ++ty) {
        const LinearTap& row = rows[static_cast<size_t>(ty)];
        if (row.skipped)
            continue;
        // A one-row source reads row 0 for both neighbours; clamped rows read the last two rows.
        const uint32_t* upper = stretchSourceRow(source, row.first);
        const uint32_t* lower = stretchSourceRow(source, row.second);
        uint32_t* out = stretchTargetRow(target, ty);
        for (int tx = 0; tx < target.width; ++tx) {
            const LinearTap& column = columns[static_cast<size_t>(tx)];
            if (column.skipped)
                continue;
            const uint32_t top = interpolatePixels(multiply, upper[column.first], upper[column.second], column.fraction);
            const uint32_t bottom = interpolatePixels(multiply, lower[column.first], lower[column.second], column.fraction);
            // The two horizontal mixes are then mixed vertically by the row fraction.
            out[tx] = interpolatePixels(multiply, top, bottom, row.fraction);
        }
    }
}
