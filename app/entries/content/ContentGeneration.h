#pragma once

#include "base/MemBlock.h"
#include "base/ScopedHandles.h"
#include "base/string/String.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// One payload of an entry (its main payload or one facet) whose bytes never
// change after it is made. Generations are shared through shared pointers,
// may cross to other threads, and carry a process-wide id that is never 0
// and never reused within a run.
class ContentGeneration
{
public:
    enum Kind : uint32_t { TextKind = 0, GenericKind = 1, BitmapKind = 2, FacetKind = 3 };
    enum Form : uint32_t { TextForm = 0, BitmapForm = 1, BytesForm = 4 };

    virtual ~ContentGeneration();
    ContentGeneration(const ContentGeneration&) = delete;
    ContentGeneration& operator=(const ContentGeneration&) = delete;

    uint32_t kind() const { return m_kind; }
    uint32_t form() const { return m_form; }
    uint64_t byteSize() const { return m_byteSize; }
    uint64_t generationId() const { return m_generationId; }
    // byteSize, plus the size of a decoded facet bitmap.
    uint64_t countedSize() const { return m_countedSize.load(); }
    bool registered() const { return m_registered; }

    // Reports a made generation to the diagnostics once.
    void registerGeneration();

protected:
    ContentGeneration(uint32_t kind, uint32_t form, uint64_t byteSize);
    void addCountedSize(uint64_t bytes) { m_countedSize.fetch_add(bytes); }

private:
    const uint32_t m_kind;
    const uint32_t m_form;
    const uint64_t m_byteSize;
    std::atomic<uint64_t> m_countedSize;
    const uint64_t m_generationId;
    bool m_registered = false;
};

class TextContentGeneration : public ContentGeneration
{
public:
    TextContentGeneration(std::shared_ptr<String> text, uint64_t byteSize);
    // Shared with the entry's text once the generation is current. Never
    // changed: a new text is a new generation, so that a held text may be
    // read on another thread (the history search's worker).
    const std::shared_ptr<String>& text() const { return m_text; }

private:
    std::shared_ptr<String> m_text;
};

class GenericContentGeneration : public ContentGeneration
{
public:
    GenericContentGeneration(const char* formatName, std::vector<unsigned char>&& bytes);
    const String& formatName() const { return m_formatName; }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }

private:
    String m_formatName;
    std::vector<unsigned char> m_bytes;
};

class BitmapContentGeneration : public ContentGeneration
{
public:
    BitmapContentGeneration(HBITMAP section, void* pixels, int width, int height);
    const void* pixels() const { return m_pixels; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    ScopedGdiObject<HBITMAP> m_section;
    void* m_pixels;
    int m_width;
    int m_height;
};

// Facet decode status.
enum FacetDecodeStatus : int
{
    FacetNotDecoded = 0,
    FacetDecoded = 1,
    FacetNotDib = 2,
    FacetUnusableDib = 3,
    FacetBitmapTooLarge = 4,
    FacetBitmapRefused = 5,
};

// A decoded facet bitmap may not exceed this many bytes.
inline constexpr uint64_t kMaxDecodedFacetBytes = 0x8000000;

class FacetContentGeneration : public ContentGeneration
{
public:
    FacetContentGeneration(const char* formatName, MemBlock&& block);

    const String& formatName() const { return m_formatName; }
    const MemBlock& block() const { return m_block; }

    // Decodes a "CF_DIB" or "CF_DIBV5" payload into top-down 32-bpp pixels,
    // at most once however many threads ask at the same time.
    void ensureDecoded();
    // The decoded bitmap; null and 0 unless the decode status is 1.
    const void* decodedPixels() const;
    int decodedWidth() const;
    int decodedHeight() const;

    int decodeStatus() const { return m_decodeStatus.load(); }
    uint64_t decodedBytes() const { return m_decodedBytes.load(); }
    uint64_t decodeAttempts() const { return m_decodeAttempts.load(); }

private:
    void decodeFacetBitmap();
    void addDecodedBytes(uint64_t bytes);

    String m_formatName;
    MemBlock m_block;
    INIT_ONCE m_decodeOnce = INIT_ONCE_STATIC_INIT;
    ScopedGdiObject<HBITMAP> m_decodedBitmap;
    void* m_decodedPixels = nullptr;
    int m_decodedWidth = 0;
    int m_decodedHeight = 0;
    std::atomic<int> m_decodeStatus{FacetNotDecoded};
    std::atomic<uint64_t> m_decodedBytes{0};
    std::atomic<uint64_t> m_decodeAttempts{0};
};

// Factories: an empty pointer on any failure; a made generation is reported
// to the payload diagnostics.
std::shared_ptr<ContentGeneration> makeTextGeneration(const char* bytes, int64_t count);
std::shared_ptr<ContentGeneration> makeTextGenerationFromString(const char* text);
std::shared_ptr<ContentGeneration> makeGenericGeneration(const char* formatName, const void* bytes, int64_t count);
std::shared_ptr<ContentGeneration> makeBitmapGeneration(int width, int height, const void* pixels);
// The block is taken; it is freed when no generation is made.
std::shared_ptr<ContentGeneration> makeFacetGeneration(const char* formatName, MemBlock&& block);

// Typed views of a generation; null when the generation is of another kind.
const TextContentGeneration* asTextGeneration(const ContentGeneration* generation);
const GenericContentGeneration* asGenericGeneration(const ContentGeneration* generation);
const BitmapContentGeneration* asBitmapGeneration(const ContentGeneration* generation);
FacetContentGeneration* asFacetGeneration(ContentGeneration* generation);
