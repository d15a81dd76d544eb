#include "cliphost/RegistryObjects.h"

namespace {

// The largest size an int result can carry.
constexpr uint64_t kLargestReportedSize = 0x7FFFFFFF;

}

int QuiboContentAccessHost::getForm()
{
    return isValid() ? m_content.form() : FORM_NONE;
}

const char* QuiboContentAccessHost::getFormatName()
{
    if (!isValid() || m_content.form() != FORM_BYTES)
        return nullptr;
    const char* name = m_content.formatName();
    return name != nullptr ? name : "";
}

const void* QuiboContentAccessHost::getData()
{
    if (!isValid())
        return nullptr;
    switch (m_content.form()) {
    case FORM_TEXT:
        return m_content.text();
    case FORM_BITMAP:
        return m_content.bitmapPixels();
    default:
        return m_content.bytes();
    }
}

int QuiboContentAccessHost::getSize()
{
    if (!isValid())
        return 0;
    // A size that does not fit is reported as none rather than cut.
    const uint64_t size = m_content.byteSize();
    return size > kLargestReportedSize ? 0 : static_cast<int>(size);
}

const char* QuiboContentAccessHost::getText()
{
    return isValid() && m_content.form() == FORM_TEXT ? m_content.text() : nullptr;
}

int QuiboContentAccessHost::getWidth()
{
    const int width = isValid() ? m_content.bitmapWidth() : 0;
    return width >= 1 ? width : -1;
}

int QuiboContentAccessHost::getHeight()
{
    const int height = isValid() ? m_content.bitmapHeight() : 0;
    return height >= 1 ? height : -1;
}

const void* QuiboContentAccessHost::getPixels()
{
    return isValid() ? m_content.bitmapPixels() : nullptr;
}
