/*
 * Reads an entry folder's FACETS.ACTIVE and, when it is whole and belongs to the given MAIN file,
 * installs the facet state it describes on the entry. readFacetsActive checks the file's
 * attributes and size, reads it whole and checks its first line. It then parses the header keys
 * through readHeader and checks them against the entry's type and MAIN's slot, name, size and hash
 * before it reads any record. Each "record=" line goes through readRecord, which checks its seven
 * fields and, for a payload facet, hashes its FACETV file and opens a disk backing. Only when
 * every record passed is the state built and swapped in.
 */
#include "entries/folder/FacetsActive.h"

#include "base/FileHash.h"
#include "base/FileOperations.h"
#include "base/WholeFile.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/content/PayloadLoadStatus.h"
#include "entries/facets/DiskFacetBacking.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/KeyValueText.h"

#include <windows.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The results other than 1.
constexpr int kNoIndex = 0;
constexpr int kInvalid = -1;
constexpr int kUnreadable = -2;

// Decimal digits only, with no sign or space; the check before each step refuses anything above
// UINT64_MAX, so "18446744073709551615" passes and "18446744073709551616" fails on its last digit.
bool parseUnsigned(const std::string& value, uint64_t* out)
{
    if (value.empty())
        return false;
    uint64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    *out = number;
    return true;
}

// The magnitude is limited to INT_MAX, so INT_MIN itself is refused; "-" alone fails because the
// rest is empty, and "-0" gives 0.
bool parseSigned(const std::string& value, int* out)
{
    const bool negative = !value.empty() && value[0] == '-';
    uint64_t magnitude = 0;
    if (!parseUnsigned(negative ? value.substr(1) : value, &magnitude) || magnitude > INT_MAX)
        return false;
    *out = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
    return true;
}

// Empty fields are kept: "a||b" gives three fields, "" gives one empty field, and a trailing bar
// adds an empty last field.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// Only a read error of the hashed file counts as unreadable; any other failure makes the index
// invalid.
int hashResultCode(FileHashResult result)
{
    return result == FileHashReadError ? kUnreadable : kInvalid;
}

struct Header
{
    uint64_t state = 0;
    int winner = 0;
    int mainSlot = 0;
    int mainType = 0;
    String mainName;
    uint64_t mainBytes = 0;
    uint64_t mainHash = 0;
    int count = 0;
};

// All eight keys must be present. Any failed parse returns false with the header only partly
// filled.
bool readHeader(const std::string& text, Header& header)
{
    std::string state, winner, slot, type, name, bytes, hash, count;
    if (!findKeyValue(text, "state", state) || !findKeyValue(text, "winner", winner) ||
        !findKeyValue(text, "main-slot", slot) || !findKeyValue(text, "main-type", type) ||
        !findKeyValue(text, "main-name", name) || !findKeyValue(text, "main-bytes", bytes) ||
        !findKeyValue(text, "main-hash", hash) || !findKeyValue(text, "count", count))
        return false;
    header.mainName = unescapeFolderText(name.c_str());
    return parseUnsigned(state, &header.state) && parseSigned(winner, &header.winner) &&
           parseSigned(slot, &header.mainSlot) && parseSigned(type, &header.mainType) &&
           parseUnsigned(bytes, &header.mainBytes) && parseHexDigits(hash, &header.mainHash) &&
           parseSigned(count, &header.count);
}

// One "record=" line made into a record; kInvalid when it breaks a rule.
int readRecord(const std::string& line, int slot, const Header& header, const char* folder, FacetRecord& record)
{
    // substr(7) skips the "record=" the caller matched. The fields are the slot, type, byte count,
    // hex hash, hash flag, escaped name, and escaped FACETV file name or "-".
    const std::vector<std::string> fields = splitFields(line.substr(7));
    if (fields.size() != 7)
        return kInvalid;
    int index = 0;
    int type = 0;
    int hasHash = 0;
    uint64_t bytes = 0;
    uint64_t hash = 0;
    // The slot field must equal the slot being read, so records must come in order 0, 1, 2 and so
    // on.
    if (!parseSigned(fields[0], &index) || index != slot || !parseSigned(fields[1], &type) || type < 0 ||
        type > 2 || !parseUnsigned(fields[2], &bytes) || !parseHexDigits(fields[3], &hash) ||
        !parseSigned(fields[4], &hasHash) || (hasHash != 0 && hasHash != 1) ||
        fields[6].find("%00") != std::string::npos)
        return kInvalid;
    const String name = unescapeFolderText(fields[5].c_str());
    if (name.isEmpty())
        return kInvalid;
    // A record with bytes, hash and flag all "0" and a file of "-".
    const bool plainName = bytes == 0 && hash == 0 && hasHash == 0 && fields[6] == "-";
    record = FacetRecord();
    record.name = name;
    record.type = static_cast<uint32_t>(type);
    // The winner's record must be plain, name-only and carry main-name, since MAIN holds its
    // bytes.
    if (slot == header.winner)
        return type == FacetNameOnly && plainName && name.equals(header.mainName.getValue()) ? 1 : kInvalid;
    if (type == FacetNameOnly)
        return plainName ? 1 : kInvalid;
    record.bytes = bytes;
    record.hash = hash;
    record.hasHash = hasHash != 0;
    if (type == FacetUnavailable)
        return fields[6] == "-" ? 1 : kInvalid;
    const String file = unescapeFolderText(fields[6].c_str());
    // A payload facet needs a nonzero size, a hash and an accepted FACETV name. A FACETV file
    // whose size or hash differs from the record makes the whole index invalid.
    if (bytes == 0 || hasHash != 1 || !isAcceptedFacetvName(file.getValue()))
        return kInvalid;
    uint64_t size = 0;
    uint64_t fileHash = 0;
    const FileHashResult hashed = hashFile(StringFromPieces(folder, "\\", file.getValue()).getValue(), &size, &fileHash);
    if (hashed != FileHashOk)
        return hashResultCode(hashed);
    if (size != bytes || fileHash != hash)
        return kInvalid;
    record.backing = DiskFacetBacking::open(folder, file.getValue(), bytes, false);
    // A backing that cannot be opened counts as unreadable.
    return record.backing ? 1 : kUnreadable;
}

} // namespace

int readFacetsActive(ClipboardEntry& entry, const char* folder, const MainFileInfo& main)
{
    if (!folder || !*folder)
        return 0;
    const String path = StringFromPieces(folder, "\\", kFacetsActiveName);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    // A missing file or path means no index; any other failure to get attributes is unreadable.
    if (!fileGetAttributesEx(path.getValue(), GetFileExInfoStandard, &attributes)) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kNoIndex : kUnreadable;
    }
    // Directories, devices and files over kMaxFacetsActiveBytes are refused before any read. A
    // file of 4 GiB or more shows a nonzero nFileSizeHigh.
    if ((attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) ||
        attributes.nFileSizeHigh != 0 || attributes.nFileSizeLow > static_cast<DWORD>(kMaxFacetsActiveBytes))
        return kInvalid;
    MemBlock bytes;
    const WholeFileRead read = readWholeFile(path.getValue(), bytes);
    if (read.status == ReadBadSize)
        return kInvalid;
    // A file gone between the attribute check and the read is still no index.
    if (read.status != ReadOk)
        return read.status == ReadNotFound ? kNoIndex : kUnreadable;
    const std::string text(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(bytes.getSize()));
    // sizeof minus one leaves out the terminating NUL, so the magic line must match up to and
    // including its newline.
    if (text.compare(0, sizeof(kFacetsActiveFirstLine) - 1, kFacetsActiveFirstLine) != 0)
        return kInvalid;

    Header header;
    if (!readHeader(text, header) || header.state == 0 || header.state == UINT64_MAX || header.count < 0 ||
        header.count > kMaxFacetSlots)
        return kInvalid;
    // An empty index must have winner -1 and main-slot 0. Otherwise the winner must be a slot and
    // equal main-slot: count 3 with winner and main-slot 1 passes, and winner 3 fails.
    if (header.count == 0 ? (header.winner != -1 || header.mainSlot != 0)
                          : (header.winner < 0 || header.winner >= header.count || header.winner != header.mainSlot))
        return kInvalid;
    // An entry never changes its type, so no save leaves an index of another.
    if (header.mainType != static_cast<int>(entry.typeCode()))
        return kInvalid;
    // A whole index of another MAIN file is what a save cut off between
    // moving the new payload (or its new name) and the new index leaves. The
    // folder loads from MAIN alone then, and the next save writes the index.
    if (header.mainSlot != main.slot || !header.mainName.equals(main.formatName.getValueSafe()))
        return kNoIndex;
    // MAIN is hashed only after the header checks that need no file work have passed.
    uint64_t mainBytes = 0;
    uint64_t mainHash = 0;
    const FileHashResult hashed = hashFile(main.path.getValue(), &mainBytes, &mainHash);
    if (hashed != FileHashOk)
        return hashResultCode(hashed);
    // The same slot and name but other bytes also means a save cut off between its moves, so no
    // index.
    if (mainBytes != header.mainBytes || mainHash != header.mainHash)
        return kNoIndex;

    std::vector<FacetRecord> records;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Header lines and any other non-record lines are skipped.
        if (line.rfind("record=", 0) != 0)
            continue;
        // The '\r' of a CRLF line is dropped only after the prefix check, before the fields are
        // split.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // An extra record fails as soon as it appears, before it is parsed or its file is hashed.
        if (static_cast<int>(records.size()) >= header.count)
            return kInvalid;
        FacetRecord record;
        const int result = readRecord(line, static_cast<int>(records.size()), header, folder, record);
        // The first failing record's code is returned as it is, and no state is installed.
        if (result != 1)
            return result;
        records.push_back(std::move(record));
    }
    if (static_cast<int>(records.size()) != header.count)
        return kInvalid;

    // An empty index still keeps its state id, with no records and winner -1.
    std::shared_ptr<FacetState> state =
        header.count == 0 ? buildFacetStateWithId({}, -1, header.state)
                          : buildFacetStateWithId(std::move(records), header.winner, header.state);
    if (!state)
        return kUnreadable;
    // The old state is kept until the new one is installed and noted, so releaseDroppedBackings
    // can be given both.
    const std::shared_ptr<FacetState> old = entry.facetState;
    entry.facetState = state;
    noteIndexedFacetState(entry, state);
    releaseDroppedBackings(old.get(), state.get());
    return 1;
}
