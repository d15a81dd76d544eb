#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "entries/storage/HeldFile.h"

#include <cstdint>
#include <vector>

// The folder-level facet files of one entry (the FACET files of the older
// layout) and the handles a session-only folder holds on them. One per
// entry, replaced when the entry's storage class changes. Facet bytes of
// the current layout live in facet backings and FACETV files instead.
class ClipFacetsContainer
{
public:
    virtual ~ClipFacetsContainer() = default;
    virtual void setFolder(const char* folder, bool sessionOnly) = 0;
    virtual bool isOnDisk() const = 0;
    virtual bool writeFacet(int slot, const char* name, const void* bytes, int size) = 0;
    // With a null name the memory container takes any block of the slot.
    virtual bool readFacet(int slot, const char* name, MemBlock& out) = 0;
    virtual bool renameFacet(int from, int to, const char* name) = 0;
    virtual bool removeFacet(int slot, const char* name) = 0;
    virtual void clear() = 0;
    virtual void closeHeldFiles() = 0;
    // Makes every held file permanent and closes it; stops at the first file
    // the system refuses to keep (false), which stays held with those after it.
    virtual bool keepHeldFiles() = 0;
    // In a session-only folder: holds every FACET file of the folder.
    virtual void holdFacetFiles() = 0;
};

class DiskClipFacetsContainer : public ClipFacetsContainer
{
public:
    void setFolder(const char* folder, bool sessionOnly) override;
    bool isOnDisk() const override { return true; }
    bool writeFacet(int slot, const char* name, const void* bytes, int size) override;
    bool readFacet(int slot, const char* name, MemBlock& out) override;
    bool renameFacet(int from, int to, const char* name) override;
    bool removeFacet(int slot, const char* name) override;
    void clear() override {}
    void closeHeldFiles() override;
    bool keepHeldFiles() override;
    void holdFacetFiles() override;

    const String& folder() const { return m_folder; }
    bool sessionOnly() const { return m_sessionOnly; }
    int heldCount() const;

private:
    void hold(const String& path);

    String m_folder;
    bool m_sessionOnly = false;
    std::vector<HeldFile> m_held;
};

class MemoryClipFacetsContainer : public ClipFacetsContainer
{
public:
    void setFolder(const char*, bool) override {}
    bool isOnDisk() const override { return false; }
    bool writeFacet(int slot, const char* name, const void* bytes, int size) override;
    bool readFacet(int slot, const char* name, MemBlock& out) override;
    bool renameFacet(int from, int to, const char* name) override;
    bool removeFacet(int slot, const char* name) override;
    void clear() override { m_blocks.clear(); }
    void closeHeldFiles() override {}
    bool keepHeldFiles() override { return true; }
    void holdFacetFiles() override {}

private:
    struct Block
    {
        uint32_t slot = 0;
        String name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Block> m_blocks;
};
