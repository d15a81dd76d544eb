/*
 * Wraps one shared generation with the entry id and revision it was read for, and holds a
 * diagnostics ticket for as long as it holds the generation. The accessors give typed views that
 * are null, empty or 0 for another kind, and the bitmap accessors decode a facet on first use.
 * ContentResult pairs a ref with a status; moving it leaves the source ContentMissing.
 */
#include "entries/content/ContentRef.h"

#include <utility>

ContentRef::ContentRef(std::shared_ptr<ContentGeneration> generation, const ContentRequest& request,
                       uint64_t entryId, uint64_t revision, bool reloaded, bool fromCache)
    : m_generation(std::move(generation)), m_entryId(entryId), m_revision(revision), m_reloaded(reloaded),
      m_fromCache(fromCache)
{
    // A ref without a generation gets no ticket and reports nothing to the diagnostics.
    if (!m_generation)
        return;
    const uint32_t facetFlag = m_generation->kind() == ContentGeneration::FacetKind ? 1 : 0;
    m_ticket = PayloadDiagnosticsTicket::registerReference(request, entryId, revision, m_generation->form(),
                                                           facetFlag, m_generation->generationId(),
                                                           m_generation->byteSize(), m_generation->countedSize(),
                                                           reloaded, fromCache);
}

ContentRef& ContentRef::operator=(ContentRef&& other) noexcept
{
    if (this != &other) {
        // The old registration goes before the old generation.
        m_ticket = std::move(other.m_ticket);
        m_generation = std::move(other.m_generation);
        // The source is left empty with zeroed ids, so it reports nothing and holds nothing.
        m_entryId = std::exchange(other.m_entryId, 0);
        m_revision = std::exchange(other.m_revision, 0);
        m_reloaded = std::exchange(other.m_reloaded, false);
        m_fromCache = std::exchange(other.m_fromCache, false);
    }
    return *this;
}

void ContentRef::reset()
{
    // The ticket is dropped before the generation is released, the same order that move assignment
    // keeps.
    m_ticket.drop();
    m_generation.reset();
    m_entryId = 0;
    m_revision = 0;
    m_reloaded = false;
    m_fromCache = false;
}

const char* ContentRef::text() const
{
    const TextContentGeneration* generation = asTextGeneration(m_generation.get());
    if (!generation)
        return nullptr;
    // Null only for a non-text ref; a text generation without a string gives an empty string.
    return generation->text() ? generation->text()->getValueSafe() : "";
}

const void* ContentRef::bytes() const
{
    // An empty payload gives null rather than the pointer of an empty vector or block; bitmap and
    // text refs also give null.
    if (const GenericContentGeneration* generic = asGenericGeneration(m_generation.get()))
        return generic->bytes().empty() ? nullptr : generic->bytes().data();
    if (FacetContentGeneration* facet = asFacetGeneration(m_generation.get()))
        return facet->block().getSize() >= 1 ? facet->block().getMemory() : nullptr;
    return nullptr;
}

uint64_t ContentRef::byteSize() const
{
    return m_generation ? m_generation->byteSize() : 0;
}

const char* ContentRef::formatName() const
{
    if (const GenericContentGeneration* generic = asGenericGeneration(m_generation.get()))
        return generic->formatName().getValueSafe();
    if (FacetContentGeneration* facet = asFacetGeneration(m_generation.get()))
        return facet->formatName().getValueSafe();
    // Text and bitmap refs have no format name.
    return nullptr;
}

int ContentRef::form() const
{
    // -1 for an empty ref, distinct from TextForm, which is 0.
    return m_generation ? static_cast<int>(m_generation->form()) : -1;
}

uint64_t ContentRef::generationId() const
{
    return m_generation ? m_generation->generationId() : 0;
}

const void* ContentRef::bitmapPixels() const
{
    if (const BitmapContentGeneration* bitmap = asBitmapGeneration(m_generation.get()))
        return bitmap->pixels();
    if (FacetContentGeneration* facet = asFacetGeneration(m_generation.get())) {
        // The first pixel query of a facet decodes it, at most once; a facet that fails to decode
        // gives null here and 0 for its sizes.
        facet->ensureDecoded();
        return facet->decodedPixels();
    }
    return nullptr;
}

int ContentRef::bitmapWidth() const
{
    if (const BitmapContentGeneration* bitmap = asBitmapGeneration(m_generation.get()))
        return bitmap->width();
    if (FacetContentGeneration* facet = asFacetGeneration(m_generation.get())) {
        facet->ensureDecoded();
        return facet->decodedWidth();
    }
    return 0;
}

int ContentRef::bitmapHeight() const
{
    if (const BitmapContentGeneration* bitmap = asBitmapGeneration(m_generation.get()))
        return bitmap->height();
    if (FacetContentGeneration* facet = asFacetGeneration(m_generation.get())) {
        facet->ensureDecoded();
        return facet->decodedHeight();
    }
    return 0;
}

// The source's status becomes ContentMissing, so a moved-from result never claims content.
ContentResult::ContentResult(ContentResult&& other) noexcept
    : status(std::exchange(other.status, ContentMissing)), ref(std::move(other.ref))
{
}

ContentResult& ContentResult::operator=(ContentResult&& other) noexcept
{
    if (this != &other) {
        status = std::exchange(other.status, ContentMissing);
        ref = std::move(other.ref);
    }
    return *this;
}
