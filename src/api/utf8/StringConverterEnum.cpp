/*
 * Filters the string converter services down to those whose supportsEncoding answers above 0.
 */
#include "api/utf8/StringConverterEnum.h"

StringConverterEnum::StringConverterEnum(FourCC encoding)
    : SvcEnumT<svc_stringConverter>(SERVICE_TYPE_STRING_CONVERTER), m_encoding(encoding)
{
}

int StringConverterEnum::testTypedService(svc_stringConverter* converter)
{
    return converter->supportsEncoding(m_encoding) > 0 ? 1 : 0;
}
