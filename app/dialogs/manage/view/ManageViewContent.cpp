/*
 * Loads and caches what the manage window's view pane shows for the selected entry and format
 * slot. The slot comes from the facet list and falls back to the entry's winner. The winner's
 * content is held in m_mainContent together with an entry reference, and any other slot's content
 * in m_facetContent; loadedContentFor hands out whichever one matches. viewBytes copies that
 * content into m_bytes for the text and hex views and caches it by entry and slot until
 * dropViewCaches clears it. autoViewAvailable and viewShowsRenderedContent decide whether a
 * rendered picture exists or whether the views must fall back to the bytes.
 */
#include "base/TopDownDibSection.h"
#include "cliphost/preview/EntryPreviewPainting.h"
#include "cliphost/render/EntryInstances.h"
#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageWindowState.h"
#include "dialogs/manage/view/ManageFacetList.h"
#include "dialogs/manage/view/ManageViewPaneInternal.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/ResidentViewState.h"
#include "wnd/view/DisplayText.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// Content this large or larger is never copied into m_bytes, so mainBytes and viewBytes then leave
// the text and hex views empty.
constexpr int64_t kLargestViewBytes = 0x7FFFFFFF;

// Every content load this pane makes asks for the View purpose on the manage window surface.
ContentRequest viewRequest()
{
    return makeContentRequest(ContentPurpose::View, ContentSurface::ManageWindow);
}

// A static empty vector, so viewBytes can still return a reference when no entry is shown.
const std::vector<unsigned char>& ViewPaneBytesEmpty()
{
    static const std::vector<unsigned char> empty;
    return empty;
}

// The text and hex views work on a copy of the content; false when the
// memory for it cannot be had, and they then show nothing, as for content
// that is not available.
bool copyShownBytes(std::vector<unsigned char>& out, const void* bytes, size_t n)
{
    const auto* first = static_cast<const unsigned char*>(bytes);
    try {
        out.assign(first, first + n);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}

String sanitizedText(const std::vector<unsigned char>& bytes)
{
    return sanitizedForDisplay(bytes.data(), bytes.size());
}

// -1 when there is no entry or the entry has no resident view state. Callers compare slots against
// this value, so in that case a -1 slot counts as the winner.
int winnerOf(ClipboardEntry* entry)
{
    return entry != nullptr && entry->viewState ? entry->viewState->winner : -1;
}

// Prefers the resident view state's type code over the entry's own. The entry must not be null.
int typeOf(ClipboardEntry* entry)
{
    return static_cast<int>(entry->viewState ? entry->viewState->typeCode : entry->typeCode());
}

// The selected facet row's slot, or the winner when no row is selected; 0 when there is no entry
// at all.
int ManageViewPane::currentViewKey(HWND window) const
{
    if (m_entry == nullptr)
        return 0;
    const int slot = selectedFacetSlot(window);
    return slot >= 0 ? slot : winnerOf(m_entry);
}

// Finds the rebuilt row with the same renderer pointer and renderer GUID as the remembered one and
// copies it back, so the remembered row carries the current list's fields. Returns -1 outside the
// facet kind or when no row matches.
int ManageViewPane::findRememberedFacetRow()
{
    if (m_kind != kViewTabFacet || !m_rowRemembered || m_rememberedRow.renderer == nullptr)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].renderer == m_rememberedRow.renderer &&
            m_rows[i].rendererGuid.equals(m_rememberedRow.rendererGuid.getValueSafe())) {
            m_rememberedRow = m_rows[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ManageViewPane::currentViewMode(HWND window)
{
    const bool facetFound = findRememberedFacetRow() >= 0;
    return normalizeViewKind(m_kind, autoViewAvailable(window, currentViewKey(window)), facetFound);
}

// Returns content only when it was loaded for the current entry, and for a non-winner slot only
// when it was loaded for this slot, so a previous entry's content never reaches the preview.
const ContentRef* ManageViewPane::loadedContentFor(int slot) const
{
    if (m_entry == nullptr)
        return nullptr;
    if (slot == winnerOf(m_entry))
        return m_mainEntry.get() == m_entry ? &m_mainContent : nullptr;
    return m_facetEntry.get() == m_entry && m_facetSlot == slot ? &m_facetContent : nullptr;
}

bool ManageViewPane::autoViewAvailable(HWND window, int key)
{
    if (m_entry == nullptr)
        return false;
    PreviewView view;
    view.viewIndex = key;
    view.content = loadedContentFor(key);
    // A typed entry's winner can be checked by the preview itself. Generic entries and other slots
    // go by picture extent or by a renderer instead.
    const bool opaqueBytes = typeOf(m_entry) == GenericEntryType || key != winnerOf(m_entry);
    if (!opaqueBytes) {
        if (previewViewHasContent(m_entry, view))
            return true;
    } else {
        // For bytes of a format the preview only knows by name it falls back
        // to the entry's one-line summary, which is no view of them: only a
        // picture or a renderer counts.
        int width = 0;
        int height = 0;
        previewViewExtent(m_entry, view, &width, &height);
        const RendererInstance* renderer =
            key == winnerOf(m_entry) ? getPreviewFormatRenderer(m_entry) : facetSlotInstance(m_entry, key);
        if ((width > 0 && height > 0) || renderer != nullptr)
            return true;
    }
    // Failing all that, Auto still counts as available when the current view's bytes do not look
    // binary, so they can be shown as text.
    const std::vector<unsigned char>& bytes = viewBytes(window);
    return !looksBinary(bytes.data(), bytes.size());
}

// Loads the winner's content once per entry. When the view shows another slot, the held main
// content is released instead.
void ManageViewPane::loadMainViewContent(HWND window)
{
    if (m_entry == nullptr || currentViewKey(window) != winnerOf(m_entry)) {
        dropMainViewContent();
        return;
    }
    if (m_mainEntry.get() == m_entry)
        return;
    dropMainViewContent();
    ClipboardMonitor* monitor = manageMonitor();
    // The monitor's entry reference keeps the entry alive while its content is held. With no
    // monitor or no reference, nothing is loaded.
    m_mainEntry = monitor != nullptr ? monitor->findEntryRef(m_entry) : nullptr;
    if (!m_mainEntry)
        return;
    // A file list without a winner loads no content; mainBytes takes its view text instead.
    if (typeOf(m_entry) == FileListEntryType && winnerOf(m_entry) < 0)
        return;
    ContentResult result;
    m_entry->getContent(result, viewRequest());
    // Any status other than ContentOk leaves m_mainContent empty, and paintView then shows it
    // through paintFallback.
    if (result.status == ContentOk)
        m_mainContent = std::move(result.ref);
}

void ManageViewPane::dropMainViewContent()
{
    // The entry's renderers are invalidated before its content and reference are released.
    if (m_mainEntry)
        facetEngine().invalidateEntryRenderers(m_mainEntry.get());
    m_mainContent.reset();
    m_mainEntry.reset();
}

// Clears the slot-dependent caches and the selection. The main content stays, because
// loadMainViewContent manages it.
void ManageViewPane::dropViewCaches()
{
    resetSelectionState();
    m_facetContent.reset();
    m_facetEntry.reset();
    m_facetSlot = -1;
    m_bytes.clear();
    m_bytesEntry = nullptr;
    m_bytesSlot = -1;
    m_bytesValid = false;
}

// Copies the winner's bytes by entry type: a file list's view text, text up to its terminator,
// bitmap pixels sized by bitmapByteSize, or a generic entry's raw bytes. Returns false for other
// types or when main content is not loaded for this entry.
bool ManageViewPane::mainBytes(std::vector<unsigned char>& out) const
{
    const int type = typeOf(m_entry);
    if (type == FileListEntryType) {
        const String& text = m_entry->viewText();
        return copyShownBytes(out, text.getValueSafe(), static_cast<size_t>(text.len()));
    }
    if (m_mainEntry.get() != m_entry || m_mainContent.isEmpty())
        return false;
    if (type == TextEntryType) {
        const char* text = m_mainContent.text();
        if (text == nullptr)
            return false;
        return copyShownBytes(out, text, std::strlen(text));
    }
    if (type == BitmapEntryType) {
        uint64_t size = 0;
        const auto* pixels = static_cast<const unsigned char*>(m_mainContent.bitmapPixels());
        if (pixels == nullptr || !bitmapByteSize(m_mainContent.bitmapWidth(), m_mainContent.bitmapHeight(), &size) ||
            size >= static_cast<uint64_t>(kLargestViewBytes))
            return false;
        return copyShownBytes(out, pixels, static_cast<size_t>(size));
    }
    if (type == GenericEntryType) {
        const auto* bytes = static_cast<const unsigned char*>(m_mainContent.bytes());
        if (bytes == nullptr || m_mainContent.byteSize() >= static_cast<uint64_t>(kLargestViewBytes))
            return false;
        return copyShownBytes(out, bytes, static_cast<size_t>(m_mainContent.byteSize()));
    }
    return false;
}

const std::vector<unsigned char>& ManageViewPane::viewBytes(HWND window)
{
    if (m_entry == nullptr)
        return ViewPaneBytesEmpty();
    const int key = currentViewKey(window);
    // The cache is marked valid before loading, so a failed load is remembered as empty and not
    // retried until dropViewCaches runs.
    if (m_bytesValid && m_bytesEntry == m_entry && m_bytesSlot == key)
        return m_bytes;
    m_bytes.clear();
    m_bytesEntry = m_entry;
    m_bytesSlot = key;
    m_bytesValid = true;
    if (key == winnerOf(m_entry)) {
        if (!mainBytes(m_bytes))
            m_bytes.clear();
        return m_bytes;
    }
    // Another format: its content is held while the view shows it.
    ClipboardMonitor* monitor = manageMonitor();
    // This content is held with an entry reference, like the main content, and released by
    // dropViewCaches.
    m_facetEntry = monitor != nullptr ? monitor->findEntryRef(m_entry) : nullptr;
    m_facetSlot = key;
    m_facetContent.reset();
    ContentResult result;
    if (key < 0)
        m_entry->getContent(result, viewRequest());
    else
        m_entry->resolveFacetContent(result, key, viewRequest());
    if (result.status == ContentOk)
        m_facetContent = std::move(result.ref);
    const auto* bytes = static_cast<const unsigned char*>(m_facetContent.bytes());
    // Empty content, or content of kLargestViewBytes or more, leaves m_bytes empty; a failed copy
    // also clears it.
    if (bytes != nullptr && m_facetContent.byteSize() > 0 &&
        m_facetContent.byteSize() < static_cast<uint64_t>(kLargestViewBytes) &&
        !copyShownBytes(m_bytes, bytes, static_cast<size_t>(m_facetContent.byteSize())))
        m_bytes.clear();
    return m_bytes;
}

// True only in the Auto or facet kind when the preview has something to render. The facet kind
// renders through the remembered row.
bool ManageViewPane::viewShowsRenderedContent(HWND window)
{
    if (m_entry == nullptr)
        return false;
    const int kind = currentViewMode(window);
    if (kind != kViewTabAuto && kind != kViewTabFacet)
        return false;
    const int key = currentViewKey(window);
    PreviewView view;
    view.viewIndex = key;
    view.content = loadedContentFor(key);
    if (kind == kViewTabFacet)
        view.row = &m_rememberedRow;
    return previewViewHasContent(m_entry, view);
}
