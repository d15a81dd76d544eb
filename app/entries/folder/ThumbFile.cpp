/*
 * Stores a thumbnail as a 40-byte top-down 32-bit bitmap header followed by its pixels. A file is
 * read back only when its header and size agree exactly. The file also decides whether a read
 * thumbnail suits the size of a source image.
 */
#include "entries/folder/ThumbFile.h"

#include "base/TopDownDibSection.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxThumbSide = 131082;

} // namespace

bool buildThumbFile(const ResidentThumbnail& thumbnail, MemBlock& out)
{
    out = MemBlock();
    if (!thumbnail.isShown())
        return false;
    // Computed in 64 bits. For example, 100 x 50 pixels give 20,000 bytes and a 20,040-byte file,
    // which must stay within int range.
    const uint64_t pixelBytes = static_cast<uint64_t>(thumbnail.width) * thumbnail.height * 4;
    if (pixelBytes > thumbnail.pixels.size() * 4 || 40 + pixelBytes > 0x7FFFFFFF)
        return false;
    const int size = static_cast<int>(40 + pixelBytes);
    MemBlock bytes(size);
    if (bytes.getSize() != size)
        return false;
    BITMAPINFOHEADER header = topDownBitmapInfo(thumbnail.width, thumbnail.height).bmiHeader;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    unsigned char* at = static_cast<unsigned char*>(bytes.getMemory());
    std::memcpy(at, &header, 40);
    std::memcpy(at + 40, thumbnail.pixels.data(), static_cast<size_t>(pixelBytes));
    out = std::move(bytes);
    return true;
}

bool readThumbFile(const void* bytes, int64_t size, GraphicalThumbnail& out)
{
    // Reset first, so every refusal leaves a blank thumbnail.
    out = GraphicalThumbnail();
    if (!bytes || size < 40 || size > kMaxThumbFileBytes)
        return false;
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bytes, 40);
    if (header.biSize != 40 || header.biWidth < 1 || header.biWidth > kMaxThumbSide || header.biHeight >= 0 ||
        header.biHeight < -kMaxThumbSide || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB)
        return false;
    const int width = header.biWidth;
    const int rows = -header.biHeight;
    // A negative height marks top-down rows. The size must equal the header plus width x rows x 4
    // exactly, so trailing or missing bytes are refused.
    if (size != 40 + static_cast<int64_t>(width) * rows * 4)
        return false;
    GraphicalThumbnail thumbnail;
    const int pixelBytes = static_cast<int>(size - 40);
    thumbnail.pixels = MemBlock(pixelBytes, static_cast<const unsigned char*>(bytes) + 40);
    if (thumbnail.pixels.getSize() != pixelBytes)
        return false;
    thumbnail.width = width;
    thumbnail.height = rows;
    out = std::move(thumbnail);
    return true;
}

bool thumbFitsSource(int thumbWidth, int thumbHeight, int sourceWidth, int sourceHeight)
{
    if (thumbWidth < 1 || thumbHeight < 1 || sourceWidth < 1 || sourceHeight < 1)
        return false;
    int boxWidth = 0;
    int boxHeight = 0;
    thumbnailBoxSize(sourceWidth, sourceHeight, &boxWidth, &boxHeight);
    if (thumbWidth == boxWidth && thumbHeight == boxHeight)
        return true;
    if (thumbWidth < boxWidth || thumbHeight < boxHeight || thumbWidth > sourceWidth || thumbHeight > sourceHeight)
        return false;
    // Cross-multiplied aspect check. A 1000 x 500 source with a 401 x 200 thumb gives 401*500 -
    // 200*1000 = 500, which is within the 1000 allowed.
    const int64_t skew = static_cast<int64_t>(thumbWidth) * sourceHeight - static_cast<int64_t>(thumbHeight) * sourceWidth;
    return std::llabs(skew) <= std::max(sourceWidth, sourceHeight);
}
