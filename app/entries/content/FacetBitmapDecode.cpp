/*
 * Decodes the packed bytes of a CF_DIB or CF_DIBV5 facet once per generation into a top-down DIB
 * section whose pixels the bitmap accessors hand out. ensureDecoded wraps decodeFacetBitmap in a
 * Windows one-time initialization, so concurrent first callers run the decode once while the
 * others wait for it. dibPixelOffset checks the header, palette and row sizes against the byte
 * count before anything is drawn, and sizes above kMaxDecodedFacetBytes are refused. The final
 * status is stored atomically and counted in the payload diagnostics.
 */
#include "entries/content/ContentGeneration.h"

#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "entries/diagnostics/PayloadDiagnostics.h"

#include <cstdlib>
#include <cstring>

namespace {

// Where the pixel rows of a packed DIB begin, or 0 when the bytes are not a
// DIB that can be drawn.
size_t dibPixelOffset(const unsigned char* data, size_t size, BITMAPINFOHEADER* header)
{
    // Bytes too short for a header give 0, which is never a valid offset since every accepted one
    // is at least 40.
    if (size < sizeof(BITMAPINFOHEADER))
        return 0;
    std::memcpy(header, data, sizeof(BITMAPINFOHEADER));
    // Negative heights mark top-down rows; widening to 64 bits lets INT32_MIN be negated, which
    // the INT32_MAX check then rejects. A height of -600 becomes 600.
    const int64_t height = header->biHeight < 0 ? -static_cast<int64_t>(header->biHeight) : header->biHeight;
    const WORD bits = header->biBitCount;
    // biSize must be at least the 40-byte header and fit in the data.
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > size || header->biWidth < 1 || height < 1 ||
        height > INT32_MAX)
        return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    if (header->biCompression != BI_RGB && header->biCompression != BI_BITFIELDS)
        return 0;
    uint64_t headerLength = header->biSize;
    // A plain 40-byte header keeps its three colour masks behind it; the
    // larger headers carry them inside.
    if (header->biCompression == BI_BITFIELDS && header->biSize == sizeof(BITMAPINFOHEADER))
        headerLength = sizeof(BITMAPINFOHEADER) + 12;
    if (headerLength > size)
        return 0;
    // A palette of biClrUsed entries, or 2^bits when it is 0, follows the header at 4 bytes each:
    // 8 bits with biClrUsed 0 adds 1024 bytes.
    if (bits <= 8) {
        const uint64_t colours = header->biClrUsed ? header->biClrUsed : (1ULL << bits);
        if (colours * 4 > size - headerLength)
            return 0;
        headerLength += colours * 4;
    }
    // Rows are padded to 4 bytes: 24 bits at width 3 gives (72 + 31) / 32 = 3, times 4, 12 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(bits) * static_cast<uint64_t>(header->biWidth) + 31) / 32) * 4;
    // Compared against size minus headerLength, which cannot underflow since headerLength was
    // checked against size above.
    if (stride * static_cast<uint64_t>(height) > size - headerLength)
        return 0;
    return static_cast<size_t>(headerLength);
}

} // namespace

void FacetContentGeneration::ensureDecoded()
{
    // Checked outside the one-time guard, so any other format sets FacetNotDib on every call
    // without starting a decode.
    if (!m_formatName.equals("CF_DIB") && !m_formatName.equals("CF_DIBV5")) {
        m_decodeStatus.store(FacetNotDib);
        return;
    }
    BOOL pending = FALSE;
    if (!InitOnceBeginInitialize(&m_decodeOnce, 0, &pending, nullptr))
        std::abort();
    // Not pending means another call already finished the decode.
    if (!pending)
        return;
    decodeFacetBitmap();
    // Completing releases any callers waiting in InitOnceBeginInitialize.
    if (!InitOnceComplete(&m_decodeOnce, 0, nullptr))
        std::abort();
}

void FacetContentGeneration::decodeFacetBitmap()
{
    m_decodeAttempts.fetch_add(1);
    int status = FacetUnusableDib;
    const unsigned char* data = static_cast<const unsigned char*>(m_block.getMemory());
    const size_t size = static_cast<size_t>(m_block.getSize());
    BITMAPINFOHEADER header{};
    // Null data leaves the header zeroed and the status at FacetUnusableDib.
    const size_t pixelOffset = data ? dibPixelOffset(data, size, &header) : 0;
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    uint64_t bytes = 0;
    if (pixelOffset != 0 && bitmapByteSize(width, height, &bytes)) {
        m_decodedBytes.store(bytes);
        // Within the limit the status becomes FacetBitmapRefused, which stands if creating the
        // section or drawing fails below.
        status = bytes > kMaxDecodedFacetBytes ? FacetBitmapTooLarge : FacetBitmapRefused;
    }
    if (status == FacetBitmapRefused) {
        void* bits = nullptr;
        ScopedGdiObject<HBITMAP> section(createTopDownDibSection(width, height, &bits));
        // A device context is created only when the section exists.
        ScopedMemoryDC memoryDc(section ? CreateCompatibleDC(nullptr) : nullptr);
        if (memoryDc) {
            ScopedSelectObject selected(memoryDc.get(), section.get());
            // Copies at 1:1 scale, taking the header, masks and palette from the start of the data
            // and the rows from the computed offset.
            const int lines = StretchDIBits(memoryDc.get(), 0, 0, width, height, 0, 0, width, height,
                                            data + pixelOffset, reinterpret_cast<const BITMAPINFO*>(data),
                                            DIB_RGB_COLORS, SRCCOPY);
            // Flushes GDI so the drawing has reached the section's memory before the pixels are
            // handed out.
            GdiFlush();
            if (selected.isValid() && lines > 0) {
                // The section is deselected before it is kept, so the DC can be deleted without
                // it.
                selected.reset();
                m_decodedBitmap = std::move(section);
                m_decodedPixels = bits;
                m_decodedWidth = width;
                m_decodedHeight = height;
                addDecodedBytes(bytes);
                status = FacetDecoded;
            }
        }
    }
    m_decodeStatus.store(status);
    // Maps decoded to 5, unusable to 3, and too large or refused to 4.
    const uint32_t code = status == FacetDecoded ? 5 : (status == FacetUnusableDib ? 3 : 4);
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        registry.countDecode(status == FacetDecoded, code, m_decodedBytes.load());
    });
}
