#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"

#include <cstdint>
#include <vector>

// How a thumbnail is painted (alphaMode).
enum ThumbnailAlphaMode : int
{
    ThumbnailOpaque = 0,            // alpha ignored
    ThumbnailOverCheckerboard = 1,  // blended over light and dark squares
    ThumbnailBlended = 2,           // blended onto what is behind it
};

// A thumbnail as the thumbnail makers and the facet engine produce it.
struct GraphicalThumbnail
{
    MemBlock pixels;        // width × height 32-bit pixels, top-down
    int width = 0;
    int height = 0;
    int alphaMode = 0;      // 0 opaque, 1 over a checkerboard, 2 alpha-blended
    int probe = 0;          // renderer thumbnails: 1 or 2; 0 for plain ones
    int sourceKind = 0;     // renderer thumbnails: 1 or 2; 0 for plain ones
    int sourceIndex = -1;
    int sourceWidth = 0;
    int sourceHeight = 0;
    String rendererName;
    String sourceName;
};

// An entry's thumbnail; replaced as a whole, never changed in place.
struct ResidentThumbnail
{
    ResidentThumbnail() = default;
    // The pixels are copied when width × height lies between 1 and
    // 0x7FFFFFFF; otherwise the sizes become 0.
    ResidentThumbnail(const void* pixels, int width, int height);
    explicit ResidentThumbnail(const GraphicalThumbnail& thumbnail);

    bool hasPixels() const { return !pixels.empty(); }
    // Has pixels and a width and height of at least 1.
    bool isShown() const { return hasPixels() && width >= 1 && height >= 1; }
    bool isRendererMade() const;
    bool isPlain() const;

    int width = 0;
    int height = 0;
    int alphaMode = 0;
    int probe = 0;
    int sourceKind = 0;
    int sourceIndex = -1;
    int sourceWidth = 0;
    int sourceHeight = 0;
    String rendererName;
    String sourceName;
    std::vector<uint32_t> pixels;
};

// Copies width × height 32-bit pixels into target; false, with target
// emptied, without pixels, for a side below 1, more than 0x7FFFFFFF pixels
// or no memory.
bool copyThumbnailPixels(std::vector<uint32_t>& target, const void* pixels, int width, int height);

// Thumbnails fit a box of 1024 × 128 pixels.
inline constexpr int kThumbnailBoxWidth = 1024;
inline constexpr int kThumbnailBoxHeight = 128;

// The thumbnail size of a picture of the given size: scaled down to fit the
// box keeping its aspect, never below 1 pixel a side.
void thumbnailBoxSize(int width, int height, int* thumbWidth, int* thumbHeight);

// Reduces top-down 32-bpp pixels to the thumbnail box, averaging when it
// shrinks; out is emptied and the sizes are 0 when nothing could be made.
void makeBitmapThumbnail(const void* pixels, int width, int height, MemBlock& out, int* outWidth, int* outHeight);
