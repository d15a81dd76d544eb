/*
 * Reads a clipboard format's bytes by its name; a name that maps to no format number (0) fails
 * before any read is attempted.
 */
#include "clipmon/ClipboardFacetSource.h"

#include "clipboard/ClipboardBytes.h"
#include "clipboard/ClipboardFormatNames.h"

bool ClipboardFacetSource::readFormat(const char* formatName, MemBlock& out)
{
    const uint32_t number = clipboardFormatFromName(formatName);
    return number != 0 && readClipboardBytes(number, out, nullptr);
}
