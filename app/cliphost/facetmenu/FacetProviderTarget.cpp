/*
 * Delivers a provider's menu choice together with its facet context, guarded against the target
 * being deleted during the call, and afterwards drops the context's format list.
 */
#include "cliphost/facetmenu/FacetProviderTarget.h"

#include "cliphost/facetmenu/svc_QuiboFacetMenuProvider.h"
#include "cliphost/render/PluginCall.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"

#include <utility>

FacetProviderTarget::FacetProviderTarget(Dispatchable* provider, std::unique_ptr<QuiboFacetContextHost> context)
    : m_provider(provider), m_context(std::move(context))
{
}

FacetProviderTarget::~FacetProviderTarget()
{
    *m_alive = false;
}

bool FacetProviderTarget::deliversChoice() const
{
    // Menus opened anywhere else always deliver; a tray menu delivers only while the context's
    // entry is the monitor's current entry.
    if (m_context->getOrigin() != FacetMenuTray)
        return true;
    return g_clipboardMonitor != nullptr && m_context->entry() != nullptr &&
           g_clipboardMonitor->currentEntry().get() == m_context->entry();
}

void FacetProviderTarget::itemChosen(int id)
{
    if (deliversChoice()) {
        const std::shared_ptr<bool> alive = m_alive;
        QuiboFacetContext* context = m_context.get();
        void* params[] = {&id, &context};
        callRendererPlugin(m_provider, svc_QuiboFacetMenuProvider::ITEM_CHOSEN, nullptr, params, 2);
        // The local copy of the flag outlives the target, so if the call deleted the target,
        // nothing of it is touched.
        if (!*alive)
            return;
    }
    m_context->dropFormatList();
}

void FacetProviderTarget::menuClosed(QuiboMenuHandler*) {}
