#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "entries/content/ContentRef.h"

#include <cstdint>
#include <vector>

class ClipboardEntry;

// One file of an entry as a bundle carries it: the member name is the file
// name (without the folder), the bytes a block or a content reference.
struct BundleMember
{
    String name;
    MemBlock bytes;
    ContentRef content;
    int64_t size = 0;

    const void* data() const { return content.isEmpty() ? bytes.getMemory() : content.bytes(); }
};

// The members of one entry, in order: MAIN, FACET per facet, PREFIX and
// SNIPPET of a large payload, THUMB, META. False when any cannot be made.
bool collectBundleMembers(ClipboardEntry& entry, std::vector<BundleMember>& out);
