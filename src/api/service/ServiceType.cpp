/*
 * Turns four-character codes into service-type GUIDs and gives display names to a few well-known
 * types.
 */
#include "api/service/ServiceType.h"

#include "base/Guid.h"

namespace {

struct ServiceTypeNameRow
{
    FourCC code;
    const char* name;
};

// Searched in row order; the last row ends the table.
constexpr ServiceTypeNameRow kServiceTypeNames[] = {
    {SERVICE_TYPE_IMAGE_LOADER, "Image Loader"},
    {SERVICE_TYPE_REDIRECT, "Filename Redirector"},
    {SERVICE_TYPE_FONT_RENDERER, "Font Renderer"},
    {SERVICE_TYPE_STRING_CONVERTER, "String Encoding Converter"},
    {SERVICE_TYPE_XML_PROVIDER, "XML Provider"},
    {SERVICE_TYPE_IMAGE_GENERATOR, "Image Generator"},
    {SERVICE_TYPE_NONE, nullptr},
};

}

GUID serviceTypeFromFourCC(FourCC code)
{
    // The code fills the first field and every other field is fixed, so two codes give equal GUIDs
    // only when the codes are equal.
    return GUID{code, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
}

const char* serviceTypeName(const GUID& type)
{
    for (const ServiceTypeNameRow& row : kServiceTypeNames) {
        // The 'none' row stops the search, so 'none' has no name, and neither do 'uniq' or any
        // type not listed.
        if (row.name == nullptr)
            break;
        if (guidOrder(serviceTypeFromFourCC(row.code), type) == 0)
            return row.name;
    }
    return nullptr;
}
