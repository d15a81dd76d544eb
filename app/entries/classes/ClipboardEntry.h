#pragma once

// ClipboardEntry is declared here and defined over the folders of the entry
// model, each part beside what it works with (paths below app/entries/):
//
//   classes/ClipboardEntry.cpp     construction, identity, the renderer row,
//                                  clear, the base answers of most virtual
//                                  operations
//   view/EntryThumbnails.cpp       the resident thumbnail's setters and
//                                  rendererThumbnail
//   classes/CaptureFinalize.cpp    finalizeCapture, finishFinalize,
//                                  hasDisplayableText
//   classes/EntryMatching.cpp      matches*, isSameContent, prefixMatches
//   content/EntryContent.cpp       content resolution, release, pinning and
//                                  publication, releaseResidentPayload
//   content/TextPayload.cpp        setText*, installTextContent
//   payload/TextPayloadFiles.cpp   the text payload's persist string, bytes
//                                  and payload file, loadMainPayload
//   view/EntryView.cpp             the resident view and its accessors, view
//                                  snapshots, setTitle, tooltips
//   view/CachedView.cpp            the view of an entry loaded without its
//                                  payload, META's renderer row and thumbnail
//   view/ViewRepair.cpp            residentCacheStale, needsCacheRepair,
//                                  viewNeedsRepair, reloadKeepingView
//   view/CacheRepair.cpp           repairCache
//   view/ViewSourceDims.cpp        fillViewSourceDims
//   folder/EntryFolderSave.cpp     saveEntryFolder, commitToHistory
//   folder/FolderSync.cpp          when a save has nothing to write
//   folder/MainAndIndexSave.cpp    publishPendingFacets
//   folder/EntryFolderLoad.cpp     loadEntryFolder, detachFromFolder
//   folder/EntryFolderDelete.cpp   deleteFolderFiles
//   folder/EntryFolderTimes.cpp    touch, setHostedTime, stampFolderTime,
//                                  touchFolder
//   folder/MainFile.cpp            probePayload
//   folder/BundleMembers.cpp       exportToBundle, loadFromBundleMembers
//   facets/FacetCapture.cpp        captureFacets, applyPendingFacets
//   facets/FacetUpdates.cpp        beginFacetUpdate, addFacetToUpdate,
//                                  commitFacetUpdate
//   facets/FacetChanges.cpp        the other facet members
//   storage/StorageClass.cpp       setStorageClass, useMemoryStorage
//   storage/HeldFolderFiles.cpp    holdFolderFiles, releaseHeldFiles
//
// The payload summary and the renderer row are the fields of PayloadSummary
// and RendererRow, from which the entry derives. The other entry types
// override the virtual operations in their own files in classes/ and
// payload/.

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "entries/classes/PayloadSummary.h"
#include "entries/content/ContentGeneration.h"
#include "entries/content/ContentRef.h"
#include "entries/content/ContentRequest.h"
#include "entries/content/PayloadLoadStatus.h"
#include "entries/facets/ClipFacetsContainer.h"
#include "entries/facets/FacetState.h"
#include "entries/folder/FolderSync.h"
#include "entries/storage/HeldFile.h"
#include "entries/storage/StorageClass.h"
#include "entries/view/RendererBindings.h"
#include "entries/view/RendererRow.h"
#include "entries/view/ResidentThumbnail.h"
#include "entries/view/ResidentViewState.h"
#include "entries/view/ViewSnapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

struct CaptureFingerprint;
struct RendererInstance;
struct EntryMeta;
struct BundleMember;
class FacetUpdate;
class FacetDataSource;

// Why an entry finalizes its capture.
enum class FinalizeReason : int
{
    ContentSet = 0,      // new content was installed
    FacetsChanged = 1,   // the facets changed or a facet update was committed
    Reload = 2,          // a reload that may keep the cached view (snapshotSlot)
};

// finalizeCapture flag: the facets are being replaced (edited text), so the
// rebuilt view lists no format names and no winning slot.
inline constexpr int kFinalizeReplacingFacets = 1;

// What commitPendingState publishes.
enum CommitMode : int
{
    // The first publication, when the entry joins the history.
    CommitFirstPublication = 0,
    // The pending content (and facets) that finalizeCapture installed.
    CommitPendingContent = 1,
    // A pending facet state without new content.
    CommitPendingFacets = 2,
};

// Modes of captureFacets: a new entry takes its facets at once, a listed one
// through finalization.
inline constexpr int kCaptureFacetsNew = 0;
inline constexpr int kCaptureFacetsExisting = 1;

// A payload is large above this many bytes: it then stays in memory only
// while somebody holds it.
inline constexpr int kLargePayloadBytes = 65536;

// Entry type codes.
enum EntryType : uint32_t
{
    TextEntryType = 0,
    BitmapEntryType = 1,
    FileListEntryType = 2,
    GenericEntryType = 4,
};

// The empty root of the entry classes.
class RenderableClipboardEntry
{
};

// One recorded clipboard change: a text entry, and the base of every other
// entry type. Entries are held by shared pointers and used on the UI thread;
// only the content generations they hand out may be read elsewhere.
class ClipboardEntry : public RenderableClipboardEntry, public PayloadSummary, public RendererRow
{
public:
    ClipboardEntry();
    explicit ClipboardEntry(const char* utf8Text);
    ClipboardEntry(const ClipboardEntry&) = delete;
    ClipboardEntry& operator=(const ClipboardEntry&) = delete;

    // Virtual operations, in the order of the table of operations; each is
    // defined beside the other members of its kind (see the map above).
    virtual int contentWidth();
    virtual int contentHeight();
    virtual ~ClipboardEntry();
    virtual int clear();
    virtual uint32_t typeCode() const;
    virtual void persistString(String& out);
    virtual void restoreFromPersistString(const char* text);
    virtual bool hasPrivateStorage() const;
    virtual bool finalizeCapture(FinalizeReason reason, int flags);
    virtual bool hasGraphicalPreview();
    virtual bool needsTooltip();
    virtual int rendererViewKind();
    virtual void loadMainPayload(std::shared_ptr<ContentGeneration>& generation, uint32_t& loadStatus);
    virtual int releaseResidentPayload();
    virtual bool hasDisplayableText();
    virtual bool probePayload();
    virtual void fillViewTypeFields(ResidentViewState& view);
    // The source size (and for generic entries the renderer view fields)
    // that META's view block records.
    virtual void fillViewSourceDims(EntryMeta& meta);
    virtual int matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix);
    // Completes the view of an entry shown from its folder without its
    // payload; hasDims: META's source size fits the payload file,
    // hasViewFields: the view block is current.
    virtual void prepareUnloadedView(const EntryMeta& meta, const char* payloadPath, bool hasDims, bool hasViewFields);
    virtual bool viewNeedsRepair();
    virtual std::shared_ptr<TypeViewRepairState> makeTypeViewRepairState();
    virtual void applyTypeViewRepairState(const TypeViewRepairState* state);
    virtual bool typeViewRepairStateMatches(const TypeViewRepairState* state);
    virtual bool viewSnapshotComplete(const ViewSnapshot& snapshot);
    virtual void applyDefaultTypeViewRepair(const TypeViewRepairState* state);
    virtual void dropThumbnailCache();
    virtual bool payloadBytes(MemBlock& out);
    virtual bool savePayloadToFile(const char* path);
    virtual const char* storageRoot();
    virtual int defaultStorageClass();
    virtual bool loadPayloadFromFile(const char* path, uint32_t& loadStatus);
    virtual bool setPayloadBytes(const void* bytes, int count);
    virtual const char* defaultFormatName() const;

    // Payload summary: the fields of PayloadSummary, as one.
    PayloadSummary& payloadSummary() { return *this; }
    const PayloadSummary& payloadSummary() const { return *this; }

    // Identity (ClipboardEntry.cpp).
    const String& textValue() const;
    void setSensitive(bool flag);
    String folderName() const;

    // Content: resolution, release, pinning, publication (EntryContent.cpp).
    ContentResult& getContent(ContentResult& result, const ContentRequest& request);
    ContentResult& resolveContent(ContentResult& result, const ContentRequest& request, bool releaseIfLargeAfter);
    ContentResult& resolveFacetContent(ContentResult& result, int slot, const ContentRequest& request);
    void adoptContent(const ContentRef& ref);
    void releaseLargePayload(bool force);
    void setPinned(bool flag);
    void holdContent(const std::shared_ptr<ContentGeneration>& generation);
    // mode: a CommitMode.
    void commitPendingState(int mode, const std::shared_ptr<ResidentViewState>& view);
    // Large by the view, or by winnerBytes while there is none.
    bool isLargePayload() const;

    // Payload replacement (TextPayload.cpp).
    void setText(const char* utf8Text);
    void setTextFromEdit(const char* utf8Text);
    bool setTextBytes(const char* bytes, int64_t count, int flags);
    bool installTextContent(const std::shared_ptr<ContentGeneration>& generation, int flags);

    // Resident view (EntryView.cpp).
    bool rebuildViewState(const std::vector<String>* fileNames = nullptr);
    bool rebuildView() { return rebuildViewState(nullptr); }
    const String& viewText() const;
    const String& availableText() const;
    std::shared_ptr<ResidentThumbnail> viewThumbnail() const;
    const char* viewFormatName(int index) const;
    const String& viewMainFormatName() const;
    int viewRenderable() const;
    int viewKind() const;
    int viewWidth() const;
    int viewHeight() const;
    int viewFileNameCount() const;
    const char* viewFileName(int index) const;
    bool viewFileNamesText(String& out) const;
    void makeViewSnapshot(ViewSnapshot& snapshot, std::shared_ptr<TypeViewRepairState> repairState);
    void setTitle(const char* text);

    // Renderer row: the fields of RendererRow, as one (ClipboardEntry.cpp).
    RendererRow& rendererRow() { return *this; }
    const RendererRow& rendererRow() const { return *this; }
    bool hasRendererRow() const;
    void clearRendererRow();
    void setRendererRowIdentity(const char* renderer, int sourceIndex, int probe, const char* sourceName);
    // The row with the menu label of the label text; the row binding is
    // released and nothing is marked dirty.
    void setRendererRow(const char* renderer, int sourceIndex, int probe, const char* sourceName, const char* label);
    // The same, then the view and META are marked dirty and the view rebuilt.
    void setRendererRowAndReset(const char* renderer, int sourceIndex, int probe, const char* sourceName,
                                const char* label);

    // The resident thumbnail, as the facet engine sets it (EntryThumbnails.cpp).
    // Takes the thumbnail, marks the view and META dirty and rebuilds the view.
    void setResidentThumbnail(const GraphicalThumbnail& thumbnail);
    // The same, releasing the row binding first.
    void setResidentThumbnailAndReset(const GraphicalThumbnail& thumbnail);
    // A renderer-made thumbnail gives way to an empty one; the view is left
    // for the caller to rebuild.
    void dropRendererThumbnail();
    // The resident thumbnail when a renderer made it, else null.
    std::shared_ptr<ResidentThumbnail> rendererThumbnail() const;

    // Matching (EntryMatching.cpp).
    int matchesFingerprint(const CaptureFingerprint& fingerprint);
    int matchesTextCapture(const char* utf8Text, int size, uint64_t hash) const;
    int isSameContent(ClipboardEntry* other);
    int prefixMatches(const void* data, int64_t length) const;

    // History membership (EntryFolderSave.cpp): clears unlisted, saves the
    // folder and makes the first publication.
    void commitToHistory();
    // Times (EntryFolderTimes.cpp). timestamp = now, mirrored into a
    // permanent folder's creation time.
    void touch();
    // Entries with private storage only: timestamp = time, and the folder's
    // creation time; false for other entries.
    bool setHostedTime(uint64_t time);
    void stampFolderTime();
    // The folder's last-write time = now (the entry moved to the top).
    void touchFolder();

    // Entry folder: save (EntryFolderSave.cpp), load (EntryFolderLoad.cpp),
    // bundle members (BundleMembers.cpp), deletion (EntryFolderDelete.cpp).
    bool saveEntryFolder(int force);
    bool saveFolder() { return saveEntryFolder(0); }
    // Writes a pending facet state to the entry folder before it becomes
    // current; true when there is nothing to write.
    bool publishPendingFacets();
    // Fills this empty entry from a folder; invalidFlag tells whether a
    // failure means damaged content (the folder is then removed).
    bool loadEntryFolder(const char* folder, int* invalidFlag);
    bool loadFromFolder(const char* folder) { return loadEntryFolder(folder, nullptr); }
    // 1 every member written, 0 no writer or a failed write, 2 no entry,
    // folder name or members, 3 flags other than 0.
    using BundleMemberWriter = int (*)(void* context, const char* name, const void* bytes, int64_t size);
    int exportToBundle(const char* dirName, int flags, BundleMemberWriter writer, void* context);
    bool loadFromBundleMembers(const std::vector<BundleMember>& members);
    // Deletes every file of the entry folder, then the folder itself (not
    // recursively); the entry has no folder afterwards.
    void deleteFolderFiles();
    // Forgets the folder without touching a file (entries rebuilt from the
    // older history index).
    void detachFromFolder();

    // The view of a large entry loaded from its folder, from META, PREFIX
    // and SNIPPET instead of its payload; false when it must be read
    // (CachedView.cpp).
    bool adoptCachedView(const char* payloadPath, const EntryMeta* meta, int64_t fileSize);
    // THUMB of the folder as the renderer thumbnail META describes.
    bool restoreRendererThumbnail(const EntryMeta& meta);
    // The renderer row of META's view block (not its label).
    void applyRendererRowFromMeta(const EntryMeta& meta);

    // View repair (ViewRepair.cpp, CacheRepair.cpp).
    bool residentCacheStale();
    bool needsCacheRepair();
    bool reloadKeepingView(bool* snapshotApplied);
    // 1 repaired or nothing to repair, 0 failed; the entry folder is saved.
    int repairCache();

    // Facets (FacetCapture.cpp, FacetUpdates.cpp, FacetChanges.cpp). mode of
    // captureFacets: kCaptureFacetsNew or kCaptureFacetsExisting.
    void captureFacets(const std::vector<String>& formatNames, int mainIndex, int mode, FacetDataSource& source);
    bool applyPendingFacets();
    std::unique_ptr<FacetUpdate> beginFacetUpdate();
    bool addFacetToUpdate(FacetUpdate& update, const char* name, const void* bytes, int64_t size);
    int commitFacetUpdate(FacetUpdate& update, int mainPosition);
    void removeFacet(int slot);
    void restoreLegacyFacets(const char* nameList, const char* folder, const char* mainName);
    int compareFacetNames(const std::vector<String>& names) const;
    int compareFacetSets(const ClipboardEntry* other) const;
    void mergeFacetsFrom(ClipboardEntry* other);
    void adoptFacetsFrom(ClipboardEntry* other);
    void commitPending(int mode) { commitPendingState(mode, viewState); }
    const char* facetName(int slot) const;
    int facetCount() const;
    int facetWinner() const;

    // Storage classes (StorageClass.cpp, HeldFolderFiles.cpp).
    bool setStorageClass(int storage);
    void useMemoryStorage();
    // Holds every MAIN file, META, THUMB, SNIPPET and PREFIX, then the
    // container's FACET files (session-only folders).
    void holdFolderFiles();
    // Closes every held handle of the entry and of its container.
    void releaseHeldFiles();

    // Fields, in declaration order.
    // Replaced, never changed in place: holders may read it on any thread.
    std::shared_ptr<String> text;
    String menuText;
    String snippet;
    String displayLine;
    int cacheChars = 0;
    bool cacheLossy = false;
    MemBlock prefixBytes;
    std::shared_ptr<ResidentThumbnail> residentThumbnail;
    bool thumbCached = false;
    int cacheStale = 0;
    bool viewCacheDirty = false;
    bool displayLineCached = false;
    int viewFormat = 0;
    std::shared_ptr<ResidentViewState> viewState;
    ViewSnapshot* snapshotSlot = nullptr;
    // The renderer instances the facet engine made for the entry.
    RendererBindings rendererBindings;
    bool removedFromHistory = false;
    bool unlisted = true;
    uint64_t id = 0;
    uint64_t contentRevision = 0;
    std::shared_ptr<ContentGeneration> currentContent;
    std::weak_ptr<ContentGeneration> contentCache;
    std::shared_ptr<ContentGeneration> pendingContent;
    uint64_t cachedContentId = 0;
    bool pinned = false;
    std::vector<std::shared_ptr<ContentGeneration>> heldContent;
    bool mainFileWritten = false;
    uint64_t savedFacetStateId = 0;
    uint64_t savedFacetRevision = 0;
    std::shared_ptr<FacetState> facetState;
    std::shared_ptr<FacetState> pendingFacetState;
    uint64_t pendingFacetToken = 0;
    // The state FACETS.ACTIVE of a permanent folder names, held until a new
    // index replaces it: the file of a facet the entry drops (marked for
    // deletion) goes only then, so a crash before the next save leaves an
    // index whose FACETV files are all there (noteIndexedFacetState).
    std::shared_ptr<FacetState> indexedFacetState;
    String folderPath;
    String mainFormatName;
    String title;
    bool metaDirty = false;
    bool sensitive = false;
    int storageClass = StorageClass::Undecided;
    // Files of a session-only folder held open with delete-on-close.
    std::vector<HeldFile> transientHandles;
    uint64_t timestamp = 0;   // FILETIME: 100 ns since 1601, UTC
    std::unique_ptr<ClipFacetsContainer> facetsContainer;
    // The MAIN file no longer holds the entry's payload (content was
    // installed since it was written or read): the next save rewrites it.
    bool mainFileStale = false;
    // What the last save or load found in the folder (FolderSync.h).
    FolderSyncMark folderSync;

protected:
    struct BaseInitialisation
    {
    };
    // The field initialisation every constructor starts from; the derived
    // constructors rebuild the view themselves.
    explicit ClipboardEntry(BaseInitialisation);

    // The steps of finalizeCapture that every type shares once its summary
    // is computed: flags, cache state, the new view and the commit.
    bool finishFinalize(FinalizeReason reason, int flags, bool snapshotApplied);
    // Takes over the view snapshot offered by a reload when it still fits.
    bool applyViewSnapshot();
    std::shared_ptr<ResidentViewState> buildViewState(int flags, const std::vector<String>* fileNames);
    void installView(const std::shared_ptr<ResidentViewState>& view);
    void makeCurrent(const std::shared_ptr<ContentGeneration>& generation);
    void replaceFacetState(const std::shared_ptr<FacetState>& state);
    // Drops a pending facet state and its token.
    void dropPendingFacets();
    // Runs a finalization for a changed facet set; false leaves the entry
    // with its previous state (the pending one dropped).
    bool finalizeFacetChange();
    bool rendererReferencesValid() const;
    // The text rule of the tooltip, shared with file lists and generic entries.
    bool textNeedsTooltip();
};
