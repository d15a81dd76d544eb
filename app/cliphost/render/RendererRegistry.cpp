/*
 * Holds the renderer rows of one run, plug-in offers that pass validation plus the Text and Bitmap
 * rows, sorted into a default order, and derives orderedRows from them: the effective order with
 * each row's enabled flag. A custom order and a disabled list, both capped GUID lists, may name
 * renderers not offered now; those are kept, but only present rows count. Every change ends in
 * computeEffectiveOrder, which findRenderer and copyRendererGuids read.
 */
#include "cliphost/render/RendererRegistry.h"

#include "cliphost/render/RendererInterfaces.h"

#include <algorithm>
#include <utility>

namespace {

// Identifier and name texts longer than this many bytes, or empty, make an offer invalid.
constexpr int kMaxRendererTextBytes = 255;

bool containsGuid(const std::vector<GUID>& list, const GUID& guid)
{
    return std::find(list.begin(), list.end(), guid) != list.end();
}

bool validText(const String& text)
{
    return !text.isEmpty() && text.len() <= kMaxRendererTextBytes;
}

bool validOffer(const ProviderRendererRow& offer)
{
    // Built-in GUIDs are refused so no plug-in can take a built-in row's place; kinds must be
    // nonzero and use no bit beyond the two view kinds.
    return !guidIsNull(offer.guid) && !isBuiltInRendererGuid(offer.guid) && validText(offer.providerId) &&
           validText(offer.providerName) && validText(offer.displayName) && offer.role >= RoleSpecialized &&
           offer.role <= RoleFallback && offer.kinds != 0 && (offer.kinds & ~kAllViewKinds) == 0;
}

RendererRegistryRow builtInRow(const GUID& guid, const char* displayName)
{
    RendererRegistryRow row;
    row.guid = guid;
    row.providerId = "quibo";
    row.providerName = "Quibo";
    row.displayName = displayName;
    row.role = RolePrimary;
    row.kinds = kAllViewKinds;
    row.builtIn = true;
    row.enabled = true;
    return row;
}

// Plug-in rows first, by role and then GUID; then Text, then Bitmap.
bool defaultOrderBefore(const RendererRegistryRow& a, const RendererRegistryRow& b)
{
    if (a.builtIn != b.builtIn)
        return !a.builtIn;
    // Between the two built-ins Text goes first; equal arguments return false, as sorting needs.
    if (a.builtIn)
        return a.guid == kTextRendererGuid && b.guid != kTextRendererGuid;
    if (a.role != b.role)
        return a.role < b.role;
    return guidOrder(a.guid, b.guid) < 0;
}

// Removes the last GUID of a full list that names no row, to make room.
void dropLastAbsent(std::vector<GUID>& list, const std::vector<RendererRegistryRow>& rows)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const GUID guid = *it;
        const bool named =
            std::any_of(rows.begin(), rows.end(), [&](const RendererRegistryRow& row) { return row.guid == guid; });
        if (!named) {
            // std::next(it).base() is the forward iterator of the element it points to. When every
            // GUID names a row nothing is removed, and callers re-check the size.
            list.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace

bool isBuiltInRendererGuid(const GUID& guid)
{
    return guid == kTextRendererGuid || guid == kBitmapRendererGuid;
}

RendererRegistry::RendererRegistry()
{
    rebuildRendererRows({});
}

bool RendererRegistry::namesRow(const GUID& guid) const
{
    return std::any_of(rows.begin(), rows.end(), [&](const RendererRegistryRow& row) { return row.guid == guid; });
}

void RendererRegistry::rebuildRendererRows(const std::vector<ProviderRendererRow>& offers)
{
    rows.clear();
    // Two offers of one GUID lose both: neither can be told from the other.
    auto offeredOnce = [&](const GUID& guid) {
        return std::count_if(offers.begin(), offers.end(),
                             [&](const ProviderRendererRow& offer) { return offer.guid == guid; }) == 1;
    };
    for (const ProviderRendererRow& offer : offers) {
        // The cap counts accepted rows only, and the built-ins are added after it, so they are
        // always present.
        if (static_cast<int>(rows.size()) >= kMaxPluginRenderers)
            break;
        if (!validOffer(offer) || !offeredOnce(offer.guid))
            continue;
        RendererRegistryRow row;
        // Only the ProviderRendererRow part is copied; the row's own fields keep their initial
        // values.
        static_cast<ProviderRendererRow&>(row) = offer;
        rows.push_back(row);
    }
    rows.push_back(builtInRow(kTextRendererGuid, "Text"));
    rows.push_back(builtInRow(kBitmapRendererGuid, "Bitmap"));
    // The merge below places unnamed rows by their neighbours in this default order, so sorting
    // must come first.
    std::sort(rows.begin(), rows.end(), defaultOrderBefore);
    if (hasCustomOrder)
        mergeRowsIntoCustomOrder();
    computeEffectiveOrder();
}

std::vector<GUID> RendererRegistry::copyRendererGuids() const
{
    std::vector<GUID> guids;
    for (const RendererRegistryRow& row : orderedRows)
        guids.push_back(row.guid);
    return guids;
}

bool RendererRegistry::setRendererOrder(const std::vector<GUID>& order)
{
    // order must be a permutation of the current rows: same size, each GUID naming a row, none
    // null, none repeated.
    if (order.size() != rows.size())
        return false;
    for (size_t i = 0; i < order.size(); ++i) {
        if (guidIsNull(order[i]) || !namesRow(order[i]) ||
            std::find(order.begin() + static_cast<std::ptrdiff_t>(i) + 1, order.end(), order[i]) != order.end())
            return false;
    }
    // Renderers not offered now keep their places: at the front, or behind
    // the renderer they followed.
    std::vector<GUID> front;
    std::vector<std::pair<GUID, GUID>> attached;  // (follows, absent)
    const GUID* lastPresent = nullptr;
    // Example: customOrder X A Y B with X and Y not offered, and order B A, gives front X, Y
    // attached to A, and the result X B A Y.
    for (const GUID& guid : customOrder) {
        if (namesRow(guid))
            lastPresent = &guid;
        else if (!lastPresent)
            front.push_back(guid);
        else
            attached.emplace_back(*lastPresent, guid);
    }
    std::vector<GUID> next = front;
    for (const GUID& guid : order) {
        next.push_back(guid);
        for (const auto& [follows, absent] : attached) {
            if (follows == guid)
                next.push_back(absent);
        }
    }
    customOrder = std::move(next);
    hasCustomOrder = true;
    computeEffectiveOrder();
    return true;
}

void RendererRegistry::resetRendererOrder()
{
    customOrder.clear();
    hasCustomOrder = false;
    computeEffectiveOrder();
}

bool RendererRegistry::setRendererDisabled(const GUID& guid, bool enable)
{
    const auto row = std::find_if(orderedRows.begin(), orderedRows.end(),
                                  [&](const RendererRegistryRow& candidate) { return candidate.guid == guid; });
    // Searched in orderedRows, so an unknown GUID is refused, and built-ins can never be disabled.
    if (guidIsNull(guid) || row == orderedRows.end() || row->builtIn)
        return false;
    const auto listed = std::find(disabled.begin(), disabled.end(), guid);
    // enable true removes the GUID from disabled, false adds it; asking for the state it already
    // has still returns true.
    if (enable) {
        if (listed != disabled.end())
            disabled.erase(listed);
    } else if (listed == disabled.end()) {
        // A full list first gives up its last GUID not offered now; if all are offered the call
        // fails.
        if (static_cast<int>(disabled.size()) >= kMaxRendererListGuids)
            dropLastAbsent(disabled, rows);
        if (static_cast<int>(disabled.size()) >= kMaxRendererListGuids)
            return false;
        disabled.push_back(guid);
    }
    computeEffectiveOrder();
    return true;
}

void RendererRegistry::setListsFromSettings(int version, const char* orderText, const char* disabledText)
{
    customOrder.clear();
    disabled.clear();
    hasCustomOrder = false;
    // Only version 1 lists are read; any other version leaves the default order and nothing
    // disabled. Built-in GUIDs are allowed in the order but dropped from the disabled list.
    if (version == 1) {
        customOrder = parseGuidList(orderText, true);
        disabled = parseGuidList(disabledText, false);
        // An order text that yields no GUID means no custom order.
        hasCustomOrder = !customOrder.empty();
        if (hasCustomOrder)
            mergeRowsIntoCustomOrder();
    }
    computeEffectiveOrder();
}

String RendererRegistry::orderText() const
{
    return hasCustomOrder ? formatGuidList(customOrder) : String("");
}

String RendererRegistry::disabledText() const
{
    std::vector<GUID> sorted = disabled;
    // Sorted so the saved text does not depend on the order renderers were disabled in.
    std::sort(sorted.begin(), sorted.end(), [](const GUID& a, const GUID& b) { return guidOrder(a, b) < 0; });
    return formatGuidList(sorted);
}

bool RendererRegistry::findRenderer(const GUID& guid, int* index, bool* enabled) const
{
    for (size_t i = 0; i < orderedRows.size(); ++i) {
        if (orderedRows[i].guid != guid)
            continue;
        // index is the position in the effective order, not in rows.
        if (index)
            *index = static_cast<int>(i);
        if (enabled)
            *enabled = orderedRows[i].enabled;
        return true;
    }
    return false;
}

// A renderer the custom order does not name yet goes right behind the
// nearest renderer before it in default order that it does name (or right
// before the nearest one after it), so that a new renderer appears where
// the default order would put it among its neighbours.
void RendererRegistry::mergeRowsIntoCustomOrder()
{
    // Example: rows A B C in default order and customOrder C A; B is unnamed, its nearest named
    // predecessor is A, so the order becomes C A B.
    for (size_t i = 0; i < rows.size(); ++i) {
        const GUID guid = rows[i].guid;
        if (containsGuid(customOrder, guid))
            continue;
        if (static_cast<int>(customOrder.size()) >= kMaxRendererListGuids)
            dropLastAbsent(customOrder, rows);
        // If the list is full and every GUID in it is offered, the row is left out here;
        // computeEffectiveOrder still appends it after the named ones.
        if (static_cast<int>(customOrder.size()) >= kMaxRendererListGuids)
            continue;
        auto position = customOrder.end();
        bool placed = false;
        // before runs from i - 1 down to 0; the decrement happens in the test, so the unsigned
        // index never wraps inside the body.
        for (size_t before = i; before-- > 0 && !placed;) {
            const auto found = std::find(customOrder.begin(), customOrder.end(), rows[before].guid);
            if (found != customOrder.end()) {
                position = found + 1;
                placed = true;
            }
        }
        for (size_t after = i + 1; after < rows.size() && !placed; ++after) {
            const auto found = std::find(customOrder.begin(), customOrder.end(), rows[after].guid);
            if (found != customOrder.end()) {
                position = found;
                placed = true;
            }
        }
        customOrder.insert(position, guid);
    }
}

void RendererRegistry::computeEffectiveOrder()
{
    std::vector<GUID> sequence;
    if (hasCustomOrder) {
        for (const GUID& guid : customOrder) {
            // GUIDs naming no current row are skipped, and repeats kept once.
            if (namesRow(guid) && !containsGuid(sequence, guid))
                sequence.push_back(guid);
        }
    }
    for (const RendererRegistryRow& row : rows) {
        if (!containsGuid(sequence, row.guid))
            sequence.push_back(row.guid);
    }
    orderedRows.clear();
    for (const GUID& guid : sequence) {
        for (const RendererRegistryRow& row : rows) {
            if (row.guid != guid)
                continue;
            RendererRegistryRow effective = row;
            // A disabled GUID naming no row has no effect here, and built-ins are always enabled.
            effective.enabled = row.builtIn || !containsGuid(disabled, guid);
            orderedRows.push_back(effective);
            break;
        }
    }
}
