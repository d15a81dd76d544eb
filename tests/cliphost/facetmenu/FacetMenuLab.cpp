/*
 * Loads the test plug-in's folder for the object's life and drives its control service through
 * reset, set and stats; facetProvider fills a provider configuration from a name, kind and item
 * ids.
 */
#include "cliphost/facetmenu/FacetMenuLab.h"

#include "api/service/SvcEnum.h"

#include <cstdio>

FacetMenuLab::FacetMenuLab() : m_folder({"menu_lab.koc"})
{
    // m_control stays null when the service is not found, which loaded() reports.
    m_control = static_cast<Dispatchable*>(SvcEnum(kFacetMenuLabServiceType).getNext());
    // Reset on construction and destruction, so providers start and end at their defaults.
    reset();
}

FacetMenuLab::~FacetMenuLab()
{
    reset();
}

void FacetMenuLab::reset()
{
    dispatchCallNoResult(m_control, FACET_MENU_LAB_RESET);
}

void FacetMenuLab::set(int provider, const FacetMenuLabProvider& config)
{
    dispatchCallNoResult(m_control, FACET_MENU_LAB_SET_PROVIDER, provider, &config);
}

FacetMenuLabStats FacetMenuLab::stats(int provider)
{
    FacetMenuLabStats stats;
    dispatchCallNoResult(m_control, FACET_MENU_LAB_STATS, provider, &stats);
    return stats;
}

FacetMenuLabProvider facetProvider(const std::string& name, int kind, const std::vector<int>& items)
{
    FacetMenuLabProvider config;
    std::snprintf(config.name, sizeof(config.name), "%s", name.c_str());
    config.kind = kind;
    // At most kFacetMenuLabItems ids are copied; itemCount follows the last copied, so six ids
    // give four items.
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kFacetMenuLabItems); ++i) {
        config.itemIds[i] = items[i];
        std::snprintf(config.itemTexts[i], sizeof(config.itemTexts[i]), "Item %d", items[i]);
        config.itemCount = static_cast<int>(i) + 1;
    }
    return config;
}
