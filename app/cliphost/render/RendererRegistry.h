#pragma once

#include "base/Guid.h"
#include "base/string/String.h"

#include <vector>

// The program's list of facet renderers: what the renderer providers offer,
// checked and de-duplicated, plus the built-in Text and Bitmap renderers; a
// default order, the user's custom order and the disabled renderers, and
// from them the effective order every reader sees. It decides nothing about
// content: it only names, orders and switches renderers.
//
// Members by file:
//   RendererRegistry.cpp       rows, default and effective order, the custom
//                              order and the disabled list
//   RendererGuidList.cpp       the settings texts of GUID lists
//   LiveRendererRegistry.cpp   the registry of the run, its lookup hook and
//                              settings
//   ProviderOffers.cpp         what the providers offer

// The built-in renderers.
inline constexpr GUID kTextRendererGuid = {0x6E1ECAB7, 0x374D, 0x4B31, {0x91, 0x73, 0x0E, 0x51, 0xB3, 0x7F, 0x03, 0x3F}};
inline constexpr GUID kBitmapRendererGuid = {0x4EA6CB44, 0x3930, 0x46D5, {0x8E, 0x51, 0x4B, 0x7E, 0x14, 0x93, 0x30, 0x33}};

// Renderer roles (the Facets page's labels in brackets).
enum RendererRole : int
{
    RoleSpecialized = 0,  // "Specialized"
    RolePrimary = 1,      // "Primary"
    RoleAlternate = 2,    // "Alternate formatting"
    RoleFallback = 3,     // "Fallback"
};

// One renderer as its provider described it. Unanswered questions leave the
// zero GUID, empty texts, role -1 and kinds 0 (a default row has role 1).
struct ProviderRendererRow
{
    GUID guid = INVALID_GUID;
    String providerId;
    String providerName;
    String displayName;
    int role = RolePrimary;
    int kinds = 0;
};

// One renderer of the registry.
struct RendererRegistryRow : ProviderRendererRow
{
    bool builtIn = false;
    // Not in the disabled list; built-in rows are always enabled.
    bool enabled = true;
};

// Limits of the lists.
inline constexpr int kMaxPluginRenderers = 126;
inline constexpr int kMaxRendererListGuids = 128;

// A value type: the configuration dialog works on a copy and hands it back
// whole. A new registry holds the two built-in rows.
class RendererRegistry
{
public:
    RendererRegistry();

    // Takes the offers that pass validation, whose GUID no other offer
    // repeats, up to 126; appends the built-in rows; sorts them in default
    // order and recomputes the effective order.
    void rebuildRendererRows(const std::vector<ProviderRendererRow>& offers);
    // The effective order, with the enabled flags.
    const std::vector<RendererRegistryRow>& registryRows() const { return orderedRows; }
    std::vector<GUID> copyRendererGuids() const;
    bool hasCustomRendererOrder() const { return hasCustomOrder; }
    // The new custom order: exactly one GUID for each row. Renderers of the
    // old custom order that are not offered now keep their places; false,
    // with nothing changed, for any other list.
    bool setRendererOrder(const std::vector<GUID>& order);
    void resetRendererOrder();
    // False, with nothing changed, for the zero GUID, a GUID no row has and
    // a built-in row, and when the disabled list is full of renderers that
    // are offered.
    bool setRendererDisabled(const GUID& guid, bool enable);

    // The lists as the settings hold them: only version 1 is read; any other
    // leaves both lists empty, so the next save writes the defaults.
    void setListsFromSettings(int version, const char* orderText, const char* disabledText);
    // "facet_renderer_order": the custom order, empty without one.
    String orderText() const;
    // "facet_renderer_disabled": the disabled list in GUID order.
    String disabledText() const;

    // Where the GUID stands in the effective order and whether it is
    // enabled; false for a GUID of no row.
    bool findRenderer(const GUID& guid, int* index, bool* enabled) const;

    // The accepted renderers in default order (plug-in rows, then Text and
    // Bitmap).
    std::vector<RendererRegistryRow> rows;
    std::vector<RendererRegistryRow> orderedRows;
    std::vector<GUID> customOrder;
    std::vector<GUID> disabled;
    bool hasCustomOrder = false;

private:
    bool namesRow(const GUID& guid) const;
    void mergeRowsIntoCustomOrder();
    void computeEffectiveOrder();
};

bool isBuiltInRendererGuid(const GUID& guid);

// Settings texts of GUID lists (RendererGuidList.cpp).
//
// A text split at ';' into untrimmed tokens; a token counts when it is
// exactly the 38-character braced form (hex digits in either case) of a
// nonzero GUID. Repeats are skipped, the built-in GUIDs too unless allowed,
// and tokens after the 128th GUID are ignored.
std::vector<GUID> parseGuidList(const char* text, bool allowBuiltIn);
// The strict 38-character form alone; false for anything else.
bool parseStrictGuidText(const char* text, GUID* guid);
// Nonzero GUIDs in the braced upper-case form, joined with ';'.
String formatGuidList(const std::vector<GUID>& guids);
