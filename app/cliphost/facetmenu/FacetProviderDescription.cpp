/*
 * Turns a provider's answers for name and kind into the content request its reads are counted
 * under. It rejects a provider with no usable name or with a kind out of range.
 */
#include "cliphost/facetmenu/FacetProviderDescription.h"

#include "cliphost/HostCall.h"
#include "cliphost/HostResult.h"
#include "cliphost/facetmenu/svc_QuiboFacetMenuProvider.h"
#include "cliphost/render/PluginCall.h"

bool describeFacetProvider(Dispatchable* provider, ContentRequest& request)
{
    const char* name = nullptr;
    if (!answered(provider, svc_QuiboFacetMenuProvider::GET_NAME, name) || name == nullptr || *name == '\0')
        return false;
    int kind = 0;
    // An unanswered kind becomes 0 and then fails the range check.
    if (!answered(provider, svc_QuiboFacetMenuProvider::GET_KIND, kind))
        kind = 0;
    if (kind < kFirstPluginKind || kind > kLastPluginKind)
        return false;
    request = makeContentRequest(static_cast<uint32_t>(kind - 1), ContentSurface::FacetMenu);
    copyTextToBuffer(request.label, sizeof(request.label), name);
    return true;
}
