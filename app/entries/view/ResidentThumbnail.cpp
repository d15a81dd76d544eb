/*
 * Holds an entry's thumbnail as an owned vector of 32-bit pixels. The pixels come either from raw
 * top-down pixels or from a GraphicalThumbnail's memory block. Pictures are also sized to the 1024
 * × 128 thumbnail box. Both constructors go through copyThumbnailPixels, which caps the count and
 * catches allocation failure. When it fails they zero the sizes, so isShown becomes false.
 */
#include "entries/view/ResidentThumbnail.h"

#include <cstring>

bool copyThumbnailPixels(std::vector<uint32_t>& target, const void* pixels, int width, int height)
{
    target.clear();
    if (!pixels || width < 1 || height < 1)
        return false;
    // The product is computed in 64 bits because two int sides can overflow 32 bits: 65,536 ×
    // 65,536 is 2^32.
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (count > 0x7FFFFFFF)
        return false;
    try {
        const uint32_t* first = static_cast<const uint32_t*>(pixels);
        target.assign(first, first + count);
    } catch (...) {
        target.clear();
        return false;
    }
    return true;
}

ResidentThumbnail::ResidentThumbnail(const void* source, int w, int h)
    : width(w), height(h), sourceWidth(w), sourceHeight(h)
{
    if (!copyThumbnailPixels(pixels, source, w, h)) {
        width = height = 0;
        sourceWidth = sourceHeight = 0;
    }
}

ResidentThumbnail::ResidentThumbnail(const GraphicalThumbnail& thumbnail)
    : width(thumbnail.width), height(thumbnail.height), alphaMode(thumbnail.alphaMode), probe(thumbnail.probe),
      sourceKind(thumbnail.sourceKind), sourceIndex(thumbnail.sourceIndex), sourceWidth(thumbnail.sourceWidth),
      sourceHeight(thumbnail.sourceHeight), rendererName(thumbnail.rendererName), sourceName(thumbnail.sourceName)
{
    // The block must hold width × height × 4 bytes before it is read. For example, 100 × 50 needs
    // 20,000 bytes.
    const uint64_t needed = width > 0 && height > 0 ? static_cast<uint64_t>(width) * height * 4 : 0;
    if (needed > static_cast<uint64_t>(thumbnail.pixels.getSize()) ||
        !copyThumbnailPixels(pixels, thumbnail.pixels.getMemory(), width, height)) {
        // Only the shown size is zeroed; the source sizes and names stay as given.
        width = height = 0;
    }
}

bool ResidentThumbnail::isRendererMade() const
{
    // Every identifying field must be set. isPlain needs all of them unset, so a thumbnail with a
    // mix is neither.
    return probe != 0 && sourceKind != 0 && !rendererName.isEmpty() && !sourceName.isEmpty();
}

bool ResidentThumbnail::isPlain() const
{
    return probe == 0 && sourceKind == 0 && rendererName.isEmpty() && sourceName.isEmpty();
}

void thumbnailBoxSize(int width, int height, int* thumbWidth, int* thumbHeight)
{
    double scale = 1.0;
    if (width > kThumbnailBoxWidth)
        scale = static_cast<double>(kThumbnailBoxWidth) / width;
    // For 2048 × 512 the width gives a scale of 0.5, but the height would then be 256 > 128. The
    // scale becomes 128/512 = 0.25, giving 512 × 128.
    if (height * scale > kThumbnailBoxHeight)
        scale = static_cast<double>(kThumbnailBoxHeight) / height;
    // The sides are rounded to nearest. A 5000 × 1 picture scales by 0.2048 to 1024 × 0, and its
    // height is then clamped to 1.
    const int w = static_cast<int>(width * scale + 0.5);
    const int h = static_cast<int>(height * scale + 0.5);
    *thumbWidth = w > 1 ? w : 1;
    *thumbHeight = h > 1 ? h : 1;
}
