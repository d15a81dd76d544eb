/*
 * Passes a name through each redirector service that claims it. Each rewrite is written into one
 * zeroed buffer of fixed size.
 */
#include "api/service/RedirectEnum.h"

#include "api/service/koServiceFactory.h"
#include "base/MemBlock.h"

namespace {

constexpr int kRewriteBufferSize = 8192;

}

RedirectEnum::RedirectEnum(const char* name, const char* context)
    : SvcEnumT<svc_redirect>(SERVICE_TYPE_REDIRECT), m_name(name), m_context(context)
{
}

int RedirectEnum::testTypedService(svc_redirect* redirector)
{
    // Any non-zero claim from isMine becomes 1.
    return redirector->isMine(m_name, m_context) != 0 ? 1 : 0;
}

String RedirectEnum::rewriteName(const char* name, const char* context)
{
    if (name == nullptr)
        return String();

    String current(name);
    // Claims are tested against the original name. Rewrites apply to the current text: if "a"
    // becomes "b" in the first redirector, the second rewrites "b".
    RedirectEnum redirectors(name, context);
    MemBlock buffer(kRewriteBufferSize);
    while (svc_redirect* redirector = redirectors.getNext(0)) {
        // Cleared before each call so that text left by an earlier redirector never survives into
        // this one.
        buffer.zeroFill();
        char* text = static_cast<char*>(buffer.getMemory());
        if (text != nullptr && redirector->rewrite(current.getValue(), context, text, kRewriteBufferSize) != 0) {
            // A redirector that filled the whole buffer left no terminator.
            text[kRewriteBufferSize - 1] = '\0';
            current = text;
        }
        // Interfaces are taken unlocked, so each goes straight back to its factory rather than
        // through release.
        if (koServiceFactory* factory = redirectors.currentFactory())
            factory->returnInterface(redirector);
    }
    return current;
}
