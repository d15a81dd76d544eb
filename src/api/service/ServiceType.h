#pragma once

#include "base/FourCC.h"

#include <guiddef.h>

// A service type is a GUID. It may also be named by a four-character code:
// the code forms the GUID's first field, and every code shares the same
// remaining twelve bytes.

// Services with exactly one instance (the timer API, the application API).
inline constexpr FourCC SERVICE_TYPE_UNIQUE = makeFourCC("uniq");
// The type of an enumerator that was not given one.
inline constexpr FourCC SERVICE_TYPE_NONE = makeFourCC("none");
inline constexpr FourCC SERVICE_TYPE_STRING_CONVERTER = makeFourCC("utf8");
inline constexpr FourCC SERVICE_TYPE_REDIRECT = makeFourCC("redr");
inline constexpr FourCC SERVICE_TYPE_IMAGE_LOADER = makeFourCC("imgl");
inline constexpr FourCC SERVICE_TYPE_FONT_RENDERER = makeFourCC("font");
inline constexpr FourCC SERVICE_TYPE_XML_PROVIDER = makeFourCC("xmlp");
inline constexpr FourCC SERVICE_TYPE_IMAGE_GENERATOR = makeFourCC("imgn");

// Every code converts, 0 included.
GUID serviceTypeFromFourCC(FourCC code);

// The name of a well-known service type; null for any other type.
const char* serviceTypeName(const GUID& type);
