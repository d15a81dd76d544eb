#pragma once

#include "entries/classes/ClipboardEntry.h"
#include "entries/payload/PixelCopy.h"

// A picture entry: 32-bpp top-down pixels.
class ClipboardBitmapEntry : public ClipboardEntry
{
public:
    ClipboardBitmapEntry();
    ClipboardBitmapEntry(int width, int height, const void* pixels);
    ~ClipboardBitmapEntry() override;

    int contentWidth() override;
    int contentHeight() override;
    int clear() override;
    uint32_t typeCode() const override;
    void persistString(String& out) override;
    void restoreFromPersistString(const char* text) override;
    bool finalizeCapture(FinalizeReason reason, int flags) override;
    bool hasGraphicalPreview() override;
    bool needsTooltip() override;
    void loadMainPayload(std::shared_ptr<ContentGeneration>& generation, uint32_t& loadStatus) override;
    bool hasDisplayableText() override;
    void fillViewTypeFields(ResidentViewState& view) override;
    void fillViewSourceDims(EntryMeta& meta) override;
    int matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix) override;
    void prepareUnloadedView(const EntryMeta& meta, const char* payloadPath, bool hasDims, bool hasViewFields) override;
    bool viewNeedsRepair() override;
    std::shared_ptr<TypeViewRepairState> makeTypeViewRepairState() override;
    void applyTypeViewRepairState(const TypeViewRepairState* state) override;
    bool typeViewRepairStateMatches(const TypeViewRepairState* state) override;
    bool viewSnapshotComplete(const ViewSnapshot& snapshot) override;
    void dropThumbnailCache() override;
    bool payloadBytes(MemBlock& out) override;
    bool loadPayloadFromFile(const char* path, uint32_t& loadStatus) override;
    bool setPayloadBytes(const void* bytes, int count) override;
    const char* defaultFormatName() const override;

    // Replaces the payload with top-down 32-bpp pixels of the entry's size.
    void setPixels(const void* pixels);
    // Installs a packed DIB (in global memory) as the new payload.
    bool setFromDib(HGLOBAL dib);
    int samePixels(const PixelCopy& copy) const;
    // A copy of the view thumbnail's pixels (width × height × 4 bytes), made
    // on the first request and kept until the next view; null when the view
    // shows no bitmap thumbnail.
    const MemBlock* cachedThumbPixels();

    String payloadPath;
    int width = 0;
    int height = 0;
    uint64_t pixelHash = 0;
    MemBlock thumbPixelCache;

protected:
    // The packed DIB of the current bitmap content (the persisted form).
    bool dibPayloadBytes(MemBlock& out);
    // Takes the path as the payload file and installs the DIB it holds;
    // true when the picture was read and installed.
    bool restoreBitmapFromFile(const char* path);
};

// A bitmap entry whose payload lives in a payload file of the history folder.
class PersistedClipboardBitmapEntry : public ClipboardBitmapEntry
{
public:
    using ClipboardBitmapEntry::ClipboardBitmapEntry;

    void persistString(String& out) override;
    void restoreFromPersistString(const char* text) override;
    bool needsTooltip() override;
    bool payloadBytes(MemBlock& out) override;
    bool savePayloadToFile(const char* path) override;
};

// "Bitmap - %dx%d" of the given size.
String bitmapCaption(int width, int height);

// The packed DIB of the persisted form: a 40-byte header with the height
// negated (rows top-down), then the pixels unchanged.
bool makeTopDownDib32(const void* pixels, int width, int height, MemBlock& out);
