#pragma once

#include "api/service/SvcEnum.h"
#include "api/service/svc_redirect.h"
#include "base/string/String.h"

// The redirectors that claim a name in a context.
class RedirectEnum : public SvcEnumT<svc_redirect>
{
public:
    RedirectEnum(const char* name, const char* context);

    int testTypedService(svc_redirect* redirector) override;

    // The name as every accepting redirector rewrote it in turn; a null name
    // gives the empty text.
    static String rewriteName(const char* name, const char* context);

private:
    const char* m_name;
    const char* m_context;
};
