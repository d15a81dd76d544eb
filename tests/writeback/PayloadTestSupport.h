#pragma once

#include "base/ScopedHandles.h"
#include "clipboard/ClipPayload.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/facets/FacetUpdate.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// The bytes of a global-memory handle.
std::vector<uint8_t> handleBytes(HANDLE handle);
// The pixels of a bitmap, 32-bpp top-down.
std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int* width = nullptr, int* height = nullptr);
// The wide paths of DROPFILES as UTF-8.
std::vector<std::string> dropPaths(HANDLE handle);

// A global-memory copy of the bytes.
ScopedGlobalMemory bytesHandle(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> wideTextBytes(const std::string& utf8);
std::vector<uint8_t> byteRun(size_t size, uint8_t seed);
// Opaque pixels of a fixed pseudo-random pattern.
std::vector<uint32_t> pattern(int width, int height);

// The registered numbers of the four privacy-marker formats.
struct Markers
{
    uint32_t ignore = RegisterClipboardFormatA("Clipboard Viewer Ignore");
    uint32_t exclude = RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing");
    uint32_t canInclude = RegisterClipboardFormatA("CanIncludeInClipboardHistory");
    uint32_t canUpload = RegisterClipboardFormatA("CanUploadToCloudClipboard");
    std::vector<uint32_t> all() const { return {ignore, exclude, canInclude, canUpload}; }
    PrivacyMarkerFormats formats() const { return {ignore, exclude, canInclude, canUpload}; }
};

// The formats of the set's items, main ones marked with '*'.
std::vector<std::string> itemSummary(const ClipPayloadSet& set);

// A facet data source over a table of format names and bytes.
class TableFacetSource : public FacetDataSource
{
public:
    bool readFormat(const char* name, MemBlock& out) override;
    std::map<std::string, std::vector<uint8_t>> data;
};

// Records the entry's other formats as facets, in the given order with the
// main format first.
void giveFacets(ClipboardEntry& entry, const char* mainName,
                const std::vector<std::pair<std::string, std::vector<uint8_t>>>& facets);
