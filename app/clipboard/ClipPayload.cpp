/*
 * Builds the clipboard handles a payload holds: UTF-16 text, a screen-compatible bitmap, a
 * file-drop list and raw bytes. All except the bitmap use moveable, zero-filled global memory.
 * ClipPayloadSet owns the handles it collects and frees each by its format, releasing bitmaps
 * through GDI and the rest through GlobalFree.
 */
#include "clipboard/ClipPayload.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"

#include <shlobj.h>

#include <cstring>

namespace {

constexpr UINT kGlobalFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Wide units of a UTF-8 text with its NUL; 0 when it does not convert.
int wideUnitsWithNul(const char* utf8)
{
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
}

}

bool ClipPayloadSet::add(uint32_t format, HANDLE handle, bool main)
{
    // A null from a failed maker is refused here, so setText returns false when the text could not
    // be built.
    if (handle == nullptr)
        return false;
    items.push_back({format, handle, main});
    return true;
}

void ClipPayloadSet::clear()
{
    for (ClipPayloadItem& item : items) {
        if (item.handle != nullptr)
            freeClipHandle(item.format, item.handle);
    }
    items.clear();
    partial = false;
}

bool ClipPayloadSet::setText(const char* utf8)
{
    // Earlier handles are freed first, so the set ends up holding only the text, or nothing when
    // making it failed.
    clear();
    return add(CF_UNICODETEXT, makeTextHandle(utf8), true);
}

void freeClipHandle(uint32_t format, HANDLE handle)
{
    if (handle == nullptr)
        return;
    if (format == CF_BITMAP)
        DeleteObject(static_cast<HGDIOBJ>(handle));
    else
        GlobalFree(handle);
}

HGLOBAL makeTextHandle(const char* utf8)
{
    const char* text = utf8 != nullptr ? utf8 : "";
    const int units = wideUnitsWithNul(text);
    // Text that does not convert still gets one wide unit, which the zero fill makes an empty
    // string.
    const SIZE_T size = units > 0 ? static_cast<SIZE_T>(units) * sizeof(wchar_t) : sizeof(wchar_t);
    ScopedGlobalMemory memory(GlobalAlloc(kGlobalFlags, size));
    if (!memory)
        return nullptr;
    if (units > 0) {
        ScopedGlobalLock lock(memory.get());
        // A short conversion returns null, and the scoped memory frees the block.
        if (!lock || MultiByteToWideChar(CP_UTF8, 0, text, -1, lock.as<wchar_t>(), units) != units)
            return nullptr;
    }
    return memory.release();
}

HBITMAP makeBitmapHandle(const void* pixels, int width, int height)
{
    if (pixels == nullptr || width < 1 || height < 1)
        return nullptr;
    const BITMAPINFO info = topDownBitmapInfo(width, height);
    ScopedScreenDC screen(GetDC(nullptr));
    if (!screen)
        return nullptr;
    ScopedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!bitmap)
        return nullptr;
    // SetDIBits reports the rows it copied, and any count short of height is a failure.
    const int rows = SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    if (rows != height)
        return nullptr;
    return bitmap.release();
}

HGLOBAL makeDropFilesHandle(const std::vector<const char*>& utf8Paths)
{
    // Sized by the UTF-8 lengths: a path never has more UTF-16 units than
    // UTF-8 bytes, and the zero fill leaves the closing NULs in place.
    SIZE_T units = 0;
    for (const char* path : utf8Paths)
        units += std::strlen(path != nullptr ? path : "") + 1;
    // Twice the unit count covers the UTF-16 units; the 24 extra bytes hold the 20-byte DROPFILES
    // header and the list's final NUL. For example, the paths "a" and "bc" give 5 units and 34
    // bytes.
    const SIZE_T size = 2 * units + 24;
    ScopedGlobalMemory memory(GlobalAlloc(kGlobalFlags, size));
    if (!memory)
        return nullptr;
    ScopedGlobalLock lock(memory.get());
    if (!lock)
        return nullptr;
    auto* header = lock.as<DROPFILES>();
    // The path list starts right after the header, and fWide marks it as UTF-16.
    header->pFiles = sizeof(DROPFILES);
    header->pt = {0, 0};
    header->fNC = FALSE;
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(lock.as<unsigned char>() + sizeof(DROPFILES));
    for (const char* path : utf8Paths) {
        const char* text = path != nullptr ? path : "";
        const int count = wideUnitsWithNul(text);
        if (count < 1 || MultiByteToWideChar(CP_UTF8, 0, text, -1, out, count) != count)
            return nullptr;
        out += count;
    }
    lock.reset();
    return memory.release();
}

HGLOBAL makeBytesHandle(const void* bytes, uint64_t size)
{
    // Sizes above 0x7FFFFFFF are refused, so the SIZE_T and size_t casts below keep the whole
    // count.
    if (bytes == nullptr || size < 1 || size > 0x7FFFFFFF)
        return nullptr;
    ScopedGlobalMemory memory(GlobalAlloc(kGlobalFlags, static_cast<SIZE_T>(size)));
    if (!memory)
        return nullptr;
    {
        ScopedGlobalLock lock(memory.get());
        if (!lock)
            return nullptr;
        std::memcpy(lock.get(), bytes, static_cast<size_t>(size));
    }
    return memory.release();
}
