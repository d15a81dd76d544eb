#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "entries/ContentGeneration.h"
#include "entries/ContentRef.h"
#include "entries/ContentRequest.h"
#include "entries/FacetState.h"
#include "entries/PayloadLoadStatus.h"
#include "entries/ResidentThumbnail.h"
#include "entries/ResidentViewState.h"
#include "entries/ViewSnapshot.h"

#include <cstdint>
#include <memory>
#include <vector>

struct CaptureFingerprint;
struct RendererInstance;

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
class ClipboardEntry : public RenderableClipboardEntry
{
public:
    ClipboardEntry();
    explicit ClipboardEntry(const char* utf8Text);
    ClipboardEntry(const ClipboardEntry&) = delete;
    ClipboardEntry& operator=(const ClipboardEntry&) = delete;

    // Virtual operations, in the order of the table of operations.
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
    virtual int matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix);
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

    // Identity.
    const String& textValue() const;
    void setSensitive(bool flag);
    String folderName() const;

    // Content (resolution, release, pinning, publication).
    ContentResult& getContent(ContentResult& result, const ContentRequest& request);
    ContentResult& resolveContent(ContentResult& result, const ContentRequest& request, bool releaseIfLargeAfter);
    ContentResult& resolveFacetContent(ContentResult& result, int slot, const ContentRequest& request);
    void adoptContent(const ContentRef& ref);
    void releaseLargePayload(bool force);
    void setPinned(bool flag);
    void holdContent(const std::shared_ptr<ContentGeneration>& generation);
    void commitPendingState(int mode, const std::shared_ptr<ResidentViewState>& view);
    // Large by the view, or by winnerBytes while there is none.
    bool isLargePayload() const;

    // Payload replacement.
    void setText(const char* utf8Text);
    void setTextFromEdit(const char* utf8Text);
    bool setTextBytes(const char* bytes, int64_t count, int flags);
    bool installTextContent(const std::shared_ptr<ContentGeneration>& generation, int flags);

    // Resident view.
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

    // Renderer row.
    bool hasRendererRow() const;
    void clearRendererRow();
    void setRendererRowIdentity(const char* renderer, int sourceIndex, int probe, const char* sourceName);

    // Matching.
    int matchesFingerprint(const CaptureFingerprint& fingerprint);
    int matchesTextCapture(const char* utf8Text, int size, uint64_t hash) const;
    int isSameContent(ClipboardEntry* other);
    int prefixMatches(const void* data, int64_t length) const;

    // Writes a pending facet state to the entry folder before it becomes
    // current; true when there is nothing to write.
    bool publishPendingFacets();
    // Deletes every file of the entry folder, then the folder itself (not
    // recursively); the entry has no folder afterwards.
    void deleteFolderFiles();

    // Fields, in declaration order.
    std::shared_ptr<String> text;
    String menuText;
    String snippet;
    String displayLine;
    int cacheChars = 0;
    int cacheLossy = 0;
    int winnerBytes = 0;
    int winnerChars = 0;
    uint64_t winnerHash = 0;
    uint32_t hashValid = 0;
    uint32_t hashUnverified = 0;
    MemBlock prefixBytes;
    std::shared_ptr<ResidentThumbnail> residentThumbnail;
    uint32_t thumbCached = 0;
    int cacheStale = 0;
    uint32_t viewCacheDirty = 0;
    uint32_t displayLineCached = 0;
    int viewFormat = 0;
    std::shared_ptr<ResidentViewState> viewState;
    ViewSnapshot* snapshotSlot = nullptr;
    uint32_t removedFromHistory = 0;
    uint32_t unlisted = 1;
    uint64_t id = 0;
    uint64_t contentRevision = 0;
    std::shared_ptr<ContentGeneration> currentContent;
    std::weak_ptr<ContentGeneration> contentCache;
    std::shared_ptr<ContentGeneration> pendingContent;
    uint64_t cachedContentId = 0;
    uint32_t pinned = 0;
    std::vector<std::shared_ptr<ContentGeneration>> heldContent;
    uint32_t mainFileWritten = 0;
    uint64_t savedFacetStateId = 0;
    uint64_t savedFacetRevision = 0;
    std::shared_ptr<FacetState> facetState;
    std::shared_ptr<FacetState> pendingFacetState;
    uint64_t pendingFacetToken = 0;
    String folderPath;
    String mainFormatName;
    String title;
    uint32_t metaDirty = 0;
    uint32_t sensitive = 0;
    int storageClass = -1;
    uint64_t timestamp = 0;   // FILETIME: 100 ns since 1601, UTC
    String rendererRowRenderer;
    int rendererRowSourceIndex = -1;
    int rendererRowProbe = -1;
    String rendererRowSourceName;
    String rendererRowLabel;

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
    bool rendererReferencesValid() const;
    // The text rule of the tooltip, shared with file lists and generic entries.
    bool textNeedsTooltip();
};
