#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"

// A plug-in service (type 'qb07') that adds its own items to a menu opened
// for one history entry: the tray menu's item for the current clipboard
// entry, and the Search & Manage window's entry and facet view menus. A
// code counts as answered when dispatch returns nonzero.
class svc_QuiboFacetMenuProvider : public Dispatchable
{
public:
    static constexpr FourCC kServiceType = makeFourCC("qb07");

    enum : int
    {
        // (QuiboFacetContext*) -> int: nonzero to add items for this entry.
        WANTS_ENTRY = 10,
        // (QuiboMenuHandler*, QuiboFacetContext*): adds its items through
        // the handler.
        ADD_ITEMS = 20,
        // (int item id, QuiboFacetContext*): carries the chosen item out.
        ITEM_CHOSEN = 30,
        // char*: the provider's name, UTF-8, non-empty.
        GET_NAME = 40,
        // int: its kind, 1 to 9; a provider of kind k reads content as
        // requester k - 1.
        GET_KIND = 50,
    };

protected:
    ~svc_QuiboFacetMenuProvider() override = default;
};
