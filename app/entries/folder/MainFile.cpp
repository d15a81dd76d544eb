/*
 * Finds and reads an entry's MAIN payload file, named "MAIN.<slot>.<type>.<escaped format name>".
 * findMainFile scans the entry's folder, uses parseMainFileName on each name, and takes the first
 * file whose type matches the entry's. readMainFile reads that file whole and turns any failure
 * into a load status.
 */
#include "entries/folder/MainFile.h"

#include "base/DirectoryScan.h"
#include "base/ParsedUrl.h"
#include "base/WholeFile.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/PayloadLoadStatus.h"

#include <cstring>

namespace {

// Decimal digits up to the next '.', which is consumed.
bool readNumber(const char*& p, int64_t* value)
{
    // Fails when there are no digits, when the value goes above INT32_MAX (checked at each digit,
    // so the int64 cannot overflow) or when no '.' follows. For example, "12.x" yields 12 and
    // leaves p at "x".
    const char* start = p;
    int64_t number = 0;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + (*p - '0');
        if (number > INT32_MAX)
            return false;
        ++p;
    }
    if (p == start || *p != '.')
        return false;
    ++p;
    *value = number;
    return true;
}

} // namespace

bool parseMainFileName(const char* name, int* slot, uint32_t* type, String* formatName)
{
    if (!name || std::strncmp(name, "MAIN.", 5) != 0)
        return false;
    const char* p = name + 5;
    int64_t slotValue = 0;
    int64_t typeValue = 0;
    // An empty format name fails. "MAIN.3.13.Name" gives 3, 13 and "Name", while "MAIN.3.13."
    // gives false.
    if (!readNumber(p, &slotValue) || !readNumber(p, &typeValue) || !*p)
        return false;
    if (slot)
        *slot = static_cast<int>(slotValue);
    if (type)
        *type = static_cast<uint32_t>(typeValue);
    if (formatName) {
        *formatName = p;
        ParsedUrl::decode(*formatName, false);
    }
    return true;
}

bool findMainFile(ClipboardEntry& entry, String& path)
{
    // Cleared first, so every false return leaves path empty.
    path = "";
    if (!entry.mainFileWritten || entry.folderPath.isEmpty() || !StorageClass::hasFolder(entry.storageClass))
        return false;
    DirectoryScan scan(entry.folderPath.getValue(), "MAIN.*", true);
    // Slot numbers are ignored. The first regular file in scan order whose type matches wins.
    for (int more = scan.advance(); more; more = scan.advance()) {
        const char* name = scan.currentName();
        if (!name || scan.currentIsDirectory())
            continue;
        uint32_t type = 0;
        if (parseMainFileName(name, nullptr, &type, nullptr) && type == entry.typeCode()) {
            path = StringFromPieces(entry.folderPath.getValue(), "\\", name);
            return true;
        }
    }
    return false;
}

bool readMainFile(ClipboardEntry& entry, MemBlock& bytes, uint32_t& loadStatus)
{
    String path;
    if (!findMainFile(entry, path)) {
        loadStatus = LoadNoFile;
        return false;
    }
    const WholeFileRead read = readWholeFile(path.getValue(), bytes);
    if (read.status != ReadOk) {
        loadStatus = loadStatusFromReadStatus(read.status);
        return false;
    }
    return true;
}

bool ClipboardEntry::probePayload()
{
    String path;
    return findMainFile(*this, path);
}
