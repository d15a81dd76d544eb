#pragma once

#include "cliphost/render/RendererRegistry.h"

// The one registry of the run and what reaches it. UI thread only.

// The live registry; it holds the two built-in rows from the start.
RendererRegistry& rendererRegistry();
// Asks every provider again, rebuilds the live registry's rows and installs
// findRegistryRenderer as the lookup hook. Start-up calls it once the
// plug-ins are loaded.
void rebuildRendererRegistry();
// The lists from the settings, then a rebuild.
void applyRendererSettings(int version, const char* orderText, const char* disabledText);
// The texts of "facet_renderer_order" and "facet_renderer_disabled".
String saveRendererOrder();
String saveRendererDisabled();
// The configuration dialog's working copy, on Apply.
void adoptRendererRegistry(const RendererRegistry& registry);
// The live registry's findRenderer.
bool findRegistryRenderer(const GUID& guid, int* index, bool* enabled);

// How the facet engine asks where a renderer stands and whether it is
// enabled. Null until the first rebuild: the engine then takes every
// renderer as known and enabled and keeps the order it found.
using RendererLookupHook = bool (*)(const GUID& guid, int* index, bool* enabled);
RendererLookupHook rendererLookupHook();
void setRendererLookupHook(RendererLookupHook hook);

// What the renderer providers ('qb06') offer, provider by provider in
// registration order (ProviderOffers.cpp).
std::vector<ProviderRendererRow> collectProviderRenderers();
