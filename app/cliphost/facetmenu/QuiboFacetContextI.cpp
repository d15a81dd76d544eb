/*
 * Answers host calls made to a facet context. dispatch takes only codes that are multiples of ten
 * from GET_KIND to GET_FORMAT_ALPHA_AT and wraps the result and params in a HostCall. On a thread
 * other than the one that built the object, it writes a fixed refusal value instead of calling a
 * getter.
 */
#include "cliphost/facetmenu/QuiboFacetContext.h"

#include "cliphost/HostCall.h"
#include "cliphost/OwnerThreadRule.h"
#include "entries/classes/ClipboardEntry.h"

// refuseOffOwnerThread compares the calling thread against the thread recorded here.
QuiboFacetContextI::QuiboFacetContextI() : m_ownerThread(GetCurrentThreadId()) {}

namespace {

// What a refused code answers.
void writeFacetContextRefusal(int code, HostCall& call)
{
    // Each refused code gets a neutral answer of its own type: the generic entry type, -1, 0 or a
    // null pointer.
    switch (code) {
    case QuiboFacetContext::GET_KIND:
        call.setInt(GenericEntryType);
        return;
    case QuiboFacetContext::GET_ORIGIN:
        call.setInt(-1);
        return;
    case QuiboFacetContext::GET_FORMAT_COUNT:
    case QuiboFacetContext::GET_FORMAT_ALPHA_AT:
        call.setInt(0);
        return;
    case QuiboFacetContext::GET_FORMAT_NAME:
    case QuiboFacetContext::GET_CONTENT:
    case QuiboFacetContext::GET_OWNER_WINDOW:
    case QuiboFacetContext::GET_FORMAT_NAME_AT:
    case QuiboFacetContext::GET_FORMAT_CONTENT_AT:
        call.setPointer(nullptr);
        return;
    }
}

bool isFacetContextCode(int code)
{
    // Rejects codes outside the range and any code in between that is not a multiple of ten, so 25
    // is refused just as 5 is.
    return code >= QuiboFacetContext::GET_KIND && code <= QuiboFacetContext::GET_FORMAT_ALPHA_AT && code % 10 == 0;
}

} // namespace

int QuiboFacetContextI::dispatch(int code, void* result, void** params, int)
{
    // Returning 0 tells the caller this code is not answered here.
    if (!isFacetContextCode(code))
        return 0;
    HostCall call(result, params);
    // A refusal still returns 1, so the code counts as answered, just with the neutral value.
    if (refuseOffOwnerThread(m_ownerThread, code)) {
        writeFacetContextRefusal(code, call);
        return 1;
    }
    switch (code) {
    case GET_KIND:
        call.setInt(getKind());
        return 1;
    case GET_FORMAT_NAME:
        call.setPointer(getFormatName());
        return 1;
    case GET_CONTENT:
        call.setPointer(getContent());
        return 1;
    case GET_ORIGIN:
        call.setInt(getOrigin());
        return 1;
    case GET_OWNER_WINDOW:
        call.setPointer(getOwnerWindow());
        return 1;
    case GET_FORMAT_COUNT:
        call.setInt(getFormatCount());
        return 1;
    case GET_FORMAT_NAME_AT:
        // dispatch does not check the index; whatever the first int argument holds goes straight
        // to the getter.
        call.setPointer(getFormatNameAt(call.intArg(0)));
        return 1;
    case GET_FORMAT_CONTENT_AT:
        call.setPointer(getFormatContentAt(call.intArg(0)));
        return 1;
    case GET_FORMAT_ALPHA_AT:
        call.setInt(getFormatAlphaAt(call.intArg(0)));
        return 1;
    default:
        return 0;
    }
}
