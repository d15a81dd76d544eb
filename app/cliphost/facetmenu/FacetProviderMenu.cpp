/*
 * Walks every registered facet-menu provider service and gives each one a chance to add items for
 * one history entry. For each provider, offerEntryToProvider builds the request and a facet
 * context and asks whether the provider wants the entry. It then wraps provider and context in a
 * menu target, registers it, and adds a top-level handler before asking the provider to add its
 * items.
 */
#include "cliphost/facetmenu/FacetProviderMenu.h"

#include "api/service/SvcEnum.h"
#include "cliphost/facetmenu/FacetProviderDescription.h"
#include "cliphost/facetmenu/FacetProviderTarget.h"
#include "cliphost/facetmenu/svc_QuiboFacetMenuProvider.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/render/PluginCall.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"

#include <new>
#include <utility>

namespace {

// One provider's turn: true when it got a handler on the model.
bool offerEntryToProvider(Dispatchable* provider, MenuModel* model, const std::shared_ptr<ClipboardEntry>& entry,
                          int slot, int origin, HWND owner)
{
    ContentRequest request;
    if (!describeFacetProvider(provider, request))
        return false;
    std::unique_ptr<QuiboFacetContextHost> context(
        new (std::nothrow) QuiboFacetContextHost(entry, slot, origin, owner, request));
    if (!context)
        return false;
    QuiboFacetContext* given = context.get();
    int wants = 0;
    // When the provider declines, the context is still owned by the unique_ptr and is deleted on
    // return.
    if (!answered(provider, svc_QuiboFacetMenuProvider::WANTS_ENTRY, wants, given) || wants == 0)
        return false;
    // Ownership of the context passes to the target, which stays registered until the plug-in
    // menus close.
    auto* target = new (std::nothrow) FacetProviderTarget(provider, std::move(context));
    if (target == nullptr)
        return false;
    registerMenuTarget(target);
    QuiboMenuHandler* handler = addTopLevelMenuHandler(target, model);
    if (handler == nullptr)
        return false;
    // The provider receives pointers to the handler pointer and to the context pointer.
    void* params[] = {&handler, &given};
    callRendererPlugin(provider, svc_QuiboFacetMenuProvider::ADD_ITEMS, nullptr, params, 2);
    return true;
}

} // namespace

int buildFacetProviderMenu(MenuModel* model, ClipboardEntry* entry, int slot, int origin, HWND owner)
{
    if (model == nullptr || entry == nullptr || g_clipboardMonitor == nullptr)
        return 0;
    // Only an entry of the history: the context holds it by the history's
    // own reference.
    const std::shared_ptr<ClipboardEntry> listed = g_clipboardMonitor->findEntryRef(entry);
    if (!listed)
        return 0;
    int count = 0;
    SvcEnum providers(svc_QuiboFacetMenuProvider::kServiceType);
    while (void* found = providers.getNext(1)) {
        if (offerEntryToProvider(static_cast<Dispatchable*>(found), model, listed, slot, origin, owner))
            ++count;
        // Each found service is released after its turn, whether or not it took part.
        providers.release(found);
    }
    return count;
}
