#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// One clipboard handle of a payload. The handle is global memory, except for
// CF_BITMAP, which is a GDI bitmap. main: the item stands for the entry's
// main payload.
struct ClipPayloadItem
{
    uint32_t format = 0;
    HANDLE handle = nullptr;
    bool main = false;
};

// The handles one write puts on the clipboard. The set owns every handle it
// holds; a handle the clipboard accepts belongs to the system from then on,
// and the writer takes it out of its item.
class ClipPayloadSet
{
public:
    ClipPayloadSet() = default;
    ~ClipPayloadSet() { clear(); }
    ClipPayloadSet(const ClipPayloadSet&) = delete;
    ClipPayloadSet& operator=(const ClipPayloadSet&) = delete;

    // Takes the handle; false (and nothing taken) for a null handle.
    bool add(uint32_t format, HANDLE handle, bool main);
    // Frees every handle still held; partial goes back to 0.
    void clear();
    // The set becomes the one CF_UNICODETEXT item (main) of the text.
    bool setText(const char* utf8);
    bool empty() const { return items.empty(); }

    std::vector<ClipPayloadItem> items;
    // A substitute stands for the main payload.
    bool partial = false;
};

// DeleteObject for CF_BITMAP, GlobalFree for any other format.
void freeClipHandle(uint32_t format, HANDLE handle);

// The handles of one payload; null on failure.
// CF_UNICODETEXT: the UTF-16 text with its NUL (2 bytes for an empty text).
HGLOBAL makeTextHandle(const char* utf8);
// CF_BITMAP: a screen-compatible bitmap of 32-bpp top-down pixels.
HBITMAP makeBitmapHandle(const void* pixels, int width, int height);
// CF_HDROP: wide DROPFILES of the paths.
HGLOBAL makeDropFilesHandle(const std::vector<const char*>& utf8Paths);
// Any other format: a copy of 1 to 0x7FFFFFFF bytes.
HGLOBAL makeBytesHandle(const void* bytes, uint64_t size);
