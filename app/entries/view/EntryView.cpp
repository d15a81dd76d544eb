/*
 * Builds the ResidentViewState that the view accessors read, and the ViewSnapshot that carries a
 * complete text view across a reload. buildViewState copies the display fields, facet format names
 * and a view text chosen by type and size, and installView swaps it in. makeViewSnapshot records
 * the cached view and checks it is complete, and applyViewSnapshot restores it only while the
 * payload's size, characters, hash and type repair state still match. Renderer references are
 * checked against the facet engine.
 */
#include "entries/classes/ClipboardEntry.h"

#include "entries/classes/ShellValues.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/MenuLabel.h"

#include <cstring>

namespace {

// Returned by reference when there is no view, so callers always get a valid String.
const String emptyText;

bool thumbnailShown(const std::shared_ptr<ResidentThumbnail>& thumbnail)
{
    return thumbnail && thumbnail->isShown();
}

bool completeRendererThumbnail(const ResidentThumbnail& thumbnail)
{
    // Complete only when every field a renderer thumbnail needs is set and within the range
    // accepted here.
    return (thumbnail.probe == 1 || thumbnail.probe == 2) && thumbnail.sourceKind != 0 &&
           thumbnail.alphaMode >= 0 && thumbnail.alphaMode <= 2 && thumbnail.sourceWidth >= 1 &&
           thumbnail.sourceHeight >= 1 && !thumbnail.rendererName.isEmpty() && !thumbnail.sourceName.isEmpty();
}

} // namespace

std::shared_ptr<ResidentViewState> ClipboardEntry::buildViewState(int flags, const std::vector<String>* fileNames)
{
    std::shared_ptr<ResidentViewState> view;
    // Allocation failures become a null result; rebuildViewState then returns false and keeps the
    // installed view.
    try {
        view = std::make_shared<ResidentViewState>();
        view->typeCode = static_cast<int>(typeCode());
        view->entryId = id;
        view->displayLine = displayLine;
        view->cacheChars = cacheChars;
        view->cacheLossy = cacheLossy;
        view->winnerBytes = winnerBytes;
        view->winnerChars = winnerChars;
        // The hash is shown only when it is valid and verified, and is 0 otherwise.
        view->hashShown = hashValid && !hashUnverified;
        view->hash = view->hashShown ? winnerHash : 0;
        view->large = winnerBytes > kLargePayloadBytes;
        view->thumbnail = residentThumbnail;
        view->hasThumbnail = thumbCached && thumbnailShown(residentThumbnail);
        view->title = title;

        // A pending facet state takes precedence over the installed one.
        const std::shared_ptr<FacetState>& state = pendingFacetState ? pendingFacetState : facetState;
        // While facets are being replaced there is no winner (-1) and no format names.
        if ((flags & kFinalizeReplacingFacets) || !state) {
            view->winner = -1;
        } else {
            view->winner = state->winner();
            for (const FacetRecord& record : state->records()) {
                if (!record.name.isEmpty())
                    view->formatNames.push_back(record.name);
            }
        }

        const uint32_t type = typeCode();
        const bool pictureOrBytes = type == BitmapEntryType || type == GenericEntryType;
        // View text by case: a text entry's renderer row label; a large text's snippet; a large
        // bitmap's or generic entry's display line; otherwise the entry's text.
        if (type == TextEntryType && hasRendererRow())
            view->viewText = std::make_shared<String>(rendererRowLabel);
        else if (type == TextEntryType && view->large)
            view->viewText = std::make_shared<String>(snippet);
        else if (pictureOrBytes && view->large)
            view->viewText = std::make_shared<String>(displayLine);
        else
            view->viewText = text ? text : std::make_shared<String>();

        // Without a given list, a file list entry keeps the names of its previous view, so a
        // rebuild does not lose them.
        if (fileNames)
            view->fileNames = *fileNames;
        else if (type == FileListEntryType && viewState)
            view->fileNames = viewState->fileNames;

        fillViewTypeFields(*view);
    } catch (...) {
        return nullptr;
    }
    return view;
}

void ClipboardEntry::installView(const std::shared_ptr<ResidentViewState>& view)
{
    viewState = view;
    dropThumbnailCache();
}

bool ClipboardEntry::rebuildViewState(const std::vector<String>* fileNames)
{
    std::shared_ptr<ResidentViewState> view = buildViewState(0, fileNames);
    if (!view)
        return false;
    installView(view);
    return true;
}

const String& ClipboardEntry::viewText() const
{
    return viewState && viewState->viewText ? *viewState->viewText : emptyText;
}

const String& ClipboardEntry::availableText() const
{
    // A small payload gives its full text, a large one only its snippet.
    return winnerBytes <= kLargePayloadBytes ? textValue() : snippet;
}

std::shared_ptr<ResidentThumbnail> ClipboardEntry::viewThumbnail() const
{
    return viewState ? viewState->thumbnail : nullptr;
}

const char* ClipboardEntry::viewFormatName(int index) const
{
    if (!viewState || index < 0 || index >= static_cast<int>(viewState->formatNames.size()))
        return nullptr;
    return viewState->formatNames[static_cast<size_t>(index)].getValueSafe();
}

const String& ClipboardEntry::viewMainFormatName() const
{
    return viewState ? viewState->formatName : emptyText;
}

int ClipboardEntry::viewRenderable() const
{
    return viewState ? viewState->viewRenderable : 0;
}

int ClipboardEntry::viewKind() const
{
    return viewState ? viewState->viewKind : 0;
}

int ClipboardEntry::viewWidth() const
{
    return viewState ? viewState->viewWidth : 0;
}

int ClipboardEntry::viewHeight() const
{
    return viewState ? viewState->viewHeight : 0;
}

int ClipboardEntry::viewFileNameCount() const
{
    return viewState ? static_cast<int>(viewState->fileNames.size()) : 0;
}

const char* ClipboardEntry::viewFileName(int index) const
{
    // A missing view state gives a count of 0, so this check also covers it.
    if (index < 0 || index >= viewFileNameCount())
        return nullptr;
    return viewState->fileNames[static_cast<size_t>(index)].getValueSafe();
}

bool ClipboardEntry::viewFileNamesText(String& out) const
{
    out = "";
    const int count = viewFileNameCount();
    if (count == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const char* name = viewFileName(i);
        if (i > 0)
            out.cat(",");
        // Names containing a space or comma are quoted. Example: "a b.txt" and "c.txt" give "a
        // b.txt",c.txt.
        const bool quoted = std::strchr(name, ' ') || std::strchr(name, ',');
        if (quoted)
            out.cat("\"");
        out.cat(name);
        if (quoted)
            out.cat("\"");
    }
    return true;
}

void ClipboardEntry::setTitle(const char* newTitle)
{
    // Compared with the installed view's title, so setting an unchanged title marks nothing dirty.
    const String normalized = normalizeTitle(newTitle);
    const String& current = viewState ? viewState->title : emptyText;
    if (normalized.equals(current.getValueSafe()))
        return;
    title = normalized;
    metaDirty = true;
    rebuildView();
}

bool snapshotThumbnailShown(const ViewSnapshot& snapshot)
{
    return snapshot.thumbCached && thumbnailShown(snapshot.thumbnail);
}

bool snapshotHasCompleteRendererThumbnail(const ViewSnapshot& snapshot)
{
    return snapshot.thumbnail && completeRendererThumbnail(*snapshot.thumbnail);
}

bool ClipboardEntry::rendererReferencesValid() const
{
    FacetEngine& engine = facetEngine();
    // The engine takes a non-const entry.
    ClipboardEntry* self = const_cast<ClipboardEntry*>(this);
    // The row is valid when empty, or when its source index and name still match one of the
    // entry's formats.
    const bool rowValid = isEmptyRendererRow(*this) ||
                          (hasRendererRow() && engine.entryFormatNameMatches(self, rendererRowSourceIndex,
                                                                             rendererRowSourceName.getValueSafe()));
    if (!rowValid)
        return false;
    // A plain thumbnail or none needs no renderer check.
    if (!residentThumbnail || residentThumbnail->isPlain())
        return true;
    return completeRendererThumbnail(*residentThumbnail) &&
           engine.rendererNameMatches(self, residentThumbnail->sourceKind, residentThumbnail->sourceIndex,
                                      residentThumbnail->sourceName.getValueSafe());
}

void ClipboardEntry::makeViewSnapshot(ViewSnapshot& snapshot, std::shared_ptr<TypeViewRepairState> repairState)
{
    snapshot.viewFormat = viewFormat;
    snapshot.hashValid = hashValid && !hashUnverified;
    snapshot.winnerBytes = winnerBytes;
    snapshot.winnerChars = winnerChars;
    snapshot.winnerHash = winnerHash;
    snapshot.typeRepairState = std::move(repairState);
    snapshot.snippet = snippet;
    snapshot.displayLine = displayLine;
    snapshot.cacheChars = cacheChars;
    snapshot.cacheLossy = cacheLossy;
    snapshot.thumbnail = residentThumbnail;
    snapshot.thumbCached = thumbCached;
    // Copies the renderer row base part of the snapshot.
    static_cast<RendererRow&>(snapshot) = rendererRow();
    snapshot.applied = false;
    snapshot.complete = rendererReferencesValid() && viewSnapshotComplete(snapshot);
}

bool ClipboardEntry::viewSnapshotComplete(const ViewSnapshot& snapshot)
{
    // Only text entries with both a snippet and a display line can be complete.
    if (typeCode() != TextEntryType || snapshot.snippet.isEmpty() || snapshot.displayLine.isEmpty())
        return false;
    // Three shapes are accepted: a complete row with a label and no shown thumbnail; a shown,
    // complete renderer thumbnail with no complete row; or nothing renderer-made and nothing
    // shown.
    const bool rowComplete = isCompleteRendererRow(snapshot);
    const bool shown = snapshotThumbnailShown(snapshot);
    if (rowComplete && !snapshot.rendererRowLabel.isEmpty() && !shown)
        return true;
    if (snapshotHasCompleteRendererThumbnail(snapshot) && shown && !rowComplete)
        return true;
    const bool plainOrAbsent = !snapshot.thumbnail || snapshot.thumbnail->isPlain();
    return isEmptyRendererRow(snapshot) && plainOrAbsent && !shown;
}

bool ClipboardEntry::applyViewSnapshot()
{
    ViewSnapshot* snapshot = snapshotSlot;
    // A snapshot is used once, and only when it is complete, in view format 1, hashed, and matches
    // the current size, characters, hash and type repair state.
    if (!snapshot || snapshot->applied || !snapshot->complete || snapshot->viewFormat != 1 || !snapshot->hashValid ||
        snapshot->winnerBytes != winnerBytes || snapshot->winnerChars != winnerChars ||
        snapshot->winnerHash != winnerHash || !typeViewRepairStateMatches(snapshot->typeRepairState.get()))
        return false;
    snippet = snapshot->snippet;
    displayLine = snapshot->displayLine;
    cacheChars = snapshot->cacheChars;
    cacheLossy = snapshot->cacheLossy;
    // A snapshot without a thumbnail gives a fresh empty one, never null.
    residentThumbnail = snapshot->thumbnail ? snapshot->thumbnail : std::make_shared<ResidentThumbnail>();
    thumbCached = snapshot->thumbCached;
    rendererRow() = *snapshot;
    applyDefaultTypeViewRepair(snapshot->typeRepairState.get());
    // Marked so that a second call does nothing.
    snapshot->applied = true;
    return true;
}

bool ClipboardEntry::textNeedsTooltip()
{
    FacetEngine& engine = facetEngine();
    // A shown renderer thumbnail, or any rendered view slot, always gets a tooltip.
    if (residentThumbnail && residentThumbnail->isRendererMade() && viewState && viewState->hasThumbnail)
        return true;
    if (engine.firstRenderedViewSlot(this) >= 0)
        return true;
    if (typeCode() == TextEntryType && isLargePayload()) {
        if (cacheLossy)
            return true;
        // A large text needs one when its cache is lossy or its line is wider than the menu.
        return cacheChars > shellValues().menuWidth;
    }
    // Otherwise only when the menu text differs from the full text.
    return !menuText.equals(textValue().getValueSafe());
}

bool ClipboardEntry::needsTooltip()
{
    return textNeedsTooltip();
}
