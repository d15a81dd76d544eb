#pragma once

#include "entries/content/ContentRequest.h"

class Dispatchable;

// The request a facet-menu provider's reads are counted under: requester
// k - 1 for its kind k, the facet menus, and its name (the first 255 bytes)
// as owner. False, leaving the request alone, when the provider gives no
// name, an empty one, or a kind outside 1 to 9 (unanswered counts as 0):
// such a provider takes no part.
bool describeFacetProvider(Dispatchable* provider, ContentRequest& request);
