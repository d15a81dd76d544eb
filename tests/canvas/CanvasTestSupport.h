#pragma once

#include "wnd/canvas/CanvasBase.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Pixels are written as 0xAARRGGBB values: blue is the first byte in memory.

inline uint32_t* canvasTestRow(CanvasBase& canvas, int y)
{
    int pitch = 0;
    canvas.dimensions(nullptr, nullptr, &pitch);
    return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(canvas.bits()) + static_cast<ptrdiff_t>(y) * pitch);
}

inline uint32_t canvasPixel(CanvasBase& canvas, int x, int y)
{
    return canvasTestRow(canvas, y)[x];
}

inline void fillCanvas(CanvasBase& canvas, uint32_t value)
{
    int width = 0, height = 0;
    canvas.dimensions(&width, &height, nullptr);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = canvasTestRow(canvas, y);
        for (int x = 0; x < width; ++x)
            row[x] = value;
    }
}

// The pixels of one row, for comparing a whole row at once.
inline std::vector<uint32_t> canvasRow(CanvasBase& canvas, int y)
{
    int width = 0;
    canvas.dimensions(&width, nullptr, nullptr);
    const uint32_t* row = canvasTestRow(canvas, y);
    return std::vector<uint32_t>(row, row + width);
}

// A region of the given column ranges over the full height: two or more
// ranges make the complex clip region that blits must honour.
inline HRGN columnsRegion(std::initializer_list<std::pair<int, int>> columns, int height)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const auto& [left, right] : columns) {
        HRGN part = CreateRectRgn(left, 0, right, height);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

// Pixels that end exactly where an inaccessible page begins: a read past
// their last byte is an access violation, which ends the test process.
class GuardedPixels
{
public:
    GuardedPixels(int width, int height) : m_bytes(static_cast<size_t>(width) * height * 4)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        const size_t usable = (m_bytes + page - 1) / page * page;
        m_base = static_cast<unsigned char*>(VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        m_guarded = m_base != nullptr && VirtualProtect(m_base + usable, page, PAGE_NOACCESS, &old) != FALSE;
        m_pixels = m_base != nullptr ? reinterpret_cast<uint32_t*>(m_base + usable - m_bytes) : nullptr;
    }
    ~GuardedPixels()
    {
        if (m_base != nullptr)
            VirtualFree(m_base, 0, MEM_RELEASE);
    }
    GuardedPixels(const GuardedPixels&) = delete;
    GuardedPixels& operator=(const GuardedPixels&) = delete;

    bool guarded() const { return m_guarded; }
    uint32_t* pixels() const { return m_pixels; }

private:
    size_t m_bytes;
    unsigned char* m_base = nullptr;
    uint32_t* m_pixels = nullptr;
    bool m_guarded = false;
};
