#pragma once

#include "api/service/Dispatchable.h"
#include "cliphost/facetmenu/FacetMenuLabCodes.h"
#include "fixtures/TestPluginFolder.h"

#include <string>
#include <vector>

// The real plug-in "menu_lab.koc", loaded for the life of the object, and
// the service through which the tests configure its three facet-menu
// providers (its popup modifiers keep empty scripts and add nothing).
// It starts with no provider taking part (none gives a name).
class FacetMenuLab
{
public:
    FacetMenuLab();
    ~FacetMenuLab();
    FacetMenuLab(const FacetMenuLab&) = delete;
    FacetMenuLab& operator=(const FacetMenuLab&) = delete;

    bool loaded() const { return m_control != nullptr; }
    void reset();
    void set(int provider, const FacetMenuLabProvider& config);
    FacetMenuLabStats stats(int provider);

private:
    TestPluginFolder m_folder;
    Dispatchable* m_control = nullptr;
};

// A provider that takes part under the name, of the kind, adding items
// with these ids (texts "Item <id>").
FacetMenuLabProvider facetProvider(const std::string& name, int kind = 1, const std::vector<int>& items = {});
