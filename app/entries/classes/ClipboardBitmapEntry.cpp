/*
 * Implements the bitmap entry. Pixels arrive through setPixels, setFromDib (a packed DIB in global
 * memory) or setPayloadBytes, and become a pending bitmap content generation. finalizeCapture then
 * derives the caption, byte count, hash, prefix and resident thumbnail, and finishFinalize commits
 * them. A failed install restores width, height and pixelHash by hand, and its EntryStateBackup is
 * disarmed only on success. Capture matching compares size, pixelHash and the stored prefix.
 * PersistedClipboardBitmapEntry serializes the current content as a top-down 32-bpp DIB built by
 * makeTopDownDib32.
 */
#include "entries/classes/ClipboardBitmapEntry.h"

#include "base/Fnv1a.h"
#include "base/ScopedHandles.h"
#include "base/TopDownDibSection.h"
#include "base/string/Utf8Text.h"
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/EntryStateBackup.h"
#include "entries/classes/ShellValues.h"
#include "entries/facets/FacetEngine.h"
#include "entries/view/MenuLabel.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr const char* kUnavailableCaption = "Bitmap (unavailable)";

} // namespace

String bitmapCaption(int width, int height)
{
    return StringPrintf("Bitmap - %dx%d", width, height);
}

ClipboardBitmapEntry::ClipboardBitmapEntry() : ClipboardEntry(BaseInitialisation{})
{
    rebuildView();
}

ClipboardBitmapEntry::ClipboardBitmapEntry(int w, int h, const void* pixels) : ClipboardEntry(BaseInitialisation{})
{
    width = w;
    height = h;
    setPixels(pixels);
}

ClipboardBitmapEntry::~ClipboardBitmapEntry() = default;

uint32_t ClipboardBitmapEntry::typeCode() const
{
    return BitmapEntryType;
}

const char* ClipboardBitmapEntry::defaultFormatName() const
{
    return "CF_DIB";
}

int ClipboardBitmapEntry::contentWidth()
{
    return viewState ? viewState->bitmapWidth : 0;
}

int ClipboardBitmapEntry::contentHeight()
{
    return viewState ? viewState->bitmapHeight : 0;
}

bool ClipboardBitmapEntry::hasGraphicalPreview()
{
    return true;
}

bool ClipboardBitmapEntry::needsTooltip()
{
    return true;
}

void ClipboardBitmapEntry::dropThumbnailCache()
{
    thumbPixelCache = MemBlock();
}

const MemBlock* ClipboardBitmapEntry::cachedThumbPixels()
{
    const ResidentThumbnail* thumbnail = viewState ? viewState->thumbnail.get() : nullptr;
    // The copy is made only while the cache is empty and the view shows a bitmap thumbnail; it
    // then stays until dropThumbnailCache empties it.
    if (thumbPixelCache.getSize() == 0 && viewState && viewState->typeCode == BitmapEntryType && thumbnail &&
        thumbnail->isShown()) {
        const uint64_t count = static_cast<uint64_t>(thumbnail->width) * static_cast<uint64_t>(thumbnail->height);
        // count*4 must fit in int, so at most 0x7FFFFFFF/4 pixels; a 1000×1000 thumbnail copies
        // 4,000,000 bytes.
        if (count <= 0x7FFFFFFF / 4 && count <= thumbnail->pixels.size())
            thumbPixelCache = MemBlock(static_cast<int>(count * 4), thumbnail->pixels.data());
    }
    return thumbPixelCache.getSize() > 0 ? &thumbPixelCache : nullptr;
}

bool ClipboardBitmapEntry::hasDisplayableText()
{
    return residentThumbnail && residentThumbnail->isShown();
}

void ClipboardBitmapEntry::fillViewTypeFields(ResidentViewState& view)
{
    // The pending generation wins over the current one, so a view built during finalization shows
    // the incoming picture. Without a bitmap generation, the entry's own width and height are
    // used.
    const std::shared_ptr<ContentGeneration>& generation = pendingContent ? pendingContent : currentContent;
    if (const BitmapContentGeneration* bitmap = asBitmapGeneration(generation.get())) {
        view.bitmapWidth = bitmap->width();
        view.bitmapHeight = bitmap->height();
    } else {
        view.bitmapWidth = width;
        view.bitmapHeight = height;
    }
}

bool ClipboardBitmapEntry::finalizeCapture(FinalizeReason reason, int flags)
{
    // Only a reload keeps hashUnverified as it was; every other reason clears it.
    if (reason != FinalizeReason::Reload)
        hashUnverified = false;
    const std::shared_ptr<ContentGeneration>& generation = pendingContent ? pendingContent : currentContent;
    const void* pixels = nullptr;
    if (const BitmapContentGeneration* bitmap = asBitmapGeneration(generation.get())) {
        pixels = bitmap->pixels();
        width = bitmap->width();
        height = bitmap->height();
    }
    String caption;
    bitmapSizeLabel(width, height, caption);
    if (!textValue().equals(caption.getValue()))
        text = std::make_shared<String>(caption);

    // Bytes are width×height×4, clamped to 0x7FFFFFFF: 20000×20000 gives 1,600,000,000, while
    // 30000×30000 (3.6e9) clamps to 2147483647.
    const uint64_t size = (width > 0 && height > 0) ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 : 0;
    winnerBytes = static_cast<int>(std::min<uint64_t>(size, 0x7FFFFFFF));
    winnerChars = 0;
    winnerHash = fnv1a64(pixels, pixels ? static_cast<size_t>(winnerBytes) : 0);
    pixelHash = winnerHash;
    const int prefixLength = pixels ? std::min(winnerBytes, 4096) : 0;
    prefixBytes = MemBlock(prefixLength, pixels);
    displayLine = "";
    snippet = "";
    cacheChars = 0;

    // At or below 65536 bytes (128×128×4 exactly), the thumbnail is built from the full pixels and
    // is not marked cached. Above that, a menu label line and a reduced thumbnail are made, and
    // thumbCached records whether that thumbnail shows.
    if (winnerBytes <= kLargePayloadBytes) {
        residentThumbnail = std::make_shared<ResidentThumbnail>(pixels, width, height);
        thumbCached = false;
    } else {
        makeMenuLabel(textValue().getValue(), displayLine, false);
        cacheChars = utf8CharacterCount(displayLine.getValue());
        MemBlock reduced;
        int thumbWidth = 0;
        int thumbHeight = 0;
        makeBitmapThumbnail(pixels, width, height, reduced, &thumbWidth, &thumbHeight);
        residentThumbnail = std::make_shared<ResidentThumbnail>(reduced.getMemory(), thumbWidth, thumbHeight);
        thumbCached = residentThumbnail->isShown();
    }
    // A view snapshot is tried only on reload; finishFinalize is told whether it applied.
    const bool snapshotApplied = reason == FinalizeReason::Reload && applyViewSnapshot();
    return finishFinalize(reason, flags, snapshotApplied);
}

void ClipboardBitmapEntry::setPixels(const void* pixels)
{
    uint64_t size = 0;
    const bool valid = pixels && bitmapByteSize(width, height, &size);
    const uint64_t newHash = valid ? fnv1a64(pixels, static_cast<size_t>(size)) : 0;

    std::shared_ptr<ContentGeneration> generation;
    // An entry that already has content ignores invalid pixels. It also ignores identical pixels,
    // meaning the same hash with a matching prefix. A fresh entry with no usable pixels gets the
    // unavailable caption and a zero size.
    if (contentRevision != 0) {
        if (!valid)
            return;
        if (hashValid && newHash == pixelHash && prefixMatches(pixels, static_cast<int64_t>(size)))
            return;
        generation = makeBitmapGeneration(width, height, pixels);
        if (!generation)
            return;
    } else {
        if (valid)
            generation = makeBitmapGeneration(width, height, pixels);
        if (!generation) {
            width = 0;
            height = 0;
            pixelHash = 0;
            setText(kUnavailableCaption);
            rebuildView();
            return;
        }
    }

    // finalizeCapture overwrites width and height from the pending generation, so these three
    // values are saved and restored below if it fails.
    const int oldWidth = width;
    const int oldHeight = height;
    const uint64_t oldHash = pixelHash;
    EntryStateBackup backup(*this);
    pixelHash = newHash;
    pendingContent = generation;
    text = std::make_shared<String>(bitmapCaption(width, height));
    bool finalized = false;
    // An exception counts as failure, so the rollback below still runs.
    try {
        finalized = finalizeCapture(FinalizeReason::ContentSet, 0);
    } catch (...) {
        finalized = false;
    }
    if (finalized) {
        backup.disarm();
        return;
    }
    width = oldWidth;
    height = oldHeight;
    pixelHash = oldHash;
}

bool ClipboardBitmapEntry::setFromDib(HGLOBAL dib)
{
    bool installed = false;
    {
        PixelCopy copy;
        std::shared_ptr<ContentGeneration> generation;
        {
            // The inner scope unlocks the global memory before installation begins; only copy and
            // generation are used afterwards.
            ScopedGlobalLock locked(dib);
            if (readDib32(locked.get(), locked.size(), false, copy))
                generation = makeBitmapGeneration(static_cast<int>(copy.width), static_cast<int>(copy.height),
                                                  copy.data());
        }
        if (generation) {
            const int oldWidth = width;
            const int oldHeight = height;
            const uint64_t oldHash = pixelHash;
            EntryStateBackup backup(*this);
            pendingContent = generation;
            width = static_cast<int>(copy.width);
            height = static_cast<int>(copy.height);
            // The hash comes from the copy rather than being computed again here.
            pixelHash = copy.hash;
            winnerBytes = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(width) * height * 4, 0x7FFFFFFF));
            winnerChars = 0;
            text = std::make_shared<String>(bitmapCaption(width, height));
            try {
                installed = finalizeCapture(FinalizeReason::ContentSet, 0);
            } catch (...) {
                installed = false;
            }
            if (installed) {
                backup.disarm();
            } else {
                width = oldWidth;
                height = oldHeight;
                pixelHash = oldHash;
            }
        }
    }
    // Only an entry with no earlier content falls back to the unavailable caption; an existing
    // entry keeps its picture when the DIB cannot be installed.
    if (!installed && contentRevision == 0) {
        setText(kUnavailableCaption);
        rebuildView();
    }
    return installed;
}

// Returns nonzero only for a valid hash with equal size and hash and a matching prefix.
int ClipboardBitmapEntry::samePixels(const PixelCopy& copy) const
{
    if (!hashValid || static_cast<uint32_t>(width) != copy.width || static_cast<uint32_t>(height) != copy.height ||
        copy.hash != pixelHash || !copy.hasPixels())
        return 0;
    const uint64_t size = static_cast<uint64_t>(copy.width) * copy.height * 4;
    // Byte sizes of 0x80000000 or more, such as 32768×16384×4, are reported as no match.
    if (size >= 0x80000000ULL)
        return 0;
    return prefixMatches(copy.data(), static_cast<int64_t>(size));
}

int ClipboardBitmapEntry::matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix)
{
    // fingerprint.size is the byte count that prefixMatches checks the fingerprint's prefix
    // against.
    return hashValid && static_cast<uint32_t>(width) == fingerprint.width &&
           static_cast<uint32_t>(height) == fingerprint.height && pixelHash == fingerprint.hash &&
           prefixMatches(prefix, fingerprint.size);
}

std::shared_ptr<TypeViewRepairState> ClipboardBitmapEntry::makeTypeViewRepairState()
{
    // An allocation failure yields null instead of throwing.
    std::shared_ptr<BitmapTypeViewRepairState> state;
    try {
        state = std::make_shared<BitmapTypeViewRepairState>();
    } catch (...) {
        return nullptr;
    }
    state->width = width;
    state->height = height;
    state->pixelHash = pixelHash;
    return state;
}

void ClipboardBitmapEntry::applyTypeViewRepairState(const TypeViewRepairState* state)
{
    const BitmapTypeViewRepairState* bitmap = dynamic_cast<const BitmapTypeViewRepairState*>(state);
    if (!bitmap)
        return;
    width = bitmap->width;
    height = bitmap->height;
    pixelHash = bitmap->pixelHash;
}

bool ClipboardBitmapEntry::typeViewRepairStateMatches(const TypeViewRepairState* state)
{
    const BitmapTypeViewRepairState* bitmap = dynamic_cast<const BitmapTypeViewRepairState*>(state);
    // Only width and height are compared; pixelHash plays no part.
    return bitmap && bitmap->width == width && bitmap->height == height;
}

bool ClipboardBitmapEntry::viewSnapshotComplete(const ViewSnapshot& snapshot)
{
    // The snapshot must show a thumbnail and an empty renderer row. The thumbnail must then be
    // either a complete renderer thumbnail or a plain one with alphaMode 0.
    if (!snapshotThumbnailShown(snapshot) || !isEmptyRendererRow(snapshot))
        return false;
    return snapshotHasCompleteRendererThumbnail(snapshot) ||
           (snapshot.thumbnail->isPlain() && snapshot.thumbnail->alphaMode == 0);
}

// out is emptied first, so it stays empty on any failure. For a 2×3 picture there are 24 pixel
// bytes and 64 bytes in all.
bool makeTopDownDib32(const void* pixels, int w, int h, MemBlock& out)
{
    out = MemBlock();
    if (!pixels || w < 1 || h < 1)
        return false;
    const uint64_t pixelBytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
    // The 40-byte header plus the pixels must fit in int for the MemBlock.
    if (40 + pixelBytes > 0x7FFFFFFFULL)
        return false;
    MemBlock dib;
    if (!dib.resize(static_cast<int>(40 + pixelBytes), true))
        return false;
    const BITMAPINFOHEADER header = topDownBitmapInfo(w, h).bmiHeader;
    unsigned char* bytes = static_cast<unsigned char*>(dib.getMemory());
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), pixels, static_cast<size_t>(pixelBytes));
    out = std::move(dib);
    return true;
}

bool ClipboardBitmapEntry::dibPayloadBytes(MemBlock& out)
{
    out = MemBlock();
    ContentResult result;
    getContent(result, makeContentRequest(ContentPurpose::Serialize, ContentSurface::EntryModel));
    if (result.status != ContentOk)
        return false;
    const BitmapContentGeneration* bitmap = asBitmapGeneration(result.ref.generation().get());
    // The content resolved for serialization must match the view's size; otherwise no DIB is
    // written.
    if (!bitmap || bitmap->width() != contentWidth() || bitmap->height() != contentHeight())
        return false;
    return makeTopDownDib32(bitmap->pixels(), bitmap->width(), bitmap->height(), out);
}

bool ClipboardBitmapEntry::payloadBytes(MemBlock& out)
{
    // A plain bitmap entry has no payload file form.
    out = MemBlock();
    return false;
}

bool PersistedClipboardBitmapEntry::payloadBytes(MemBlock& out)
{
    return dibPayloadBytes(out);
}

bool PersistedClipboardBitmapEntry::needsTooltip()
{
    const ShellValues& values = shellValues();
    // Without the graphical menu a tooltip is always wanted; with it, only when the picture
    // exceeds the menu's graphic width or height.
    if (!values.useGfxMenu)
        return true;
    return contentWidth() > values.menuWidthGfx || contentHeight() > values.menuHeightGfx;
}

bool ClipboardBitmapEntry::setPayloadBytes(const void* bytes, int count)
{
    // Fewer than 40 bytes cannot hold the BITMAPINFOHEADER.
    if (!bytes || count < 40)
        return false;
    // The bytes are copied into movable global memory because setFromDib reads from a global
    // handle.
    ScopedGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(count)));
    if (!memory)
        return false;
    {
        ScopedGlobalLock locked(memory.get());
        if (!locked)
            return false;
        std::memcpy(locked.get(), bytes, static_cast<size_t>(count));
    }
    setFromDib(memory.get());
    // Success is read from the view width after the install, not from setFromDib's return value.
    return contentWidth() > 0;
}
