#include "cliphost/RegistryObjects.h"

#include "cliphost/ContentAccessOpen.h"

const void* contentAccessData(const ContentRef& content)
{
    switch (content.form()) {
    case QuiboContentAccess::FORM_TEXT:
        return content.text();
    case QuiboContentAccess::FORM_BITMAP:
        return content.bitmapPixels();
    default:
        return content.bytes();
    }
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
    return isValid() ? contentAccessData(m_content) : nullptr;
}

int QuiboContentAccessHost::getSize()
{
    return isValid() ? reportedContentSize(m_content.byteSize()) : 0;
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
