#pragma once

#include "cliphost/facetmenu/QuiboFacetContextHost.h"
#include "cliphost/menus/QuiboMenuHandler.h"

#include <memory>

class Dispatchable;

// The menu target of one facet-menu provider in one menu: it tells the
// provider which of its items was chosen, with the provider's facet
// context, and owns that context. The provider's items are plain text
// items, so it measures, draws and answers characters as the base does.
class FacetProviderTarget : public QuiboMenuTarget
{
public:
    FacetProviderTarget(Dispatchable* provider, std::unique_ptr<QuiboFacetContextHost> context);
    ~FacetProviderTarget() override;
    FacetProviderTarget(const FacetProviderTarget&) = delete;
    FacetProviderTarget& operator=(const FacetProviderTarget&) = delete;

    // Code 30 with the item and the context; from the tray menu only while
    // the entry is still the current clipboard entry, since the tray's item
    // stands for whatever the clipboard holds. The context's format list
    // goes afterwards in every case.
    void itemChosen(int id) override;
    void menuClosed(QuiboMenuHandler* handler) override;

    QuiboFacetContextHost& context() { return *m_context; }

private:
    bool deliversChoice() const;

    // The provider stays registered while its plug-in is loaded, and the
    // plug-in menus close before plug-ins are unloaded.
    Dispatchable* m_provider;
    std::unique_ptr<QuiboFacetContextHost> m_context;
    // False once the target is deleted: a provider whose choice closes the
    // plug-in menus deletes the target while it is being told.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
