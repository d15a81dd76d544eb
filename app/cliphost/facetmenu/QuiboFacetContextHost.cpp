/*
 * Answers a provider's facet-context queries for one entry slot. Kind, name and content come from
 * the held entry and are read once and cached. Format queries go to a FacetFormatList made on
 * first use and dropped after each choice, and a manage-facet origin limits that list to the
 * context's slot.
 */
#include "cliphost/facetmenu/QuiboFacetContextHost.h"

#include "cliphost/facetmenu/FacetFormatList.h"
#include "cliphost/render/ScopedContentAccessAdapter.h"
#include "clipboard/ClipboardFormatNames.h"
#include "entries/classes/ClipboardEntry.h"

#include <new>
#include <utility>

QuiboFacetContextHost::QuiboFacetContextHost(std::shared_ptr<ClipboardEntry> entry, int slot, int origin,
                                             HWND owner, const ContentRequest& providerRequest)
    : m_hold(std::move(entry), providerRequest), m_slot(slot), m_origin(origin), m_owner(owner)
{
}

QuiboFacetContextHost::~QuiboFacetContextHost() = default;

int QuiboFacetContextHost::getKind()
{
    if (!m_hold.view)
        return GenericEntryType;
    // The winner takes the view's type code; any other slot derives its type from its format name.
    const uint32_t type = m_hold.isWinner(m_slot) ? static_cast<uint32_t>(m_hold.view->typeCode)
                                                  : entryTypeForFormatName(getFormatName());
    if (type != BitmapEntryType)
        return static_cast<int>(type);
    // The content is read once for this test; a bitmap without pixels, or with a width or height
    // below 1, reports as generic.
    if (!m_bitmapTested) {
        m_bitmapTested = true;
        getContent();
        m_bitmapAvailable = m_content && m_content->getPixels() != nullptr && m_content->getWidth() >= 1 &&
                            m_content->getHeight() >= 1;
    }
    return m_bitmapAvailable ? BitmapEntryType : GenericEntryType;
}

const char* QuiboFacetContextHost::getFormatName()
{
    return m_hold.formatName(m_slot);
}

QuiboContentAccess* QuiboFacetContextHost::getContent()
{
    if (m_content)
        return m_content->access();
    // m_contentTried makes a failed read final, so later calls return null without reading again.
    if (m_contentTried || !m_hold.entry || !m_hold.view)
        return nullptr;
    m_contentTried = true;
    const bool winner = m_hold.isWinner(m_slot);
    std::unique_ptr<ScopedContentAccessAdapter> adapter;
    // A file list's winner is served from the view's names text rather than from the entry, so no
    // unchanged check applies; with no names it is an empty text of size 0.
    if (winner && m_hold.view->typeCode == FileListEntryType) {
        const std::shared_ptr<String>& names = m_hold.view->viewText;
        const int size = names ? names->len() : 0;
        adapter.reset(new (std::nothrow) ScopedContentAccessAdapter(
            QuiboContentAccess::FORM_TEXT, getFormatName(), size > 0 ? names->getValue() : "", size, -1, -1));
    } else {
        if (!m_hold.unchanged())
            return nullptr;
        ContentResult result;
        if (winner)
            m_hold.entry->getContent(result, m_hold.request);
        else
            m_hold.entry->resolveFacetContent(result, m_slot, m_hold.request);
        // A failed read or an empty reference leaves the adapter null, so null is returned.
        if (result.status == ContentOk && !result.ref.isEmpty())
            adapter.reset(new (std::nothrow) ScopedContentAccessAdapter(std::move(result.ref), getFormatName()));
    }
    if (!adapter || !adapter->isValid())
        return nullptr;
    m_content = std::move(adapter);
    return m_content->access();
}

FacetFormatList& QuiboFacetContextHost::formats()
{
    // Only a facet view's menu filters by slot; every other origin lists all slots.
    if (!m_formats)
        m_formats = std::make_unique<FacetFormatList>(m_hold, m_origin == FacetMenuManageFacet ? m_slot : -1);
    return *m_formats;
}

int QuiboFacetContextHost::getFormatCount()
{
    return formats().count();
}

const char* QuiboFacetContextHost::getFormatNameAt(int index)
{
    return formats().nameAt(index);
}

QuiboContentAccess* QuiboFacetContextHost::getFormatContentAt(int index)
{
    return formats().contentAt(index);
}

int QuiboFacetContextHost::getFormatAlphaAt(int index)
{
    return formats().alphaAt(index);
}

void QuiboFacetContextHost::dropFormatList()
{
    // Frees the items and their bitmaps; the next format query rebuilds the list from the held
    // entry.
    m_formats.reset();
}
