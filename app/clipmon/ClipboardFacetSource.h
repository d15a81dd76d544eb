#pragma once

#include "entries/facets/FacetUpdate.h"

// The data of the formats of the clipboard that the capture holds open, by
// format name.
class ClipboardFacetSource : public FacetDataSource
{
public:
    bool readFormat(const char* formatName, MemBlock& out) override;
};
