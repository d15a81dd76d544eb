/*
 * Builds clipboard entries the way capture would, for the facet engine's tests. Text entries take
 * extra formats through a facet capture that reads from an in-memory table. Bitmap, file-list and
 * generic entries are made directly from pixels, paths or bytes.
 */
#include "cliphost/render/EngineEntries.h"

#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetUpdate.h"
#include "fixtures/DropHandle.h"

namespace {

// Answers format reads from the pairs it refers to. It holds only a reference, so the list must
// outlive it, as it does inside textEntry.
class FacetTable : public FacetDataSource
{
public:
    explicit FacetTable(const FacetList& facets) : m_facets(facets) {}

    bool readFormat(const char* name, MemBlock& out) override
    {
        // The search is linear, so with a duplicated format name the first pair wins. An unknown
        // name returns false and leaves out untouched.
        for (const auto& [format, bytes] : m_facets) {
            if (format == name) {
                out = MemBlock(static_cast<int>(bytes.size()), bytes.data());
                return true;
            }
        }
        return false;
    }

private:
    const FacetList& m_facets;
};

} // namespace

std::unique_ptr<ClipboardEntry> textEntry(const std::string& text, const FacetList& facets)
{
    auto entry = std::make_unique<ClipboardEntry>(text.c_str());
    if (!facets.empty()) {
        // Slot 0 is the main text, so the first facet lands in slot 1.
        std::vector<String> names = {String("CF_UNICODETEXT")};
        for (const auto& facet : facets)
            names.emplace_back(facet.first.c_str());
        FacetTable source(facets);
        entry->captureFacets(names, 0, kCaptureFacetsNew, source);
    }
    return entry;
}

std::unique_ptr<ClipboardEntry> bitmapEntry(int width, int height, uint32_t pixel)
{
    // Multiplying in size_t keeps a large width times height from overflowing int.
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), pixel);
    return std::make_unique<ClipboardBitmapEntry>(width, height, pixels.data());
}

std::unique_ptr<ClipboardEntry> fileListEntry(const std::vector<std::string>& paths)
{
    DropHandle drop(paths);
    return std::make_unique<ClipboardFileListEntry>(drop.get());
}

std::unique_ptr<ClipboardEntry> genericEntry(const char* formatName, const std::string& bytes)
{
    return std::make_unique<GenericClipboardEntry>(formatName, bytes.data(), static_cast<int>(bytes.size()));
}

void listInMemory(ClipboardEntry& entry)
{
    entry.useMemoryStorage();
    entry.commitToHistory();
}
