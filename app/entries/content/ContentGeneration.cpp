/*
 * Builds the immutable payload generations and counts them in the payload diagnostics. Each
 * factory checks its input, copies or takes the bytes, and turns any exception into an empty
 * pointer before registering, so a failed build is never counted. A registered generation reports
 * its removal with its counted size, which a facet decode can grow.
 */
#include "entries/content/ContentGeneration.h"

#include "base/TopDownDibSection.h"
#include "base/string/Utf8Text.h"
#include "entries/diagnostics/PayloadDiagnostics.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

std::atomic<uint64_t> nextGenerationId{1};

uint64_t takeGenerationId()
{
    uint64_t id = nextGenerationId.fetch_add(1);
    // After a wrap 0 comes round once; it never names a generation.
    while (id == 0)
        id = nextGenerationId.fetch_add(1);
    return id;
}

uint32_t facetFlagOf(uint32_t kind)
{
    return kind == ContentGeneration::FacetKind ? 1 : 0;
}

// Constructs and then registers; an exception from allocation or the constructor gives an empty
// pointer and registers nothing.
template <typename Generation, typename... Args>
std::shared_ptr<ContentGeneration> makeRegistered(Args&&... args)
{
    std::shared_ptr<ContentGeneration> generation;
    try {
        generation = std::make_shared<Generation>(std::forward<Args>(args)...);
    } catch (...) {
        return nullptr;
    }
    generation->registerGeneration();
    return generation;
}

} // namespace

// The counted size starts at the byte size, and the id is taken here even if the generation is
// never registered.
ContentGeneration::ContentGeneration(uint32_t kind, uint32_t form, uint64_t byteSize)
    : m_kind(kind), m_form(form), m_byteSize(byteSize), m_countedSize(byteSize), m_generationId(takeGenerationId())
{
}

// Reports the counted size, so bytes a facet decode added are removed with the payload's own;
// unregistered generations report nothing.
ContentGeneration::~ContentGeneration()
{
    if (!m_registered)
        return;
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        registry.countGenerationDestroyed(facetFlagOf(m_kind), m_countedSize.load());
    });
}

void ContentGeneration::registerGeneration()
{
    if (m_registered)
        return;
    // m_registered is set only inside the callback, so if the callback does not run, the
    // destructor reports nothing either.
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        registry.countGenerationCreated(facetFlagOf(m_kind), m_byteSize);
        m_registered = true;
    });
}

TextContentGeneration::TextContentGeneration(std::shared_ptr<String> text, uint64_t byteSize)
    : ContentGeneration(TextKind, TextForm, byteSize), m_text(std::move(text))
{
}

GenericContentGeneration::GenericContentGeneration(const char* formatName, std::vector<unsigned char>&& bytes)
    : ContentGeneration(GenericKind, BytesForm, bytes.size()), m_formatName(formatName), m_bytes(std::move(bytes))
{
}

// Sized in 64 bits: 40000 by 40000 pixels is 6,400,000,000 bytes, beyond the range of int.
BitmapContentGeneration::BitmapContentGeneration(HBITMAP section, void* pixels, int width, int height)
    : ContentGeneration(BitmapKind, BitmapForm, static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4),
      m_section(section), m_pixels(pixels), m_width(width), m_height(height)
{
}

FacetContentGeneration::FacetContentGeneration(const char* formatName, MemBlock&& block)
    : ContentGeneration(FacetKind, BytesForm, static_cast<uint64_t>(block.getSize())), m_formatName(formatName),
      m_block(std::move(block))
{
}

// Given only once the status says decoded, so a reader during a decode or after a failed one sees
// null.
const void* FacetContentGeneration::decodedPixels() const
{
    return m_decodeStatus.load() == FacetDecoded ? m_decodedPixels : nullptr;
}

int FacetContentGeneration::decodedWidth() const
{
    return m_decodeStatus.load() == FacetDecoded ? m_decodedWidth : 0;
}

int FacetContentGeneration::decodedHeight() const
{
    return m_decodeStatus.load() == FacetDecoded ? m_decodedHeight : 0;
}

// The counted size grows even when unregistered; the diagnostics hear of the growth only for a
// registered generation.
void FacetContentGeneration::addDecodedBytes(uint64_t bytes)
{
    addCountedSize(bytes);
    if (!registered())
        return;
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        registry.countGenerationGrowth(1, bytes);
        registry.updateReferencedBytes(generationId(), countedSize());
    });
}

std::shared_ptr<ContentGeneration> makeTextGeneration(const char* bytes, int64_t count)
{
    if (!isValidUtf8Bytes(bytes, count))
        return nullptr;
    std::shared_ptr<String> text;
    try {
        text = std::make_shared<String>();
    } catch (...) {
        return nullptr;
    }
    if (count > 0)
        text->setN(bytes, static_cast<size_t>(count));
    // A stored length other than count is treated as a failed store, giving an empty pointer
    // rather than a truncated text.
    if (text->len() != count)
        return nullptr;
    return makeRegistered<TextContentGeneration>(std::move(text), static_cast<uint64_t>(count));
}

std::shared_ptr<ContentGeneration> makeTextGenerationFromString(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // Lengths of 2^31 bytes or more are refused.
    if (length >= 0x80000000ULL)
        return nullptr;
    return makeTextGeneration(text, static_cast<int64_t>(length));
}

std::shared_ptr<ContentGeneration> makeGenericGeneration(const char* formatName, const void* bytes, int64_t count)
{
    // A count of 0 may come with null bytes and gives an empty payload; a positive count needs a
    // pointer.
    if (!formatName || !*formatName || count < 0 || (count > 0 && !bytes))
        return nullptr;
    std::vector<unsigned char> copy;
    try {
        const unsigned char* first = static_cast<const unsigned char*>(bytes);
        if (count > 0)
            copy.assign(first, first + count);
    } catch (...) {
        return nullptr;
    }
    return makeRegistered<GenericContentGeneration>(formatName, std::move(copy));
}

std::shared_ptr<ContentGeneration> makeBitmapGeneration(int width, int height, const void* pixels)
{
    uint64_t size = 0;
    if (!bitmapByteSize(width, height, &size) || !pixels)
        return nullptr;
    void* bits = nullptr;
    // The scoped handle owns the section until the generation exists, so a throwing construction
    // frees it.
    ScopedGdiObject<HBITMAP> section(createTopDownDibSection(width, height, &bits));
    if (!section)
        return nullptr;
    std::memcpy(bits, pixels, static_cast<size_t>(size));
    std::shared_ptr<ContentGeneration> generation;
    try {
        generation = std::make_shared<BitmapContentGeneration>(section.get(), bits, width, height);
    } catch (...) {
        return nullptr;
    }
    // The generation's own handle now owns the section; keeping the local owner as well would free
    // it twice.
    section.release();
    // Registered here, not through makeRegistered, because the handle hand-off must fall between
    // construction and registration.
    generation->registerGeneration();
    return generation;
}

std::shared_ptr<ContentGeneration> makeFacetGeneration(const char* formatName, MemBlock&& block)
{
    // Moved to a local first, so the caller's block is emptied in every case and freed whenever no
    // generation is made.
    MemBlock taken(std::move(block));
    if (!formatName || !*formatName || taken.getSize() < 1)
        return nullptr;
    return makeRegistered<FacetContentGeneration>(formatName, std::move(taken));
}

// Checked against the kind tag, so another kind gives null instead of a bad downcast.
const TextContentGeneration* asTextGeneration(const ContentGeneration* generation)
{
    if (!generation || generation->kind() != ContentGeneration::TextKind)
        return nullptr;
    return static_cast<const TextContentGeneration*>(generation);
}

const GenericContentGeneration* asGenericGeneration(const ContentGeneration* generation)
{
    if (!generation || generation->kind() != ContentGeneration::GenericKind)
        return nullptr;
    return static_cast<const GenericContentGeneration*>(generation);
}

const BitmapContentGeneration* asBitmapGeneration(const ContentGeneration* generation)
{
    if (!generation || generation->kind() != ContentGeneration::BitmapKind)
        return nullptr;
    return static_cast<const BitmapContentGeneration*>(generation);
}

FacetContentGeneration* asFacetGeneration(ContentGeneration* generation)
{
    if (!generation || generation->kind() != ContentGeneration::FacetKind)
        return nullptr;
    return static_cast<FacetContentGeneration*>(generation);
}
