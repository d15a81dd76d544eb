/*
 * Sizes, describes and creates 32-bit top-down DIB sections. bitmapByteSize checks the dimensions
 * before a caller allocates, topDownBitmapInfo builds the header, and createTopDownDibSection
 * passes that header to CreateDIBSection with the screen DC.
 */
#include "base/TopDownDibSection.h"

#include "base/ScopedHandles.h"

bool bitmapByteSize(int width, int height, uint64_t* size)
{
    if (width < 1 || height < 1)
        return false;
    const uint64_t pixels = static_cast<uint64_t>(static_cast<uint32_t>(width)) * static_cast<uint32_t>(height);
    // At most 0x1FFFFFFF pixels × 4 bytes gives 0x7FFFFFFC, so the byte size always fits a
    // positive int.
    if (pixels > 0x1FFFFFFFULL)
        return false;
    if (size)
        *size = pixels * 4;
    return true;
}

BITMAPINFO topDownBitmapInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

HBITMAP createTopDownDibSection(int width, int height, void** bits)
{
    *bits = nullptr;
    ScopedScreenDC screen(GetDC(nullptr));
    if (!screen)
        return nullptr;
    BITMAPINFO info = topDownBitmapInfo(width, height);
    void* pixels = nullptr;
    HBITMAP section = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // A section without a pixel pointer is discarded, so a non-null result always comes with bits
    // set.
    if (section && !pixels) {
        DeleteObject(section);
        return nullptr;
    }
    *bits = pixels;
    return section;
}
