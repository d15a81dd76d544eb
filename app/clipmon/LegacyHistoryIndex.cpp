/*
 * Turns a history index written in an older layout into entries of the current history. Each entry
 * number i has its own keys in one INI section: "entry<i>" holds the persist string, and
 * "entry<i>_type", "_render", "_facets", "_base" and "_typeguid" hold the rest. Type 3 entries are
 * identified by GUID and rebuilt as generic entries from a percent-encoded payload. Bitmap and
 * generic entries name payload files, which the reference policy may limit to local drives.
 * migrateLegacyIndex keeps a one-time backup of the file, inserts the built entries, saves the
 * index in the current layout and then sweeps temporary files.
 */
#include "clipmon/ClipboardMonitor.h"

#include "base/DebugOutput.h"
#include "base/FileOperations.h"
#include "base/Guid.h"
#include "base/HexDigit.h"
#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "clipmon/HistoryCleanup.h"
#include "clipmon/HistoryFileReferences.h"
#include "clipmon/HistoryIndex.h"
#include "entries/classes/EntryFactory.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/storage/StorageProviders.h"

#include <new>
#include <vector>

namespace {

// The reader's buffers of the older keys.
constexpr int kPersistBuffer = 65535;
// These sizes leave out the terminator, because readKey allocates one byte more than the size it
// is given.
constexpr int kTextBuffer = 255;
constexpr int kFacetListBuffer = 16383;
constexpr int kFacetBaseBuffer = 1023;

// Entries typed by GUID were the clipboard formats of one plug-in family;
// they become generic entries of those formats.
struct TypedFormat
{
    GUID type;
    const char* formatName;
};

// Only these exact GUIDs are known. An entry whose GUID matches none of them gets no format name
// and is dropped.
const TypedFormat kTypedFormats[] = {
    {{0xB9ABE7E8, 0x0653, 0x409A, {0x8E, 0x60, 0x0C, 0x8C, 0x18, 0xBD, 0xDA, 0x34}}, "REAPERFX"},
    {{0x5378AF86, 0x6921, 0x4209, {0xAC, 0x0E, 0xC0, 0x4D, 0x15, 0xA7, 0xB8, 0x51}}, "REAPERMedia"},
};

// A null GUID matches nothing, even if a table entry were null.
const char* typedFormatName(const char* guidText)
{
    const GUID type = parseGuidText(guidText);
    for (const TypedFormat& known : kTypedFormats) {
        if (!guidIsNull(type) && guidCompare(type, known.type) == 0)
            return known.formatName;
    }
    return nullptr;
}

// Payload bytes may hold zeros, so they are not a String.
std::vector<unsigned char> percentDecode(const char* text)
{
    std::vector<unsigned char> bytes;
    // A '%' followed by two hex digits becomes one byte: "%4a" gives 0x4A, and p then skips both
    // digits. Any other '%' is kept as a literal byte, so "%G1" gives the three bytes '%', 'G' and
    // '1'.
    for (const char* p = text; *p != '\0'; ++p) {
        const int high = p[0] == '%' ? hexDigitValue(p[1]) : -1;
        const int low = high >= 0 ? hexDigitValue(p[2]) : -1;
        if (low >= 0) {
            bytes.push_back(static_cast<unsigned char>(high * 16 + low));
            p += 2;
        } else {
            bytes.push_back(static_cast<unsigned char>(*p));
        }
    }
    return bytes;
}

String readKey(const IniFile& ini, const char* section, const char* format, int index, int bufferSize)
{
    // If the allocation fails, the result is an empty string, which callers treat the same as a
    // missing key.
    MemBlock buffer(bufferSize + 1);
    char* text = static_cast<char*>(buffer.getMemory());
    if (text == nullptr)
        return String("");
    // A missing key reads as the default "".
    ini.getStringBuf(section, StringPrintf(format, index).getValue(), text, buffer.getSize(), "");
    return String(text);
}

ClipboardEntry* typedEntry(const IniFile& ini, const char* section, int index, const char* persist)
{
    // An unknown or unparsable type GUID yields no entry.
    const char* formatName = typedFormatName(readKey(ini, section, "entry%d_typeguid", index, kTextBuffer).getValue());
    if (formatName == nullptr)
        return nullptr;
    const std::vector<unsigned char> bytes = percentDecode(persist);
    // An empty payload is dropped rather than kept as an empty entry.
    if (bytes.empty())
        return nullptr;
    // Thanks to nothrow, a failed allocation returns nullptr, so the caller skips the entry as it
    // would any unreadable one.
    return new (std::nothrow) PersistedGenericClipboardEntry(formatName, bytes.data(), static_cast<int>(bytes.size()));
}

// A number of the older index that names nothing: neither its persist
// string nor its type is there (a count larger than the entries written).
bool namesNoEntry(const IniFile& ini, const char* section, int index)
{
    // For example, a count of 5 with only entries 0 to 2 written makes numbers 3 and 4 yield no
    // entry.
    return !ini.hasValue(section, StringPrintf("entry%d", index).getValue()) &&
           !ini.hasValue(section, StringPrintf("entry%d_type", index).getValue());
}

// An empty name names no file, and nothing is read for it.
bool mayRead(LegacyFileReferences references, const String& path)
{
    // With AnyPath, every name passes. Under the other policy, only references to files on a local
    // drive pass.
    return references == LegacyFileReferences::AnyPath || path.isEmpty() ||
           isLocalDriveFileReference(path.getValue());
}

ClipboardEntry* legacyEntry(const IniFile& ini, const char* section, int index, LegacyFileReferences references)
{
    if (namesNoEntry(ini, section, index))
        return nullptr;
    const String persist = readKey(ini, section, "entry%d", index, kPersistBuffer);
    // A missing type key reads as 0.
    const int type = ini.getInt(section, StringPrintf("entry%d_type", index).getValue(), 0);
    if (type == 3)
        return typedEntry(ini, section, index, persist.getValueSafe());
    // The persist string of these two is the name of their payload file.
    if ((type == BitmapEntryType || type == GenericEntryType) && !mayRead(references, persist)) {
        DebugString("Quibo: history file entry %d skipped: '%s' is not a file on a local drive", index,
                    persist.getValue());
        return nullptr;
    }

    // If the factory returns null, the entry is skipped.
    ClipboardEntry* entry = createEntryOfType(static_cast<uint32_t>(type));
    if (entry == nullptr)
        return nullptr;
    const String render = readKey(ini, section, "entry%d_render", index, kTextBuffer);
    // The render key gives a generic entry its format name. The name is set before the persist
    // string is restored.
    if (type == GenericEntryType)
        static_cast<GenericClipboardEntry*>(entry)->setFormatName(render.getValueSafe());
    entry->restoreFromPersistString(persist.getValueSafe());
    const String facets = readKey(ini, section, "entry%d_facets", index, kFacetListBuffer);
    // Facets are optional. If their base folder fails the reference policy, the entry is still
    // kept, just without its facets.
    if (!facets.isEmpty()) {
        const String base = readKey(ini, section, "entry%d_base", index, kFacetBaseBuffer);
        if (mayRead(references, base))
            entry->restoreLegacyFacets(facets.getValue(), base.getValueSafe(), render.getValueSafe());
        else
            DebugString("Quibo: history file entry %d loaded without its facets: '%s' is not a folder on a local drive",
                        index, base.getValue());
    }
    return entry;
}

}

HistoryList ClipboardMonitor::buildLegacyEntries(const char* section, const char* iniPath, int count,
                                                 LegacyFileReferences references)
{
    HistoryList built;
    const IniFile ini(iniPath);
    // Numbers 0 to count-1 are tried, and each number that yields no entry is skipped.
    for (int i = 0; i < count; ++i) {
        ClipboardEntry* entry = legacyEntry(ini, section, i, references);
        if (entry == nullptr)
            continue;
        // The older index named files of its own; the entry gets a folder
        // of the current layout when it joins the history.
        entry->detachFromFolder();
        // Until wrapEntry takes it, the raw entry is owned here, so an entry that is refused must
        // be deleted here.
        if (entry->hasPrivateStorage()) {
            delete entry;
            continue;
        }
        built.push_back(wrapEntry(entry));
    }
    return built;
}

void ClipboardMonitor::migrateLegacyIndex(const char* section, const char* iniPath, int count)
{
    // The backup is made only if none exists yet, so a second migration never overwrites the first
    // copy of the older file.
    const String backup = StringPrintf("%s.pre-v3.bak", iniPath);
    if (!fileExists(backup.getValue()))
        fileCopy(iniPath, backup.getValue(), true);
    // Migration reads any path: it uses AnyPath, not the local-drive policy.
    for (const std::shared_ptr<ClipboardEntry>& entry :
         buildLegacyEntries(section, iniPath, count, LegacyFileReferences::AnyPath))
        insertEntryShared(entry, -1, true);
    // This is the non-interactive save, which writes the index only in permanent storage mode.
    saveHistory(false);
    sweepTempFiles();
    onHistoryReplaced();
}
