/*
 * Implements two facet containers. The disk one maps each slot and name to a file in the entry
 * folder through facetFileName. In a session-only folder it also keeps HeldFile handles on the
 * files it writes or finds. The memory one keeps a vector of blocks with at most one block per
 * slot, which both writeFacet and renameFacet maintain. setFolder must come before the disk
 * operations, because with an empty folder they all fail. keepHeldFiles and closeHeldFiles end the
 * holds in two different ways.
 */
#include "entries/facets/ClipFacetsContainer.h"

#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/WholeFile.h"
#include "entries/content/PayloadLoadStatus.h"
#include "entries/folder/EntryFolderNames.h"

#include <algorithm>

void DiskClipFacetsContainer::setFolder(const char* folder, bool sessionOnly)
{
    m_folder = folder;
    m_sessionOnly = sessionOnly;
}

void DiskClipFacetsContainer::hold(const String& path)
{
    // The match ignores case, so the same file under another spelling is not held twice.
    for (const HeldFile& held : m_held) {
        if (held.path().equalsNoCase(path.getValue()))
            return;
    }
    HeldFile held = HeldFile::open(path.getValue());
    // A file that cannot be held is skipped; the write that led here still counts as done.
    if (held.isHeld())
        m_held.push_back(std::move(held));
}

bool DiskClipFacetsContainer::writeFacet(int slot, const char* name, const void* bytes, int size)
{
    if (m_folder.isEmpty() || slot < 0 || !name || !*name || size < 0)
        return false;
    const String path = StringFromPieces(m_folder.getValue(), "\\", facetFileName(slot, name).getValue());
    if (!writeWholeFile(path.getValue(), bytes, size, true))
        return false;
    // A hold is taken only after a write has succeeded.
    if (m_sessionOnly)
        hold(path);
    return true;
}

bool DiskClipFacetsContainer::readFacet(int slot, const char* name, MemBlock& out)
{
    // out is reset first, so any failed read leaves it empty.
    out = MemBlock();
    if (m_folder.isEmpty() || slot < 0 || !name || !*name)
        return false;
    const String path = StringFromPieces(m_folder.getValue(), "\\", facetFileName(slot, name).getValue());
    return readWholeFile(path.getValue(), out).status == ReadOk;
}

bool DiskClipFacetsContainer::renameFacet(int from, int to, const char* name)
{
    if (m_folder.isEmpty() || from < 0 || to < 0 || !name || !*name)
        return false;
    const String source = StringFromPieces(m_folder.getValue(), "\\", facetFileName(from, name).getValue());
    const String target = StringFromPieces(m_folder.getValue(), "\\", facetFileName(to, name).getValue());
    // The replace flag lets the move overwrite a file already in the target slot, and
    // write-through flushes the move before the call returns.
    return fileMoveEx(source.getValue(), target.getValue(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DiskClipFacetsContainer::removeFacet(int slot, const char* name)
{
    if (m_folder.isEmpty() || slot < 0 || !name || !*name)
        return false;
    const String path = StringFromPieces(m_folder.getValue(), "\\", facetFileName(slot, name).getValue());
    return fileDelete(path.getValue()) != 0;
}

void DiskClipFacetsContainer::closeHeldFiles()
{
    m_held.clear();
}

bool DiskClipFacetsContainer::keepHeldFiles()
{
    bool kept = true;
    // The loop stops at the first refusal, so files after it are not tried.
    for (HeldFile& held : m_held) {
        if (!held.keep()) {
            kept = false;
            break;
        }
    }
    // Closing a file whose keep failed would delete it.
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(), [](const HeldFile& held) { return !held.isHeld(); }),
                 m_held.end());
    return kept;
}

void DiskClipFacetsContainer::holdFacetFiles()
{
    if (!m_sessionOnly || m_folder.isEmpty())
        return;
    std::vector<String> names;
    {
        // The names are collected inside this scope, so the scan ends before any file is opened
        // for holding.
        DirectoryScan scan(m_folder.getValue(), "FACET.*", true);
        for (int more = scan.advance(); more; more = scan.advance()) {
            const char* name = scan.currentName();
            // parseFacetFileName with null outputs only checks the name, so entries that the
            // FACET.* pattern matches but that do not parse are ignored.
            if (name && !scan.currentIsDirectory() && parseFacetFileName(name, nullptr, nullptr))
                names.emplace_back(name);
        }
    }
    for (const String& name : names)
        hold(StringFromPieces(m_folder.getValue(), "\\", name.getValue()));
}

int DiskClipFacetsContainer::heldCount() const
{
    return static_cast<int>(m_held.size());
}

bool MemoryClipFacetsContainer::writeFacet(int slot, const char* name, const void* bytes, int size)
{
    // Null bytes are accepted only with size 0.
    if (slot < 0 || !name || !*name || size < 0 || (size > 0 && !bytes))
        return false;
    try {
        const unsigned char* first = static_cast<const unsigned char*>(bytes);
        // The copy is made before any block is touched, so a throwing allocation returns false and
        // leaves the container unchanged.
        std::vector<unsigned char> copy(first, first + size);
        for (Block& block : m_blocks) {
            // Blocks match by slot alone: writing slot 2 as "A" and then as "B" leaves one block
            // named "B".
            if (block.slot == static_cast<uint32_t>(slot)) {
                block.name = name;
                block.bytes = std::move(copy);
                return true;
            }
        }
        Block block;
        block.slot = static_cast<uint32_t>(slot);
        block.name = name;
        block.bytes = std::move(copy);
        m_blocks.push_back(std::move(block));
    } catch (...) {
        return false;
    }
    return true;
}

bool MemoryClipFacetsContainer::readFacet(int slot, const char* name, MemBlock& out)
{
    out = MemBlock();
    for (const Block& block : m_blocks) {
        // A null name matches any block of the slot, and the first match wins.
        if (block.slot != static_cast<uint32_t>(slot) || (name && !block.name.equals(name)))
            continue;
        const int size = static_cast<int>(block.bytes.size());
        MemBlock copy(size, block.bytes.data());
        // A copy whose size differs from the block's is treated as a failed read.
        if (copy.getSize() != size)
            return false;
        out = std::move(copy);
        return true;
    }
    return false;
}

bool MemoryClipFacetsContainer::renameFacet(int from, int to, const char* name)
{
    if (from < 0 || to < 0)
        return false;
    auto source = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const Block& block) {
        return block.slot == static_cast<uint32_t>(from) && (!name || block.name.equals(name));
    });
    if (source == m_blocks.end())
        return false;
    // This check must come before the erase below, which would otherwise delete the source block
    // itself.
    if (from == to)
        return true;
    // Every block at the target slot is erased, whatever its name. For example, blocks {1:"A",
    // 3:"B"} after renameFacet(1, 3, "A") become {3:"A"}.
    m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                  [&](const Block& block) { return block.slot == static_cast<uint32_t>(to); }),
                   m_blocks.end());
    // The block is searched for again because the erase invalidated the iterator found above.
    for (Block& block : m_blocks) {
        if (block.slot == static_cast<uint32_t>(from) && (!name || block.name.equals(name))) {
            block.slot = static_cast<uint32_t>(to);
            return true;
        }
    }
    return false;
}

bool MemoryClipFacetsContainer::removeFacet(int slot, const char* name)
{
    // Success is judged by the change in count; a null name removes every block of the slot.
    const size_t before = m_blocks.size();
    m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                  [&](const Block& block) {
                                      return block.slot == static_cast<uint32_t>(slot) &&
                                             (!name || block.name.equals(name));
                                  }),
                   m_blocks.end());
    return m_blocks.size() != before;
}
