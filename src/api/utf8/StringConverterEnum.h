#pragma once

#include "api/service/SvcEnum.h"
#include "api/utf8/svc_stringConverter.h"

// The string converters that support one encoding.
class StringConverterEnum : public SvcEnumT<svc_stringConverter>
{
public:
    explicit StringConverterEnum(FourCC encoding);

    int testTypedService(svc_stringConverter* converter) override;

private:
    FourCC m_encoding;
};
