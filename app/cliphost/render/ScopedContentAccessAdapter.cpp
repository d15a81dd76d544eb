/*
 * Gives a renderer read access to content, either through a held content reference or through a
 * private copy of bytes made at construction. Each getter prefers the reference when one is held
 * and otherwise answers from the copy. If the copying constructor rejects its input, the form
 * stays FORM_NONE, so getData returns null and isValid is false.
 */
#include "cliphost/render/ScopedContentAccessAdapter.h"

#include "base/TopDownDibSection.h"
#include "cliphost/ContentAccessOpen.h"

#include <cstdint>

namespace {

constexpr int kLargestSize = 0x7FFFFFFF;

bool bitmapFits(const void* bytes, int size, int width, int height)
{
    uint64_t expected = 0;
    // The byte count from bitmapByteSize must fit in an int and equal size exactly. For example, a
    // width of 2 and height of 3 require a size of 24. Null bytes fail even for an empty bitmap.
    return bytes != nullptr && bitmapByteSize(width, height, &expected) && expected <= kLargestSize &&
           expected == static_cast<uint64_t>(size);
}

} // namespace

ScopedContentAccessAdapter::ScopedContentAccessAdapter(int form, const char* formatName, const void* bytes, int size,
                                                       int width, int height)
    : m_formatName(formatName)
{
    if (size < 0 || (size > 0 && bytes == nullptr))
        return;
    if (form != FORM_TEXT && form != FORM_BITMAP && form != FORM_BYTES)
        return;
    // A text of the largest int size is refused, because the room of size + 1 below would overflow
    // int.
    if (form == FORM_TEXT && size == kLargestSize)
        return;
    if (form == FORM_BITMAP && !bitmapFits(bytes, size, width, height))
        return;
    // Text gets one byte beyond its size, kept for the terminating zero that getText's callers
    // read up to.
    const int room = form == FORM_TEXT ? size + 1 : size;
    MemBlock copy(room);
    // A block smaller than asked for means allocation failed, and the adapter stays invalid.
    if (copy.getSize() != room)
        return;
    // For size 0 nothing is copied, so an empty text holds just the extra byte.
    if (size > 0)
        copy.copyIn(bytes, size);
    m_data = std::move(copy);
    m_form = form;
    m_size = size;
    // Width and height stay -1 for text and raw bytes.
    if (form == FORM_BITMAP) {
        m_width = width;
        m_height = height;
    }
}

ScopedContentAccessAdapter::ScopedContentAccessAdapter(ContentRef&& content, const char* formatName)
    : m_content(std::move(content)), m_formatName(formatName)
{
}

ScopedContentAccessAdapter::~ScopedContentAccessAdapter() = default;

int ScopedContentAccessAdapter::getForm()
{
    return !m_content.isEmpty() ? m_content.form() : m_form;
}

const char* ScopedContentAccessAdapter::getFormatName()
{
    if (!m_content.isEmpty() && m_content.formatName() != nullptr)
        return m_content.formatName();
    return m_formatName.getValueSafe();
}

const void* ScopedContentAccessAdapter::getData()
{
    if (!m_content.isEmpty())
        return contentAccessData(m_content);
    return m_form >= 0 ? m_data.getMemory() : nullptr;
}

int ScopedContentAccessAdapter::getSize()
{
    return !m_content.isEmpty() ? reportedContentSize(m_content.byteSize()) : m_size;
}

const char* ScopedContentAccessAdapter::getText()
{
    if (!m_content.isEmpty())
        return m_content.form() == FORM_TEXT ? m_content.text() : nullptr;
    return m_form == FORM_TEXT ? static_cast<const char*>(m_data.getMemory()) : nullptr;
}

int ScopedContentAccessAdapter::getWidth()
{
    // A reference without a positive width or height reports -1, the same as the copy's default.
    if (!m_content.isEmpty())
        return m_content.bitmapWidth() > 0 ? m_content.bitmapWidth() : -1;
    return m_width;
}

int ScopedContentAccessAdapter::getHeight()
{
    if (!m_content.isEmpty())
        return m_content.bitmapHeight() > 0 ? m_content.bitmapHeight() : -1;
    return m_height;
}

const void* ScopedContentAccessAdapter::getPixels()
{
    if (!m_content.isEmpty())
        return m_content.bitmapPixels();
    return m_form == FORM_BITMAP ? m_data.getMemory() : nullptr;
}
