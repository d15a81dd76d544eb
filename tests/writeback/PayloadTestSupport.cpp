/*
 * Test helpers for clipboard payloads: they read back global-memory bytes, bitmap pixels and
 * DROPFILES path lists, and they build wide text, deterministic byte runs and opaque pixel
 * patterns. TableFacetSource answers format reads from a map, and giveFacets fills that map and
 * passes it to ClipboardEntry::captureFacets.
 */
#include "writeback/PayloadTestSupport.h"

#include "base/TopDownDibSection.h"

#include <shlobj.h>

#include <cstring>

std::vector<uint8_t> handleBytes(HANDLE handle)
{
    std::vector<uint8_t> bytes;
    if (handle == nullptr)
        return bytes;
    // GlobalSize can report more than was allocated, so the bytes may end in padding. A failed
    // lock returns nothing.
    const SIZE_T size = GlobalSize(handle);
    const void* data = GlobalLock(handle);
    if (data == nullptr)
        return bytes;
    bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    GlobalUnlock(handle);
    return bytes;
}

std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int* width, int* height)
{
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0)
        return {};
    // The top-down header makes row 0 the top row. The buffer holds width times height 32-bit
    // pixels, and the size outputs are optional.
    BITMAPINFO header = topDownBitmapInfo(info.bmWidth, info.bmHeight);
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (width != nullptr)
        *width = info.bmWidth;
    if (height != nullptr)
        *height = info.bmHeight;
    return pixels;
}

std::vector<std::string> dropPaths(HANDLE handle)
{
    std::vector<std::string> paths;
    const std::vector<uint8_t> bytes = handleBytes(handle);
    if (bytes.size() < sizeof(DROPFILES))
        return paths;
    DROPFILES header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // pFiles is the byte offset of the list. The units are read as UTF-16 up to the end of the
    // buffer, and an empty string ends the list, so "a\0b\0\0" gives two paths.
    const auto* units = reinterpret_cast<const wchar_t*>(bytes.data() + header.pFiles);
    const size_t count = (bytes.size() - header.pFiles) / 2;
    size_t i = 0;
    while (i < count && units[i] != L'\0') {
        const wchar_t* start = units + i;
        while (i < count && units[i] != L'\0')
            ++i;
        // The first call measures and the second converts. The length leaves out the terminator,
        // so no null ends up in the string.
        const int n = WideCharToMultiByte(CP_UTF8, 0, start, static_cast<int>(units + i - start), nullptr, 0, nullptr,
                                          nullptr);
        std::string path(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, start, static_cast<int>(units + i - start), path.data(), n, nullptr, nullptr);
        paths.push_back(path);
        // Steps past the terminator to the start of the next path.
        ++i;
    }
    return paths;
}

ScopedGlobalMemory bytesHandle(const std::vector<uint8_t>& bytes)
{
    return ScopedGlobalMemory(makeBytesHandle(bytes.data(), bytes.size()));
}

std::vector<uint8_t> wideTextBytes(const std::string& utf8)
{
    // A length of -1 includes the terminator, so "ab" becomes 6 bytes ending in a zero unit.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(n) * 2);
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, reinterpret_cast<wchar_t*>(bytes.data()), n);
    return bytes;
}

std::vector<uint8_t> byteRun(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

std::vector<std::string> itemSummary(const ClipPayloadSet& set)
{
    std::vector<std::string> out;
    for (const ClipPayloadItem& item : set.items)
        out.push_back(std::to_string(item.format) + (item.main ? "*" : ""));
    return out;
}

bool TableFacetSource::readFormat(const char* name, MemBlock& out)
{
    const auto found = data.find(name);
    if (found == data.end())
        return false;
    out = MemBlock(static_cast<int>(found->second.size()), found->second.data());
    return true;
}

void giveFacets(ClipboardEntry& entry, const char* mainName,
                const std::vector<std::pair<std::string, std::vector<uint8_t>>>& facets)
{
    TableFacetSource source;
    // The main name comes first, then the facet names in order. A repeated facet name is listed
    // twice, but its bytes come from the last entry.
    std::vector<String> names = {String(mainName)};
    for (const auto& facet : facets) {
        names.emplace_back(facet.first.c_str());
        source.data[facet.first] = facet.second;
    }
    entry.captureFacets(names, 0, 0, source);
}

std::vector<uint32_t> pattern(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);
    return pixels;
}
