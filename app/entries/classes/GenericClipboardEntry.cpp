/*
 * Represents a clipboard payload of any named format as raw bytes held in a content generation,
 * with the pending generation taking precedence over the current one. Each caption change runs
 * finalizeCapture, which records the size, a 64-bit hash and up to 4096 leading bytes. For
 * payloads above kLargePayloadBytes, finalizeCapture also asks the format's renderer for a label,
 * a size and a thumbnail. Setters copy CaptionFields and take an EntryStateBackup first, and
 * recaption puts both back when finalization fails or throws. View queries split on
 * isLargePayload: large payloads answer from stored fields, and smaller ones ask the view-format
 * renderer on each call.
 */
#include "entries/classes/GenericClipboardEntry.h"

#include "base/Fnv1a.h"
#include "base/string/Utf8Text.h"
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/EntryStateBackup.h"
#include "entries/classes/ShellValues.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/MenuLabel.h"
#include "entries/view/RendererThumbnail.h"

#include <algorithm>

namespace {

// The renderer's answer to a size question; 0 without a renderer or an
// answer.
int rendererSize(RendererInstance* instance, int question)
{
    int answer = 0;
    if (!instance || !facetEngine().askRenderer(instance, question, &answer))
        return 0;
    return answer;
}

// What a new caption may change that EntryStateBackup does not put back.
struct CaptionFields
{
    explicit CaptionFields(const GenericClipboardEntry& entry)
        : formatName(entry.formatName), viewRenderable(entry.viewRenderable), viewKind(entry.viewKind),
          viewWidth(entry.viewWidth), viewHeight(entry.viewHeight)
    {
    }

    void restore(GenericClipboardEntry& entry) const
    {
        entry.formatName = formatName;
        entry.viewRenderable = viewRenderable;
        entry.viewKind = viewKind;
        entry.viewWidth = viewWidth;
        entry.viewHeight = viewHeight;
    }

    String formatName;
    int viewRenderable;
    int viewKind;
    int viewWidth;
    int viewHeight;
};

// Makes the caption anew and finalizes. On failure the fields are put back
// as they were and the backup stays armed to put back the rest.
bool recaption(GenericClipboardEntry& entry, EntryStateBackup& backup, const CaptionFields& before)
{
    bool finalized = false;
    try {
        // An exception from making the caption counts as failure, so the restore below still runs.
        finalized = entry.makeGenericCaption();
    } catch (...) {
        finalized = false;
    }
    if (finalized) {
        // Disarming keeps the new state; without it, the backup's destructor in the caller puts
        // back the rest.
        backup.disarm();
        return true;
    }
    before.restore(entry);
    return false;
}

} // namespace

GenericClipboardEntry::GenericClipboardEntry() : ClipboardEntry(BaseInitialisation{})
{
    makeGenericCaption();
}

GenericClipboardEntry::GenericClipboardEntry(const char* name, const void* bytes, int size)
    : ClipboardEntry(BaseInitialisation{})
{
    formatName = name ? name : "";
    // A null generation leaves pendingContent empty, and the caption then reports 0 bytes.
    if (std::shared_ptr<ContentGeneration> generation = makeGenericGeneration(name, bytes, size))
        pendingContent = std::move(generation);
    makeGenericCaption();
}

GenericClipboardEntry::~GenericClipboardEntry() = default;

uint32_t GenericClipboardEntry::typeCode() const
{
    return GenericEntryType;
}

const char* GenericClipboardEntry::defaultFormatName() const
{
    return formatName.getValueSafe();
}

bool GenericClipboardEntry::makeGenericCaption()
{
    // Pending content, when present, is what the caption describes, so a new payload is captioned
    // before it replaces the current one.
    const std::shared_ptr<ContentGeneration>& generation = pendingContent ? pendingContent : currentContent;
    const GenericContentGeneration* generic = asGenericGeneration(generation.get());
    const uint64_t size = generic ? generic->byteSize() : 0;
    // Example: format "PNG" with 1500 bytes gives "Clipboard: PNG - 1500 bytes". An empty name
    // shows "?", and sizes above 0x7FFFFFFF are clamped to that value.
    text = std::make_shared<String>(StringPrintf("Clipboard: %s - %d bytes",
                                                 formatName.isEmpty() ? "?" : formatName.getValue(),
                                                 static_cast<int>(std::min<uint64_t>(size, 0x7FFFFFFF))));
    return finalizeCapture(FinalizeReason::ContentSet, 0);
}

bool GenericClipboardEntry::finalizeCapture(FinalizeReason reason, int flags)
{
    // A reload keeps the unverified-hash flag, and any other reason clears it.
    if (reason != FinalizeReason::Reload)
        hashUnverified = false;
    const std::shared_ptr<ContentGeneration>& generation = pendingContent ? pendingContent : currentContent;
    const GenericContentGeneration* generic = asGenericGeneration(generation.get());
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    if (generic) {
        bytes = generic->bytes().data();
        size = generic->bytes().size();
        // The generation's own name replaces formatName here, so a rename must also go into the
        // generation.
        formatName = generic->formatName();
    }
    winnerBytes = static_cast<int>(std::min<size_t>(size, 0x7FFFFFFF));
    winnerChars = 0;
    winnerHash = fnv1a64(bytes, size);
    // With no bytes the prefix is empty; otherwise it holds the first min(size, 4096) bytes.
    prefixBytes = MemBlock(bytes ? std::min(winnerBytes, 4096) : 0, bytes);
    snippet = "";
    displayLine = "";
    cacheChars = 0;
    // View fields and the renderer row are reset so results from a previous payload cannot carry
    // over.
    viewRenderable = 0;
    viewKind = 0;
    viewWidth = 0;
    viewHeight = 0;
    clearRendererRow();

    // Payloads at or below kLargePayloadBytes get a blank thumbnail and no stored view fields,
    // because their view is answered on demand by the methods below.
    if (winnerBytes <= kLargePayloadBytes) {
        residentThumbnail = std::make_shared<ResidentThumbnail>(GraphicalThumbnail());
        thumbCached = false;
        return finishFinalize(reason, flags, false);
    }
    makeMenuLabel(textValue().getValue(), displayLine, false);
    cacheChars = utf8CharacterCount(displayLine.getValue());
    // On reload a complete saved view snapshot is applied instead of asking the renderer, and
    // finishFinalize is then passed true.
    if (reason == FinalizeReason::Reload && applyViewSnapshot())
        return finishFinalize(reason, flags, true);
    // A fresh content set only gets a blank thumbnail here, and other reasons render the large
    // view.
    if (reason == FinalizeReason::ContentSet) {
        residentThumbnail = std::make_shared<ResidentThumbnail>(GraphicalThumbnail());
        thumbCached = false;
    } else {
        renderLargeView();
    }
    return finishFinalize(reason, flags, false);
}

// The renderer of the main format labels a large payload and, when it can
// draw it, gives it a size and a thumbnail.
void GenericClipboardEntry::renderLargeView()
{
    FacetEngine& engine = facetEngine();
    residentThumbnail = std::make_shared<ResidentThumbnail>(GraphicalThumbnail());
    thumbCached = false;
    // Without any renderer for the format, the entry keeps the blank thumbnail and the label made
    // from the caption.
    if (!engine.firstRendererForFormat(formatName.getValueSafe()))
        return;
    RendererInstance* instance = engine.getMainFormatRenderer(this);
    String renderer;
    String mainFormat;
    if (!instance || !engine.getCachedRendererIdentity(this, renderer, mainFormat) || renderer.isEmpty())
        return;

    int capabilities = 0;
    // A failed capability query is treated as allowing text, so only a clear answer without
    // kRendererHasText skips the renderer's label.
    if (!engine.askRenderer(instance, 10, &capabilities) || (capabilities & kRendererHasText)) {
        const char* rendererText = nullptr;
        if (engine.askRendererText(instance, &rendererText) && rendererText)
            makeMenuLabel(rendererText, displayLine, false);
    }
    cacheChars = utf8CharacterCount(displayLine.getValue());

    capabilities = 0;
    // A renderer that cannot draw, or whose capability query fails, still marks the view
    // renderable, with no size.
    if (!engine.askRenderer(instance, 10, &capabilities) || !(capabilities & kRendererCanDraw)) {
        viewRenderable = 1;
        setRendererRowIdentity(renderer.getValue(), 0, 0, mainFormat.getValue());
        return;
    }
    if (!engine.askRenderer(instance, 60, &viewKind))
        viewKind = 1;
    if (!engine.askRenderer(instance, 30, &viewWidth))
        viewWidth = 0;
    if (!engine.askRenderer(instance, 40, &viewHeight))
        viewHeight = 0;
    // A width or height below 1 returns with viewRenderable still 0.
    if (viewWidth < 1 || viewHeight < 1)
        return;
    // Only kind 1 gets a drawn thumbnail; other kinds are renderable without one.
    if (viewKind != 1) {
        viewRenderable = 1;
        setRendererRowIdentity(renderer.getValue(), 0, 0, mainFormat.getValue());
        return;
    }
    std::shared_ptr<ResidentThumbnail> drawn = drawRendererThumbnail(instance, viewWidth, viewHeight);
    if (drawn && drawn->isShown()) {
        viewRenderable = 1;
        setRendererRowIdentity(renderer.getValue(), 0, 0, mainFormat.getValue());
        residentThumbnail = drawn;
        thumbCached = true;
    } else {
        // When drawing fails or the thumbnail is not shown, the view fields are cleared and the
        // view stays not renderable.
        viewKind = 0;
        viewWidth = 0;
        viewHeight = 0;
    }
}

bool GenericClipboardEntry::hasDisplayableText()
{
    // With no renderer for the format, the caption text is always displayable.
    if (!facetEngine().firstRendererForFormat(formatName.getValueSafe()))
        return true;
    if (!viewRenderable)
        return false;
    if (viewKind != 1)
        return true;
    // Kind 1 is displayable only with a positive stored size and a resident thumbnail that has
    // positive size and pixels.
    return viewWidth > 0 && viewHeight > 0 && residentThumbnail && residentThumbnail->width > 0 &&
           residentThumbnail->height > 0 && residentThumbnail->hasPixels();
}

void GenericClipboardEntry::fillViewTypeFields(ResidentViewState& view)
{
    view.formatName = formatName;
    view.viewRenderable = viewRenderable;
    view.viewKind = viewKind;
    view.viewWidth = viewWidth;
    view.viewHeight = viewHeight;
}

RendererInstance* GenericClipboardEntry::drawingViewRenderer()
{
    FacetEngine& engine = facetEngine();
    RendererInstance* instance = engine.getViewFormatRenderer(this);
    int capabilities = 0;
    // Only a renderer reporting kRendererCanDraw counts, and a failed capability query counts as
    // unable to draw.
    if (!instance || !engine.askRenderer(instance, 10, &capabilities) || !(capabilities & kRendererCanDraw))
        return nullptr;
    return instance;
}

int GenericClipboardEntry::contentWidth()
{
    // Large payloads return the size stored at finalization; smaller ones ask the renderer on each
    // call and get 0 without a drawing renderer.
    if (isLargePayload())
        return ClipboardEntry::viewWidth();
    return rendererSize(drawingViewRenderer(), 30);
}

int GenericClipboardEntry::contentHeight()
{
    if (isLargePayload())
        return ClipboardEntry::viewHeight();
    return rendererSize(drawingViewRenderer(), 40);
}

bool GenericClipboardEntry::hasGraphicalPreview()
{
    if (isLargePayload())
        return ClipboardEntry::viewRenderable() && ClipboardEntry::viewWidth() >= 1 &&
               ClipboardEntry::viewHeight() >= 1;
    return drawingViewRenderer() != nullptr;
}

int GenericClipboardEntry::rendererViewKind()
{
    if (isLargePayload())
        return ClipboardEntry::viewKind();
    RendererInstance* instance = drawingViewRenderer();
    if (!instance)
        return 0;
    int kind = 1;
    // A failed kind query falls back to kind 1, the same default finalizeCapture uses.
    if (!facetEngine().askRenderer(instance, 60, &kind))
        kind = 1;
    return kind;
}

String GenericClipboardEntry::displayText()
{
    // Large payloads show the stored view text. Smaller ones prefer the renderer's text when text
    // is allowed, then fall back to the caption.
    if (isLargePayload())
        return viewText();
    FacetEngine& engine = facetEngine();
    if (RendererInstance* instance = engine.getViewFormatRenderer(this)) {
        int capabilities = 0;
        if (!engine.askRenderer(instance, 10, &capabilities) || (capabilities & kRendererHasText)) {
            const char* rendererText = nullptr;
            if (engine.askRendererText(instance, &rendererText) && rendererText)
                return String(rendererText);
        }
    }
    return textValue();
}

bool GenericClipboardEntry::needsTooltip()
{
    FacetEngine& engine = facetEngine();
    const ShellValues& values = shellValues();
    // A renderer-made thumbnail that the view state also records always needs a tooltip.
    if (residentThumbnail && residentThumbnail->isRendererMade() && viewState && viewState->hasThumbnail)
        return true;
    bool rowHasRenderer = false;
    if (engine.refreshEntryView(this, 1, &rowHasRenderer) && rowHasRenderer)
        return true;
    if (!isLargePayload()) {
        RendererInstance* instance = drawingViewRenderer();
        if (!instance)
            return textNeedsTooltip();
        int kind = 0;
        // For smaller payloads, kind 0 or a renderer size beyond the graphic menu limits needs a
        // tooltip.
        if (engine.askRenderer(instance, 60, &kind) && kind == 0)
            return true;
        const int w = rendererSize(instance, 30);
        const int h = rendererSize(instance, 40);
        return w > values.menuWidthGfx || h > values.menuHeightGfx;
    }
    if (viewRenderable && viewWidth > 0 && viewHeight > 0)
        return !(viewKind != 0 && viewWidth <= values.menuWidthGfx && viewHeight <= values.menuHeightGfx);
    if (engine.firstRenderedViewSlot(this) >= 0)
        return true;
    // Otherwise a tooltip is needed only when the menu text differs from the view's display line,
    // compared with "" when there is no view state.
    return !menuText.equals(viewState ? viewState->displayLine.getValue() : "");
}

bool PersistedGenericClipboardEntry::needsTooltip()
{
    // With the graphical menu off, a drawable kind-1 preview always asks for a tooltip before the
    // generic rules run.
    if (!shellValues().useGfxMenu && hasGraphicalPreview() && rendererViewKind() == 1)
        return true;
    return GenericClipboardEntry::needsTooltip();
}

int GenericClipboardEntry::matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix)
{
    // The format name must match too, so equal bytes under different formats are different
    // entries.
    return hashValid && formatName.equals(fingerprint.formatName.getValueSafe()) &&
           winnerBytes == fingerprint.size && winnerHash == fingerprint.hash &&
           prefixMatches(prefix, fingerprint.size);
}

int GenericClipboardEntry::matchesCapture(const char* name, const void* data, int size, uint64_t hash) const
{
    // A negative size is treated as 0 for both the length check and the prefix.
    const int length = size < 0 ? 0 : size;
    return formatName.equals(name ? name : "") && hashValid && winnerBytes == length && winnerHash == hash &&
           prefixMatches(data, length);
}

std::shared_ptr<TypeViewRepairState> GenericClipboardEntry::makeTypeViewRepairState()
{
    std::shared_ptr<GenericTypeViewRepairState> state;
    try {
        state = std::make_shared<GenericTypeViewRepairState>();
    } catch (...) {
        // An allocation failure yields null instead of propagating.
        return nullptr;
    }
    state->formatName = formatName;
    state->viewRenderable = viewRenderable;
    state->viewKind = viewKind;
    state->viewWidth = viewWidth;
    state->viewHeight = viewHeight;
    return state;
}

void GenericClipboardEntry::applyTypeViewRepairState(const TypeViewRepairState* state)
{
    const GenericTypeViewRepairState* generic = dynamic_cast<const GenericTypeViewRepairState*>(state);
    // A state made by another entry type is ignored.
    if (!generic)
        return;
    formatName = generic->formatName;
    viewRenderable = generic->viewRenderable;
    viewKind = generic->viewKind;
    viewWidth = generic->viewWidth;
    viewHeight = generic->viewHeight;
}

void GenericClipboardEntry::applyDefaultTypeViewRepair(const TypeViewRepairState* state)
{
    applyTypeViewRepairState(state);
}

bool GenericClipboardEntry::typeViewRepairStateMatches(const TypeViewRepairState* state)
{
    const GenericTypeViewRepairState* generic = dynamic_cast<const GenericTypeViewRepairState*>(state);
    // Only the format name is compared; the view fields are not.
    return generic && generic->formatName.equals(formatName.getValueSafe());
}

bool GenericClipboardEntry::viewSnapshotComplete(const ViewSnapshot& snapshot)
{
    const GenericTypeViewRepairState* state =
        dynamic_cast<const GenericTypeViewRepairState*>(snapshot.typeRepairState.get());
    // A snapshot without a display line or without generic repair state is never complete.
    if (snapshot.displayLine.isEmpty() || !state)
        return false;
    const bool shown = snapshotThumbnailShown(snapshot);
    const bool rendererThumbnail = snapshotHasCompleteRendererThumbnail(snapshot);
    // With a complete renderer row, the state must be renderable and lack a renderer thumbnail.
    // Kind 1 then needs a positive size and a shown thumbnail, while other kinds must show none.
    if (isCompleteRendererRow(snapshot)) {
        if (!state->viewRenderable || rendererThumbnail)
            return false;
        if (state->viewKind != 1)
            return !shown;
        return state->viewWidth > 0 && state->viewHeight > 0 && shown;
    }
    // Without a renderer thumbnail, the snapshot is complete only with an empty row, a plain or
    // absent thumbnail, a non-renderable state and nothing shown.
    if (!rendererThumbnail) {
        const bool plainOrAbsent = !snapshot.thumbnail || snapshot.thumbnail->isPlain();
        return isEmptyRendererRow(snapshot) && plainOrAbsent && state->viewRenderable == 0 && !shown;
    }
    return state->viewRenderable == 0 && shown;
}

bool GenericClipboardEntry::setGenericPayload(const std::shared_ptr<ContentGeneration>& generation, const char* name,
                                              const char* path)
{
    if (!generation)
        return false;
    const CaptionFields before(*this);
    // payloadPath is covered by neither the backup nor CaptionFields, so it is saved and restored
    // here.
    const String oldPath = payloadPath;
    EntryStateBackup backup(*this);
    formatName = name ? name : "";
    payloadPath = path ? path : "";
    pendingContent = generation;
    if (recaption(*this, backup, before))
        return true;
    payloadPath = oldPath;
    return false;
}

void GenericClipboardEntry::setFormatName(const char* newName)
{
    const char* name = newName ? newName : "";
    // A name equal to the current one is skipped only once content has a revision; at revision 0
    // it still recaptions.
    if (contentRevision != 0 && formatName.equals(name))
        return;
    const CaptionFields before(*this);
    EntryStateBackup backup(*this);

    const unsigned char* bytes = nullptr;
    size_t size = 0;
    bool found = false;
    ContentResult result;
    const std::shared_ptr<ContentGeneration>& held = pendingContent ? pendingContent : currentContent;
    // Held generic bytes are reused; otherwise, when a revision exists, the bytes are fetched
    // through getContent.
    if (const GenericContentGeneration* generic = asGenericGeneration(held.get())) {
        bytes = generic->bytes().data();
        size = generic->bytes().size();
        found = true;
    } else if (contentRevision != 0) {
        getContent(result, makeContentRequest(ContentPurpose::UserAction, ContentSurface::EntryModel));
        // Content that is missing, not in byte form or above 0x7FFFFFFF bytes returns before
        // anything is changed.
        if (result.status != ContentOk || result.ref.form() != ContentGeneration::BytesForm ||
            result.ref.byteSize() > 0x7FFFFFFF)
            return;
        bytes = static_cast<const unsigned char*>(result.ref.bytes());
        size = static_cast<size_t>(result.ref.byteSize());
        found = true;
    }
    if (found) {
        // The bytes are wrapped again under the new name because finalizeCapture takes formatName
        // from the generation.
        std::shared_ptr<ContentGeneration> renamed = makeGenericGeneration(name, bytes, static_cast<int64_t>(size));
        if (!renamed)
            return;
        pendingContent = std::move(renamed);
    }
    // With no content found, only the name changes before the caption is made again.
    formatName = name;
    recaption(*this, backup, before);
}
