/*
 * Creates DIB sections for canvases. canvasDibPitch gives the DWORD-aligned row size, and
 * createCanvasDib checks sizes, fills a header with an optional colour table, and calls
 * CreateDIBSection.
 */
#include "wnd/canvas/CanvasDib.h"

#include <climits>
#include <cstdint>

namespace {

// The colour array gives room for a full 256-entry table after the header.
struct CanvasDibInfo
{
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

} // namespace

int canvasDibPitch(int width, int bitDepth)
{
    if (width < 1 || bitDepth < 1)
        return 0;
    // Rows round up to 32 bits: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, 12 bytes.
    const int64_t pitch = (static_cast<int64_t>(width) * bitDepth + 31) / 32 * 4;
    return pitch <= INT_MAX ? static_cast<int>(pitch) : 0;
}

HBITMAP createCanvasDib(HDC compatible, int width, int height, int bitDepth, const unsigned char* rgbTriplets,
                        int tripletBytes, void** bits)
{
    *bits = nullptr;
    const int pitch = canvasDibPitch(width, bitDepth);
    // The whole image, pitch times height, must also fit an int.
    if (pitch == 0 || height < 1 || static_cast<int64_t>(pitch) * height > INT_MAX)
        return nullptr;
    CanvasDibInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // A negative height makes the rows run top-down.
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitDepth);
    info.header.biCompression = BI_RGB;
    if (bitDepth <= 8 && rgbTriplets != nullptr && tripletBytes >= 3) {
        // A trailing partial triplet is dropped: 10 bytes give 3 entries.
        const int count = tripletBytes / 3 < 256 ? tripletBytes / 3 : 256;
        for (int i = 0; i < count; ++i) {
            info.colours[i].rgbRed = rgbTriplets[i * 3];
            info.colours[i].rgbGreen = rgbTriplets[i * 3 + 1];
            info.colours[i].rgbBlue = rgbTriplets[i * 3 + 2];
        }
        info.header.biClrUsed = static_cast<DWORD>(count);
    }
    return CreateDIBSection(compatible, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}
