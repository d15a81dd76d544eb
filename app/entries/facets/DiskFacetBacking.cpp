/*
 * Implements the disk facet backing. open wraps a file that already exists and can hold a handle
 * on it. create writes a new file and then opens it, deleting the file again on any failure. The
 * destructor releases the handle and then deletes the file if it was marked. Each read reads the
 * whole file again.
 */
#include "entries/facets/DiskFacetBacking.h"

#include "base/FileOperations.h"
#include "base/ScopedHandles.h"
#include "base/WholeFile.h"
#include "entries/content/PayloadLoadStatus.h"

DiskFacetBacking::DiskFacetBacking(const char* folder, const char* name, uint64_t size)
    : FacetBacking(size), m_path(StringFromPieces(folder, "\\", name)), m_name(name)
{
}

DiskFacetBacking::~DiskFacetBacking()
{
    // The held handle is released before the delete is attempted.
    m_held.release();
    if (m_deleteOnDestroy.load())
        fileDelete(m_path.getValue());
}

std::shared_ptr<FacetBacking> DiskFacetBacking::open(const char* folder, const char* name, uint64_t size,
                                                     bool holdOpen)
{
    if (!folder || !*folder || !name || !*name)
        return nullptr;
    std::shared_ptr<DiskFacetBacking> backing;
    try {
        // make_shared can throw bad_alloc, which becomes a null result here.
        backing = std::make_shared<DiskFacetBacking>(folder, name, size);
    } catch (...) {
        return nullptr;
    }
    if (holdOpen) {
        backing->m_held = HeldFile::open(backing->m_path.getValue());
        // Returning null destroys the backing while it is not marked for deletion, so its
        // destructor leaves the file on disk.
        if (!backing->m_held.isHeld())
            return nullptr;
    }
    return backing;
}

std::shared_ptr<FacetBacking> DiskFacetBacking::create(const char* folder, const char* name, const void* bytes,
                                                       uint64_t size, bool holdOpen, DWORD* createError)
{
    if (createError)
        *createError = 0;
    // The size is capped at 0xFFFFFFFF because WriteFile takes its byte count as a DWORD.
    if (!folder || !*folder || !name || !*name || (size > 0 && !bytes) || size > 0xFFFFFFFFULL)
        return nullptr;
    const String path = StringFromPieces(folder, "\\", name);
    {
        // With CREATE_NEW, creation fails if the file already exists, so an existing file is never
        // overwritten; the error is read right after the failure.
        ScopedHandle file(fileCreate(path.getValue(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            if (createError)
                *createError = GetLastError();
            return nullptr;
        }
        DWORD written = 0;
        // A size of 0 skips WriteFile, and a short write counts as a failure.
        const bool wrote = size == 0 || (WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr) &&
                                         written == size);
        // The handle is closed explicitly so that a failed close is caught; release stops
        // ScopedHandle from closing it a second time.
        const bool closed = CloseHandle(file.release()) != FALSE;
        if (!wrote || !closed) {
            fileDelete(path.getValue());
            return nullptr;
        }
    }
    // If the new file cannot be opened or held, it is deleted so that no unowned file remains.
    std::shared_ptr<FacetBacking> backing = open(folder, name, size, holdOpen);
    if (!backing)
        fileDelete(path.getValue());
    return backing;
}

bool DiskFacetBacking::keepFile()
{
    return m_held.keep();
}

bool DiskFacetBacking::read(uint32_t* status, uint64_t* size, MemBlock& out)
{
    const WholeFileRead result = readWholeFile(m_path.getValue(), out);
    *status = result.status;
    *size = result.status == ReadOk ? result.bytesRead : 0;
    return result.status == ReadOk;
}

DiskFacetBacking* asDiskBacking(const std::shared_ptr<FacetBacking>& backing)
{
    // The static_cast depends on isMemory() returning false only for DiskFacetBacking.
    return backing && !backing->isMemory() ? static_cast<DiskFacetBacking*>(backing.get()) : nullptr;
}
