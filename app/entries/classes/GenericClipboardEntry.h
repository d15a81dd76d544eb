#pragma once

#include "entries/classes/ClipboardEntry.h"

// Any other clipboard format, kept as raw bytes under its format name.
class GenericClipboardEntry : public ClipboardEntry
{
public:
    GenericClipboardEntry();
    GenericClipboardEntry(const char* formatName, const void* bytes, int size);
    ~GenericClipboardEntry() override;

    int contentWidth() override;
    int contentHeight() override;
    int clear() override;
    uint32_t typeCode() const override;
    void persistString(String& out) override;
    void restoreFromPersistString(const char* text) override;
    bool finalizeCapture(FinalizeReason reason, int flags) override;
    bool hasGraphicalPreview() override;
    bool needsTooltip() override;
    int rendererViewKind() override;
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
    void applyDefaultTypeViewRepair(const TypeViewRepairState* state) override;
    bool payloadBytes(MemBlock& out) override;
    bool savePayloadToFile(const char* path) override;
    bool loadPayloadFromFile(const char* path, uint32_t& loadStatus) override;
    bool setPayloadBytes(const void* bytes, int count) override;
    const char* defaultFormatName() const override;
    // The text a renderer gives for the entry, else its own text.
    virtual String displayText();

    bool setGenericPayload(const std::shared_ptr<ContentGeneration>& generation, const char* name, const char* path);
    void setFormatName(const char* name);
    int matchesCapture(const char* name, const void* data, int size, uint64_t hash) const;
    // "Clipboard: %s - %d bytes", then finalizes the capture.
    bool makeGenericCaption();

    String formatName;
    String payloadPath;
    // The renderer view fields; these hide the view accessors of the same
    // name, which callers reach through ClipboardEntry.
    int viewRenderable = 0;
    int viewKind = 0;
    int viewWidth = 0;
    int viewHeight = 0;

private:
    void renderLargeView();
    // The view renderer instance when it answers that it can draw.
    RendererInstance* drawingViewRenderer();
};

// A generic entry whose payload lives in a payload file of the history folder.
class PersistedGenericClipboardEntry : public GenericClipboardEntry
{
public:
    using GenericClipboardEntry::GenericClipboardEntry;

    void persistString(String& out) override;
    bool needsTooltip() override;
};
