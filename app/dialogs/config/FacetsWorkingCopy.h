#pragma once

#include "cliphost/render/RendererRegistry.h"

// The Facets page's copy of the renderer registry while the dialog is open:
// taken when the page is first shown (loaded), marked when the page changed
// it (changed), and handed to the live registry at OK or Apply. It outlives
// the page, so that a page switch keeps what the user moved. UI thread only.
struct FacetsWorkingCopy
{
    RendererRegistry registry;
    bool loaded = false;
    bool changed = false;
};

FacetsWorkingCopy& facetsWorkingCopy();
