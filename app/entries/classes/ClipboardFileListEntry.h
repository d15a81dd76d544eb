#pragma once

#include "base/PtrList.h"
#include "base/SortedPtrList.h"
#include "entries/classes/ClipboardEntry.h"

#include <windows.h>
#include <shellapi.h>

// A list of file paths (a dropped-files payload).
class ClipboardFileListEntry : public ClipboardEntry
{
public:
    ClipboardFileListEntry();
    explicit ClipboardFileListEntry(HDROP drop);
    ~ClipboardFileListEntry() override;

    uint32_t typeCode() const override;
    void persistString(String& out) override;
    void restoreFromPersistString(const char* text) override;
    bool finalizeCapture(FinalizeReason reason, int flags) override;
    bool hasDisplayableText() override;
    int matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix) override;
    bool payloadBytes(MemBlock& out) override;
    bool loadPayloadFromFile(const char* path, uint32_t& loadStatus) override;
    bool setPayloadBytes(const void* bytes, int count) override;
    const char* defaultFormatName() const override;

    void addName(const char* path);
    void removeAllNames();
    int matchesDrop(HDROP drop);
    // "%d File%s - " and the last path components; rebuilds the view with
    // the names.
    void makeFileListCaption();
    bool hasName(const char* path);

    // Owns the strings, in capture order.
    PtrList<String> names;
    // The same strings, ordered byte-wise and sorted lazily.
    SortedPtrList<String, compareStrings, compareCStringToString> sortedNames;
};
