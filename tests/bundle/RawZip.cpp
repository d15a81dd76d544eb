/*
 * Builds zip archives byte by byte for tests and reads their central directory back. Each member
 * goes through rawZipParts, which writes its local header and data into one buffer and its central
 * record into another, with the header offsets counted from a base the caller picks. The public
 * builders join the two buffers in some order and add plain and zip64 end records that point where
 * each fixture needs. readRawZipDirectory walks back from the end to the plain end record, follows
 * a zip64 locator when one sits just before it, and decodes each central record. All multi-byte
 * fields are little-endian.
 */
#include "RawZip.h"

#include <zlib.h>

#include <cstring>

namespace {

// Only the low 16 bits of value are written, low byte first.
void putShort(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// 0x04034b50 comes out as the bytes 50 4B 03 04, which is "PK\3\4".
void putLong(std::string& out, uint32_t value)
{
    putShort(out, value & 0xFFFF);
    putShort(out, value >> 16);
}

// Each byte is read as unsigned so that bytes above 0x7F do not sign-extend; at + 1 must lie
// inside the string.
uint32_t getShort(const std::string& in, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(in[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8);
}

uint32_t getLong(const std::string& in, size_t at)
{
    return getShort(in, at) | (getShort(in, at + 2) << 16);
}

// Negative window bits make zlib write raw deflate, with no zlib header or checksum, which is the
// form a zip member holds; the buffer is sized by deflateBound so one Z_FINISH call takes all the
// output, which is then cut to total_out.
std::string rawDeflate(const std::string& content)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// From "version needed" to the extra field length: the same in the local
// header and in the central directory (no time, no extra field).
void putCommonFields(std::string& out, const RawZipMember& member, uint32_t crc, size_t dataSize, uint32_t size)
{
    // 20 is version 2.0 needed to extract; the zero long after the method covers both time and
    // date.
    putShort(out, 20);
    putShort(out, member.flags);
    putShort(out, member.method);
    putLong(out, 0);
    putLong(out, crc);
    putLong(out, member.declaredCompressedSize.value_or(static_cast<uint32_t>(dataSize)));
    putLong(out, size);
    putShort(out, static_cast<uint32_t>(member.name.size()));
    putShort(out, 0);
}

void putLongLong(std::string& out, uint64_t value)
{
    putLong(out, static_cast<uint32_t>(value));
    putLong(out, static_cast<uint32_t>(value >> 32));
}

// Writes the 56-byte zip64 end record, whose size field 44 leaves out its own signature and size
// field (56 - 12), then the 20-byte locator. The locator holds recordAt, the record's real place
// in out, whatever directory offset the record claims.
void putZip64EndRecords(std::string& out, uint64_t count, uint64_t directorySize, uint64_t directoryOffset)
{
    const size_t recordAt = out.size();
    putLong(out, 0x06064b50);
    putLongLong(out, 44);
    putShort(out, 45);
    putShort(out, 45);
    putLong(out, 0);
    putLong(out, 0);
    putLongLong(out, count);
    putLongLong(out, count);
    putLongLong(out, directorySize);
    putLongLong(out, directoryOffset);
    putLong(out, 0x07064b50);
    putLong(out, 0);
    putLongLong(out, recordAt);
    putLong(out, 1);
}

// The 22-byte plain end record; each value is cut to the width of its field.
void putEndRecord(std::string& out, size_t count, size_t directorySize, size_t directoryOffset)
{
    putLong(out, 0x06054b50);
    putShort(out, 0);
    putShort(out, 0);
    putShort(out, static_cast<uint32_t>(count));
    putShort(out, static_cast<uint32_t>(count));
    putLong(out, static_cast<uint32_t>(directorySize));
    putLong(out, static_cast<uint32_t>(directoryOffset));
    putShort(out, 0);
}

} // namespace

namespace {

// The members' local headers with their data, and the central directory
// that lists them, the headers' offsets counted from localBase.
struct RawZipParts
{
    std::string local;
    std::string directory;
};

RawZipParts rawZipParts(const std::vector<RawZipMember>& members, uint64_t localBase)
{
    RawZipParts parts;
    for (const RawZipMember& member : members) {
        // The CRC is always taken over content, so a fixture that gives its own data keeps
        // content's CRC unless it also sets crc.
        const std::string data = member.data.value_or(member.method == 8 ? rawDeflate(member.content) : member.content);
        const uint32_t crc = member.crc.value_or(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(member.content.data()), static_cast<uInt>(member.content.size()))));
        const uint32_t size = member.declaredSize.value_or(static_cast<uint32_t>(member.content.size()));
        // The offset is kept in 32 bits, so localBase plus the data written must stay below 4 GB;
        // with a base of 76 the first header is at 76.
        const uint32_t offset = static_cast<uint32_t>(localBase + parts.local.size());

        putLong(parts.local, 0x04034b50);
        putCommonFields(parts.local, member, crc, data.size(), size);
        parts.local += member.name;
        parts.local += data;

        std::string& directory = parts.directory;
        // After the common fields come the comment length, disk number, internal attributes and
        // external attributes, then the local offset: 46 bytes before the name.
        putLong(directory, 0x02014b50);
        putShort(directory, 20);
        putCommonFields(directory, member, crc, data.size(), size);
        putShort(directory, 0);
        putShort(directory, 0);
        putShort(directory, 0);
        putLong(directory, 0);
        putLong(directory, offset);
        directory += member.name;
    }
    return parts;
}

// What the end records of an archive beyond 4 GB hold in place of the
// directory's place and count.
void putPlainEndOfZip64(std::string& out)
{
    // These all-ones values send a reader to the zip64 end record for the count, size and offset.
    putEndRecord(out, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
}

} // namespace

std::string rawZip(const std::vector<RawZipMember>& members, bool zip64End)
{
    const RawZipParts parts = rawZipParts(members, 0);
    std::string archive = parts.local + parts.directory;
    if (zip64End) {
        // The zip64 records follow the directory, so the locator ends right where the plain end
        // record starts, where readRawZipDirectory looks for it.
        putZip64EndRecords(archive, members.size(), parts.directory.size(), parts.local.size());
        putPlainEndOfZip64(archive);
    } else {
        putEndRecord(archive, members.size(), parts.directory.size(), parts.local.size());
    }
    return archive;
}

std::string rawZipWithZip64AtStart(const std::vector<RawZipMember>& members)
{
    std::string archive;
    // All-zero count, size and offset; the 76 bytes written here shift every local offset, and the
    // plain end record carries the directory's real offset.
    putZip64EndRecords(archive, 0, 0, 0);
    const RawZipParts parts = rawZipParts(members, archive.size());
    const size_t directoryOffset = archive.size() + parts.local.size();
    archive += parts.local + parts.directory;
    putEndRecord(archive, members.size(), parts.directory.size(), directoryOffset);
    return archive;
}

std::string rawZipWithWrappedDirectory(const std::vector<RawZipMember>& members, WrappedDirectory where)
{
    // Every offset of such an archive counts from its zip64 end record,
    // which the locator follows here.
    constexpr uint64_t kEndRecordsBytes = 56 + 20;
    // The directory's size does not depend on the base, since each offset is a fixed four bytes.
    const uint64_t directoryBytes = rawZipParts(members, 0).directory.size();
    std::string archive;
    if (where == WrappedDirectory::BeforeZip64End) {
        const RawZipParts parts = rawZipParts(members, kEndRecordsBytes);
        archive = parts.directory;
        // The directory lies at 0 and the records at directoryBytes; with a 50-byte directory the
        // offset is 2^64 - 50 and the size 50, which add up to 0 and place the directory 50 bytes
        // before the record.
        putZip64EndRecords(archive, members.size(), directoryBytes, 0 - directoryBytes);
        archive += parts.local;
    } else {
        // The zip64 end record cannot be the first thing in the file.
        const RawZipParts parts = rawZipParts(members, kEndRecordsBytes + directoryBytes);
        archive = "stub";
        // The record is at 4 and the directory follows its 76 bytes: offset 76 and size 2^64 - 76
        // wrap to 0, and the local headers come after the directory.
        putZip64EndRecords(archive, members.size(), 0 - kEndRecordsBytes, kEndRecordsBytes);
        archive += parts.directory + parts.local;
    }
    putPlainEndOfZip64(archive);
    return archive;
}

std::string emptyRawZip()
{
    std::string archive;
    putEndRecord(archive, 0, 0, 0);
    return archive;
}

RawZipDirectory readRawZipDirectory(const std::string& archive)
{
    RawZipDirectory result;
    if (archive.size() < 22)
        return result;
    // Scans back a byte at a time from the last place a 22-byte record fits, so a trailing comment
    // is passed over; when no signature turns up, found stays false.
    size_t end = archive.size() - 22;
    while (getLong(archive, end) != 0x06054b50) {
        if (end == 0)
            return result;
        --end;
    }
    result.found = true;
    result.globalComment = static_cast<uint16_t>(getShort(archive, end + 20));
    uint32_t count = getShort(archive, end + 10);
    size_t at = getLong(archive, end + 16);
    // Only the low 32 bits of the zip64 values are read: the record's place at locator + 8, the
    // total count at record + 32 and the directory offset at record + 48.
    if (end >= 20 && getLong(archive, end - 20) == 0x07064b50) {
        // Archives of this size keep the 64-bit values below 4 GB.
        const size_t record = getLong(archive, end - 20 + 8);
        count = getLong(archive, record + 32);
        at = getLong(archive, record + 48);
    }
    // Stops at count, at a record whose fixed 46 bytes would not fit, or at a missing signature,
    // so a cut directory gives fewer entries.
    for (uint32_t i = 0; i < count && at + 46 <= archive.size() && getLong(archive, at) == 0x02014b50; ++i) {
        RawZipEntry entry;
        entry.centralOffset = at;
        entry.flags = static_cast<uint16_t>(getShort(archive, at + 8));
        entry.method = static_cast<uint16_t>(getShort(archive, at + 10));
        entry.crc = getLong(archive, at + 16);
        entry.compressedSize = getLong(archive, at + 20);
        entry.size = getLong(archive, at + 24);
        const uint32_t nameLength = getShort(archive, at + 28);
        entry.centralExtra = static_cast<uint16_t>(getShort(archive, at + 30));
        entry.comment = static_cast<uint16_t>(getShort(archive, at + 32));
        entry.localOffset = getLong(archive, at + 42);
        entry.name = archive.substr(at + 46, nameLength);
        // The extra length of the local header is at +28 from its start.
        entry.localExtra = static_cast<uint16_t>(getShort(archive, entry.localOffset + 28));
        result.entries.push_back(entry);
        at += 46 + nameLength + entry.centralExtra + entry.comment;
    }
    return result;
}

void setRawZipShort(std::string& archive, size_t at, uint16_t value)
{
    archive[at] = static_cast<char>(value & 0xFF);
    archive[at + 1] = static_cast<char>(value >> 8);
}

size_t rawZipDataOffset(const std::string& archive, const RawZipEntry& entry)
{
    // A local header is 30 fixed bytes, with the name length at +26 and the extra length at +28; a
    // 12-byte name with no extra field at offset 0 puts the data at 42.
    return entry.localOffset + 30 + getShort(archive, entry.localOffset + 26) +
           getShort(archive, entry.localOffset + 28);
}
