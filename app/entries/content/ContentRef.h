#pragma once

#include "entries/content/ContentGeneration.h"
#include "entries/content/ContentRequest.h"
#include "entries/diagnostics/PayloadDiagnosticsTicket.h"

#include <cstdint>
#include <memory>

// A reader's hold on one content generation. It keeps the generation alive
// while the entry moves on, and records which entry and which publication of
// its content it came from. Move-only; registered with the payload
// diagnostics while it is non-empty.
class ContentRef
{
public:
    ContentRef() = default;
    ContentRef(std::shared_ptr<ContentGeneration> generation, const ContentRequest& request, uint64_t entryId,
               uint64_t revision, bool reloaded, bool fromCache);
    ContentRef(ContentRef&&) noexcept = default;
    ContentRef& operator=(ContentRef&&) noexcept;
    ContentRef(const ContentRef&) = delete;
    ContentRef& operator=(const ContentRef&) = delete;

    bool isEmpty() const { return !m_generation; }
    const std::shared_ptr<ContentGeneration>& generation() const { return m_generation; }
    uint64_t entryId() const { return m_entryId; }
    uint64_t revision() const { return m_revision; }
    bool reloaded() const { return m_reloaded; }
    bool fromCache() const { return m_fromCache; }
    const PayloadDiagnosticsTicket& ticket() const { return m_ticket; }

    // The text of a text generation (empty when it holds none); null for
    // other forms and for an empty reference.
    const char* text() const;
    // The bytes of a byte-form generation; null when there are none.
    const void* bytes() const;
    uint64_t byteSize() const;
    // The format name of a byte-form generation; null for other forms.
    const char* formatName() const;
    // -1 for an empty reference.
    int form() const;
    uint64_t generationId() const;
    // A bitmap generation's pixels, or a CF_DIB/CF_DIBV5 facet decoded on
    // first use; null and 0 otherwise.
    const void* bitmapPixels() const;
    int bitmapWidth() const;
    int bitmapHeight() const;

    void reset();

private:
    std::shared_ptr<ContentGeneration> m_generation;
    uint64_t m_entryId = 0;
    uint64_t m_revision = 0;
    bool m_reloaded = false;
    bool m_fromCache = false;
    PayloadDiagnosticsTicket m_ticket;
};

enum ContentStatus : uint32_t
{
    ContentOk = 0,
    ContentStale = 1,
    ContentUnavailable = 2,
    ContentNotSupported = 3,
    ContentMissing = 4,
};

// A status with the reference it gave. Moving a result leaves status 4
// (missing) and an empty reference behind.
struct ContentResult
{
    ContentResult() = default;
    ContentResult(ContentResult&& other) noexcept;
    ContentResult& operator=(ContentResult&& other) noexcept;
    ContentResult(const ContentResult&) = delete;
    ContentResult& operator=(const ContentResult&) = delete;

    uint32_t status = ContentMissing;
    ContentRef ref;
};
