#include "clipmon/ClipboardFacetSource.h"

#include "clipmon/ClipboardBytes.h"
#include "clipmon/ClipboardFormatNames.h"

bool ClipboardFacetSource::readFormat(const char* formatName, MemBlock& out)
{
    const uint32_t number = clipboardFormatFromName(formatName);
    return number != 0 && readClipboardBytes(number, out, nullptr);
}
