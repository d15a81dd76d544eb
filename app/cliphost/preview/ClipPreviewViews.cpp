/*
 * Tracks which view of the entry the preview shows and hands that view to the painter.
 * ensureViewList builds the row list once. selectViewInDirection and hasAnotherView walk the list,
 * ask applyView to accept each row and mark refused rows as tried. viewState turns the accepted
 * fields into pointers into this object, so they stay valid only while those fields are unchanged.
 */
#include "cliphost/preview/ClipPreview.h"

#include "cliphost/render/EntryInstances.h"
#include "cliphost/render/EntryRendererViews.h"
#include "cliphost/render/EntrySlots.h"
#include "cliphost/render/InstanceDrawing.h"
#include "cliphost/render/RendererInterfaces.h"
#include "entries/classes/ClipboardEntry.h"

bool ClipPreview::ensureViewList()
{
    if (m_entry == nullptr || !m_source || !m_source->hasContent())
        return false;
    // The flag is set before building, so an empty list is not rebuilt on later calls. The last
    // argument says whether the main payload is held: a file list, or non-empty main content.
    if (!m_viewsBuilt) {
        m_viewsBuilt = true;
        buildPreviewViewList(m_entry, m_views,
                             m_entry->typeCode() == FileListEntryType || !m_mainContent.isEmpty());
    }
    return m_views.currentRow() != nullptr;
}

void ClipPreview::resetView()
{
    m_viewIndex = kChosenView;
    m_viewRendererId = "";
    m_viewRow = FacetDescriptor();
    m_hasViewRow = false;
    m_rendererText = "";
    m_hasRendererText = false;
    m_viewContent.reset();
}

bool ClipPreview::applyView(int index)
{
    const PreviewViewRow* row = m_views.rowAt(index);
    if (row == nullptr || m_entry == nullptr)
        return false;
    // A chosen-view row needs no checks; it clears any earlier view and always succeeds.
    if (row->kind == kRowChosen) {
        resetView();
        return true;
    }
    const bool mainHeld = m_entry->typeCode() == FileListEntryType || !m_mainContent.isEmpty();
    int viewIndex = kMainPayloadView;
    ContentRef content;
    if (row->target == kTargetMainPayload) {
        if (!mainHeld)
            return false;
    } else if (row->target == kTargetFormatSlot && row->kind == kRowRendererByName) {
        const int formats = m_entry->viewState ? static_cast<int>(m_entry->viewState->formatNames.size()) : 0;
        const char* name = m_entry->viewFormatName(row->slot);
        // The slot must be in range and must not be the main slot, and its current format name
        // must still match the row's name.
        if (row->slot >= formats || isEntryMainSlot(m_entry, row->slot) || name == nullptr ||
            !row->name.equals(name) || !m_source || !m_source->hasContent())
            return false;
        viewIndex = row->slot;
        ContentResult opened = m_source->viewContent(row->slot);
        // A failed open, or a ref without a generation, leaves content empty instead of refusing
        // the row.
        if (opened.status == ContentOk && opened.ref.generation())
            content = std::move(opened.ref);
    } else {
        return false;
    }

    FacetDescriptor found;
    String text;
    int shows = PreviewNothing;
    // Rows other than built-in ones need a matching facet and a renderer whose preview kind is
    // picture or text. Otherwise the row is refused, and the current view has not been touched
    // yet.
    if (row->kind != kRowBuiltIn) {
        const int matchSource = row->kind == kRowRendererByProbe ? MatchByProbe : MatchByName;
        if (!findViewRow(m_entry, row->slot, row->rendererId.getValue(), matchSource, PreviewViewKind, found))
            return false;
        shows = rendererPreviewKind(createRowRendererInstance(m_entry, found), &text);
        if (shows != PreviewPicture && shows != PreviewText)
            return false;
    }
    resetView();
    m_viewIndex = viewIndex;
    m_viewRendererId = row->rendererId;
    if (row->kind != kRowBuiltIn) {
        m_viewRow = found;
        m_hasViewRow = true;
    }
    m_hasRendererText = shows == PreviewText;
    if (m_hasRendererText)
        m_rendererText = text;
    m_viewContent = std::move(content);
    return true;
}

bool ClipPreview::selectViewInDirection(bool backwards)
{
    if (!ensureViewList())
        return false;
    for (;;) {
        const int index = m_views.nextSelectable(backwards ? -1 : 1);
        if (index < 0)
            return false;
        if (applyView(index)) {
            m_views.setCurrent(index);
            m_title = m_views.rowAt(index)->label();
            return true;
        }
        m_views.markTried(index);
    }
}

bool ClipPreview::hasAnotherView()
{
    if (!ensureViewList())
        return false;
    for (;;) {
        const int index = m_views.next();
        if (index < 0)
            return false;
        if (applyView(index)) {
            // Only the answer is wanted, so the fields applyView just set go back to the chosen
            // view.
            resetView();
            return true;
        }
        m_views.markTried(index);
    }
}

String ClipPreview::previewTitleForView()
{
    String title;
    const PreviewViewRow* current = m_views.currentRow();
    // With no other view to offer, the title stays empty. Otherwise it falls back from the row
    // label to the main format name, then to "Clipboard", and the suffix is added.
    if (current == nullptr || !hasAnotherView())
        return title;
    title = current->label();
    if (title.isEmpty())
        title = entryMainFormatName(m_entry);
    if (title.isEmpty())
        title = "Clipboard";
    title.cat(kMoreViewsSuffix);
    return title;
}

void ClipPreview::setTitleFromView()
{
    if (m_views.currentRow() != nullptr)
        m_title = previewTitleForView();
}

bool ClipPreview::showsResidentText()
{
    if (m_viewIndex != kChosenView || m_hasViewRow || m_hasRendererText || m_entry == nullptr)
        return false;
    // Resident text stands in only for the plain chosen view: either the content is known to be
    // missing, or nothing is held and the source is no longer current.
    return m_contentMissing || (m_mainContent.isEmpty() && m_source && !m_source->isCurrent());
}

PreviewView ClipPreview::viewState()
{
    PreviewView view;
    view.viewIndex = m_viewIndex;
    view.rendererId = m_viewRendererId.isEmpty() ? nullptr : m_viewRendererId.getValue();
    view.textOverride = m_hasRendererText ? m_rendererText.getValueSafe() : nullptr;
    view.row = m_hasViewRow ? &m_viewRow : nullptr;
    // A format slot's opened content comes first. Main content is used only for an entry that is
    // not a file list and whose source still has content. Resident text below overrides any
    // renderer text.
    if (m_viewIndex >= 0 && !m_viewContent.isEmpty())
        view.content = &m_viewContent;
    else if (m_source && m_source->hasContent() && m_entry != nullptr && m_entry->typeCode() != FileListEntryType &&
             !m_mainContent.isEmpty())
        view.content = &m_mainContent;
    if (showsResidentText())
        view.textOverride = m_entry->viewText().getValueSafe();
    return view;
}
