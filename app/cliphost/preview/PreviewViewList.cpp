/*
 * Builds and steps through the views a preview can show for one clipboard entry.
 * buildPreviewViewList turns each facet descriptor into a PreviewViewRow and adds it, dropping
 * duplicates. It then asks refreshEntryView for the chosen view and moves that view to the front
 * as a kRowChosen row. PreviewViewList holds the rows, a per-row tried flag of the same length,
 * and the current index. nextSelectable, markTried and setCurrent let a caller move only to rows
 * not yet tried, and insertOrPromote clears every flag.
 */
#include "cliphost/preview/PreviewViewList.h"

#include "cliphost/render/EntryRendererViews.h"
#include "cliphost/render/RendererInterfaces.h"
#include "cliphost/render/ViewRows.h"
#include "entries/classes/ClipboardEntry.h"

namespace {

// Built-in text and bitmap sources map to the built-in kind, probe matches to by-probe, and every
// other source to by-name.
uint32_t rowKindOf(const FacetDescriptor& descriptor)
{
    switch (descriptor.matchSource) {
    case MatchBuiltInText:
    case MatchBuiltInBitmap:
        return kRowBuiltIn;
    case MatchByProbe:
        return kRowRendererByProbe;
    default:
        return kRowRendererByName;
    }
}

// The entry's winner slot shows the main payload. When the entry lists format names, every other
// slot is a format slot; without them, slot 0 is the main payload. Example: no viewState gives
// winner -1, so slot 0 maps to main and slot 1 to a format slot.
uint32_t targetOf(const ClipboardEntry* entry, int slot)
{
    const int mainSlot = entry != nullptr && entry->viewState ? entry->viewState->winner : -1;
    if (slot == mainSlot)
        return kTargetMainPayload;
    const bool listsFormats = entry != nullptr && entry->viewState && !entry->viewState->formatNames.empty();
    if (listsFormats)
        return kTargetFormatSlot;
    return slot == 0 ? kTargetMainPayload : kTargetFormatSlot;
}

}

bool PreviewViewRow::isValid() const
{
    // A row needs a known target and a non-negative slot, then a renderer id; only built-in and
    // chosen rows may use a name instead.
    if ((target != kTargetMainPayload && target != kTargetFormatSlot) || slot < 0)
        return false;
    return !rendererId.isEmpty() || ((kind == kRowBuiltIn || kind == kRowChosen) && !name.isEmpty());
}

bool PreviewViewRow::equals(const PreviewViewRow& other) const
{
    // Kind is not compared, so a chosen row equals the engine row it came from. When both renderer
    // ids are empty, the names decide.
    if (!isValid() || !other.isValid() || target != other.target || slot != other.slot ||
        !rendererId.equals(other.rendererId.getValueSafe()))
        return false;
    return !rendererId.isEmpty() || name.equals(other.name.getValueSafe());
}

String PreviewViewRow::label() const
{
    String text;
    // The "from" form is used only for provider rows with both names set; otherwise the name is
    // used, falling back to the display name.
    if (fromProvider && !displayName.isEmpty() && !name.isEmpty())
        text.printf("%s from %s", displayName.getValue(), name.getValue());
    else
        text = name.isEmpty() ? displayName : name;
    return text;
}

PreviewViewRow previewRowFromDescriptor(const ClipboardEntry* entry, const FacetDescriptor& descriptor)
{
    PreviewViewRow row;
    row.target = targetOf(entry, descriptor.slot);
    row.slot = descriptor.slot;
    row.kind = rowKindOf(descriptor);
    row.fromProvider = descriptor.matchSource == MatchByProbe;
    row.name = descriptor.formatName;
    row.rendererId = descriptor.rendererGuid;
    row.displayName = descriptor.displayName;
    return row;
}

// The first of equal rows keeps its place, and m_tried grows in step with m_rows.
void PreviewViewList::add(const PreviewViewRow& row)
{
    if (!row.isValid())
        return;
    for (const PreviewViewRow& listed : m_rows) {
        if (listed.equals(row))
            return;
    }
    m_rows.push_back(row);
    m_tried.push_back(0);
    if (m_current == -1)
        m_current = 0;
}

void PreviewViewList::insertOrPromote(const PreviewViewRow& row, int kind)
{
    size_t found = m_rows.size();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // A non-negative kind must match the listed row's kind. buildPreviewViewList passes the
        // chosen descriptor's original kind, so the chosen row replaces its engine row instead of
        // sitting beside it.
        if ((kind < 0 || m_rows[i].kind == static_cast<uint32_t>(kind)) && m_rows[i].equals(row)) {
            found = i;
            break;
        }
    }
    if (found < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(found));
    m_rows.insert(m_rows.begin(), row);
    // Promotion starts a fresh round: no row is tried, the first is current and changed is
    // cleared.
    m_tried.assign(m_rows.size(), 0);
    m_current = m_rows.empty() ? -1 : 0;
    m_changed = false;
}

int PreviewViewList::nextSelectable(int step) const
{
    const int rows = count();
    if (rows < 2 || m_current < 0)
        return -1;
    // Offsets run from 1 to rows - 1, so the current row itself is never returned.
    for (int offset = 1; offset < rows; ++offset) {
        // The double modulo keeps negative steps in range. Example: 4 rows, current 0, step -1
        // gives (-1 % 4 + 4) % 4 = 3.
        const int index = ((m_current + step * offset) % rows + rows) % rows;
        if (m_tried[static_cast<size_t>(index)] == 0)
            return index;
    }
    return -1;
}

void PreviewViewList::markTried(int index)
{
    // The current row is never marked tried.
    if (index >= 0 && index < count() && index != m_current)
        m_tried[static_cast<size_t>(index)] = 1;
}

bool PreviewViewList::setCurrent(int index)
{
    // Any failure leaves the current row and the changed flag as they were.
    if (index < 0 || index >= count() || index == m_current || m_tried[static_cast<size_t>(index)] != 0 ||
        !m_rows[static_cast<size_t>(index)].isValid())
        return false;
    m_current = index;
    m_changed = true;
    return true;
}

const PreviewViewRow* PreviewViewList::currentRow() const
{
    return rowAt(m_current);
}

const PreviewViewRow* PreviewViewList::rowAt(int index) const
{
    return index >= 0 && index < count() ? &m_rows[static_cast<size_t>(index)] : nullptr;
}

bool PreviewViewList::isTried(int index) const
{
    return index >= 0 && index < count() && m_tried[static_cast<size_t>(index)] != 0;
}

void buildPreviewViewList(ClipboardEntry* entry, PreviewViewList& list, bool mainPayloadPresent)
{
    std::vector<FacetDescriptor> descriptors;
    listEntryViewRows(entry, PreviewViewKind, descriptors);
    for (const FacetDescriptor& descriptor : descriptors)
        list.add(previewRowFromDescriptor(entry, descriptor));
    FacetDescriptor chosen;
    // When refreshEntryView returns 0 the list keeps only the engine's rows, with no chosen row.
    if (refreshEntryView(entry, mainPayloadPresent, chosen) == 0)
        return;
    PreviewViewRow row = previewRowFromDescriptor(entry, chosen);
    // The descriptor's kind is kept before it is overwritten, so insertOrPromote can find the
    // matching engine row.
    const int matchKind = static_cast<int>(row.kind);
    row.kind = kRowChosen;
    list.insertOrPromote(row, matchKind);
}
