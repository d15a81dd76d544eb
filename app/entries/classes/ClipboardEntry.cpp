/*
 * Holds the base entry's construction, identity, renderer-row and clear members, plus the default
 * answers that text entries use and other types override. Every constructor goes through the
 * BaseInitialisation one. That one gives a new id, empty text and thumbnail, an empty facet state,
 * the current time and a disk facets container. The public constructors then rebuild the view or
 * set text themselves.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/TimeFunctions.h"
#include "entries/classes/EntryId.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/facets/FacetEngine.h"
#include "entries/storage/StorageProviders.h"
#include "entries/view/MenuLabel.h"

namespace {

// Lets textValue return a reference even while text is null.
const String emptyText;

} // namespace

ClipboardEntry::ClipboardEntry(BaseInitialisation)
    : text(std::make_shared<String>()), residentThumbnail(std::make_shared<ResidentThumbnail>()), id(newEntryId()),
      facetState(emptyFacetState()), timestamp(fileTimeNow()),
      facetsContainer(std::make_unique<DiskClipFacetsContainer>())
{
    // Resets the RendererRow base by assigning a default-constructed row.
    clearRendererRow();
}

ClipboardEntry::ClipboardEntry() : ClipboardEntry(BaseInitialisation{})
{
    rebuildView();
}

ClipboardEntry::ClipboardEntry(const char* utf8Text) : ClipboardEntry(BaseInitialisation{})
{
    setText(utf8Text);
}

ClipboardEntry::~ClipboardEntry()
{
    // The renderer instances made for this entry must go back to their
    // renderers before the entry goes; the engine releases them through the
    // entry (and the bindings release whatever it left when they die).
    facetEngine().invalidateEntryRenderers(this);
    // The folder outlives the entry (a removed entry let go of it before):
    // the files its index names stay with it, also those of facets the entry
    // dropped after its last save, so that the next start loads the folder as
    // its index says.
    if (indexedFacetState) {
        for (const FacetRecord& record : indexedFacetState->records()) {
            if (DiskFacetBacking* disk = asDiskBacking(record.backing))
                disk->unmarkForDeletion();
        }
    }
    if (facetsContainer)
        facetsContainer->clear();
    facetsContainer.reset();
}

uint32_t ClipboardEntry::typeCode() const
{
    return TextEntryType;
}

bool ClipboardEntry::hasPrivateStorage() const
{
    return false;
}

const char* ClipboardEntry::defaultFormatName() const
{
    return "CF_UNICODETEXT";
}

const char* ClipboardEntry::storageRoot()
{
    return currentStorageRoot();
}

int ClipboardEntry::defaultStorageClass()
{
    return currentStorageMode();
}

const String& ClipboardEntry::textValue() const
{
    return text ? *text : emptyText;
}

void ClipboardEntry::setSensitive(bool flag)
{
    // Unchanged values return early, so META is marked dirty only on a real change.
    if (sensitive == flag)
        return;
    sensitive = flag;
    metaDirty = true;
}

String ClipboardEntry::folderName() const
{
    // For a folderPath ending in "\history\entry" the result is "entry", the text after the last
    // backslash.
    const int separator = folderPath.findLastChar('\\');
    if (folderPath.isEmpty())
        return String();
    return String(folderPath.getValue() + separator + 1);
}

bool ClipboardEntry::hasRendererRow() const
{
    return isCompleteRendererRow(*this);
}

void ClipboardEntry::clearRendererRow()
{
    rendererRow() = RendererRow();
}

void ClipboardEntry::setRendererRowIdentity(const char* renderer, int sourceIndex, int probe, const char* sourceName)
{
    // Null renderer or source names are stored as empty strings.
    rendererRowRenderer = renderer ? renderer : "";
    rendererRowSourceIndex = sourceIndex;
    rendererRowProbe = probe;
    rendererRowSourceName = sourceName ? sourceName : "";
}

void ClipboardEntry::setRendererRow(const char* renderer, int sourceIndex, int probe, const char* sourceName,
                                    const char* label)
{
    setRendererRowIdentity(renderer, sourceIndex, probe, sourceName);
    makeMenuLabel(label, rendererRowLabel, false);
    // Releases the row binding, so the new identity is not served by an old binding.
    rendererBindings.resetRow();
}

void ClipboardEntry::setRendererRowAndReset(const char* renderer, int sourceIndex, int probe, const char* sourceName,
                                            const char* label)
{
    setRendererRow(renderer, sourceIndex, probe, sourceName, label);
    viewCacheDirty = true;
    metaDirty = true;
    rebuildView();
}

std::shared_ptr<TypeViewRepairState> ClipboardEntry::makeTypeViewRepairState()
{
    return nullptr;
}

void ClipboardEntry::applyTypeViewRepairState(const TypeViewRepairState*) {}

bool ClipboardEntry::typeViewRepairStateMatches(const TypeViewRepairState*)
{
    return true;
}

void ClipboardEntry::applyDefaultTypeViewRepair(const TypeViewRepairState*) {}

void ClipboardEntry::dropThumbnailCache() {}

void ClipboardEntry::fillViewTypeFields(ResidentViewState&) {}

int ClipboardEntry::clear()
{
    // Renderers and held files are let go before the folder files are deleted.
    facetEngine().invalidateEntryRenderers(this);
    releaseHeldFiles();
    deleteFolderFiles();
    // The old state is kept alive so releaseDroppedBackings can compare it with the new empty
    // state.
    const std::shared_ptr<FacetState> old = facetState;
    facetState = emptyFacetState();
    pendingFacetState.reset();
    pendingFacetToken = 0;
    releaseDroppedBackings(old.get(), facetState.get());
    mainFormatName = "";
    // Memory storage survives a clear; any other class returns to Undecided.
    if (storageClass != StorageClass::Memory)
        storageClass = StorageClass::Undecided;
    rebuildView();
    // Always returns 1.
    return 1;
}

int ClipboardEntry::contentWidth()
{
    return 0;
}

int ClipboardEntry::contentHeight()
{
    return 0;
}

bool ClipboardEntry::hasGraphicalPreview()
{
    return false;
}

int ClipboardEntry::rendererViewKind()
{
    return 1;
}
