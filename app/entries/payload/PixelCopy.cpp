/*
 * Copies 32-bit pixels out of packed DIB memory or a GDI bitmap into a PixelCopy, with rows
 * top-down and an FNV-1a hash of all the bytes. readDib32 parses the header itself and copies row
 * by row, flipping bottom-up images; copyDibPixels and copyDibHandlePixels only feed it.
 * copyBitmapPixels instead lets GDI draw the bitmap into a fresh top-down DIB section and copies
 * that memory. Each path that has an out clears it first, so a false result leaves it empty.
 */
#include "entries/payload/PixelCopy.h"

#include "base/Fnv1a.h"
#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"

#include <climits>
#include <cstring>

namespace {

// memcpy reads the field at any alignment, in the host's byte order, which on Windows matches the
// little-endian DIB layout.
int32_t readI32(const unsigned char* p)
{
    int32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t readU32(const unsigned char* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint16_t readU16(const unsigned char* p)
{
    uint16_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

} // namespace

void PixelCopy::release()
{
    pixels = MemBlock();
    width = 0;
    height = 0;
    hash = 0;
}

bool copyDibPixels(const void* bytes, size_t byteCount, PixelCopy& out)
{
    return readDib32(bytes, byteCount, true, out);
}

bool readDib32(const void* bytes, size_t byteCount, bool requirePlanesAndBits, PixelCopy& out)
{
    out.release();
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    if (!data || byteCount < 40)
        return false;
    // Header fields sit at fixed offsets: width at 4, height at 8, planes at 12, bit count at 14,
    // colours used at 32.
    if (requirePlanesAndBits && (readU16(data + 12) != 1 || readU16(data + 14) != 32))
        return false;
    const int32_t width = readI32(data + 4);
    const int32_t rawHeight = readI32(data + 8);
    // A negative height marks a top-down image; widening to 64 bits before negating keeps INT_MIN
    // from overflowing.
    const int64_t height = rawHeight < 0 ? -static_cast<int64_t>(rawHeight) : rawHeight;
    const uint64_t coloursUsed = readU32(data + 32);
    if (width < 1 || height < 1)
        return false;
    // Dividing instead of multiplying bounds the colour table without overflow and guarantees
    // offset <= byteCount for the subtraction below.
    if (coloursUsed > (byteCount - 40) / 4)
        return false;
    const uint64_t offset = 40 + 4 * coloursUsed;
    const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
    const uint64_t total = rowBytes * static_cast<uint64_t>(height);
    // Example: width 2, height -3, no colour table gives offset 40, rowBytes 8 and total 24, so at
    // least 64 bytes are needed; total must also fit the int that MemBlock::resize takes.
    if (total > byteCount - offset || total > INT_MAX)
        return false;
    MemBlock copy;
    if (!copy.resize(static_cast<int>(total), true))
        return false;
    unsigned char* target = static_cast<unsigned char*>(copy.getMemory());
    // Bottom-up rows are stored last row first, so with height 3, source row 0 lands in target row
    // 2.
    const bool bottomUp = rawHeight > 0;
    for (int64_t row = 0; row < height; ++row) {
        const int64_t targetRow = bottomUp ? height - 1 - row : row;
        std::memcpy(target + targetRow * rowBytes, data + offset + row * rowBytes, static_cast<size_t>(rowBytes));
    }
    out.hash = fnv1a64(target, static_cast<size_t>(total));
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    out.pixels = std::move(copy);
    return true;
}

bool copyDibHandlePixels(HGLOBAL dib, PixelCopy& out)
{
    ScopedGlobalLock locked(dib);
    return copyDibPixels(locked.get(), locked.size(), out);
}

bool copyBitmapPixels(HBITMAP bitmap, PixelCopy* out)
{
    if (!out)
        return false;
    out->release();
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof(description), &description) == 0)
        return false;
    const int width = description.bmWidth;
    const int64_t height = description.bmHeight < 0 ? -static_cast<int64_t>(description.bmHeight)
                                                   : description.bmHeight;
    uint64_t size = 0;
    // bitmapByteSize yields the copy's byte count or fails. Heights beyond INT_MAX, possible when
    // bmHeight is INT_MIN, are refused because the GDI calls take int.
    if (width < 1 || height > INT_MAX || !bitmapByteSize(width, static_cast<int>(height), &size))
        return false;

    void* bits = nullptr;
    ScopedGdiObject<HBITMAP> section(createTopDownDibSection(width, static_cast<int>(height), &bits));
    if (!section)
        return false;
    // Declared after the DCs, the selection holders undo their selections before the DCs are
    // deleted, on every return path.
    ScopedMemoryDC sourceDc(CreateCompatibleDC(nullptr));
    ScopedMemoryDC targetDc(CreateCompatibleDC(nullptr));
    if (!sourceDc || !targetDc)
        return false;
    ScopedSelectObject sourceSelected(sourceDc.get(), bitmap);
    ScopedSelectObject targetSelected(targetDc.get(), section.get());
    if (!sourceSelected.isValid() || !targetSelected.isValid())
        return false;
    // OR onto the zero-filled section: a plain copy that also keeps the
    // source's fourth byte.
    if (!BitBlt(targetDc.get(), 0, 0, width, static_cast<int>(height), sourceDc.get(), 0, 0, SRCPAINT))
        return false;
    // Makes GDI finish any batched drawing before the section's memory is read directly.
    GdiFlush();

    // The bits are copied into an owned block before the section is destroyed on return; a size
    // mismatch means the copy could not be made.
    MemBlock copy(static_cast<int>(size), bits);
    if (copy.getSize() != static_cast<int>(size))
        return false;
    out->hash = fnv1a64(copy.getMemory(), static_cast<size_t>(size));
    out->width = static_cast<uint32_t>(width);
    out->height = static_cast<uint32_t>(height);
    out->pixels = std::move(copy);
    return true;
}
