#pragma once

#include "entries/facets/FacetState.h"
#include "entries/storage/HeldFile.h"

#include <windows.h>

#include <atomic>
#include <memory>

// The bytes of one facet in a file of the entry folder (a FACETV file, or a
// FACET file of the older layout).
class DiskFacetBacking : public FacetBacking
{
public:
    // A backing for a file that exists; null without a folder or a name, or
    // when holdOpen is set and the file cannot be held.
    static std::shared_ptr<FacetBacking> open(const char* folder, const char* name, uint64_t size, bool holdOpen);
    // Creates the file new (it must not exist yet) with the bytes; a failed
    // write deletes it again. Null on failure, with the Windows error of a
    // failed creation in createError (0 when the creation itself worked).
    static std::shared_ptr<FacetBacking> create(const char* folder, const char* name, const void* bytes,
                                                uint64_t size, bool holdOpen, DWORD* createError);

    DiskFacetBacking(const char* folder, const char* name, uint64_t size);
    // Closes a held handle (a held file then goes with it), then deletes the
    // file when it was marked for deletion.
    ~DiskFacetBacking() override;

    bool isMemory() const override { return false; }
    const char* fileName() const override { return m_name.getValueSafe(); }
    void markForDeletion() override { m_deleteOnDestroy.store(true); }
    // The file stays after all (an index on disk still names it).
    void unmarkForDeletion() { m_deleteOnDestroy.store(false); }
    bool keepFile() override;
    bool read(uint32_t* status, uint64_t* size, MemBlock& out) override;

    const String& path() const { return m_path; }
    bool isHeld() const { return m_held.isHeld(); }
    bool markedForDeletion() const { return m_deleteOnDestroy.load(); }

private:
    const String m_path;
    const String m_name;
    std::atomic<bool> m_deleteOnDestroy{false};
    HeldFile m_held;
};

// The backing as a disk backing, or null.
DiskFacetBacking* asDiskBacking(const std::shared_ptr<FacetBacking>& backing);
