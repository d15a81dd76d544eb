#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Zip archives written byte by byte, for the archives minizip would never
// write: hostile names, lying sizes, encrypted members, odd methods. Every
// field that a fixture does not set is what a plain archive holds.
struct RawZipMember
{
    RawZipMember(std::string memberName, std::string memberContent, uint16_t memberMethod = 8,
                 uint16_t memberFlags = 0)
        : name(std::move(memberName)), content(std::move(memberContent)), method(memberMethod), flags(memberFlags)
    {
    }

    std::string name;
    std::string content;
    // 0 stored, 8 deflated; any other method stores the content as it is.
    uint16_t method = 8;
    uint16_t flags = 0;
    // Defaults: the CRC-32 and the size of content, and the size of the
    // bytes after the local header as the compressed size, in both headers.
    std::optional<uint32_t> crc;
    std::optional<uint32_t> declaredSize;
    std::optional<uint32_t> declaredCompressedSize;
    // The bytes after the local header, when not those of content.
    std::optional<std::string> data;
};

// With zip64End, the directory's place and count are in a zip64 end record
// and its locator; the plain end record then holds only 0xFFFF and
// 0xFFFFFFFF, as in an archive beyond 4 GB.
std::string rawZip(const std::vector<RawZipMember>& members, bool zip64End = false);
// A zip64 end record and its locator at the very start of the file, in
// front of an archive with a plain end record. minizip takes a zip64 end
// record at offset 0 for none and reads the plain directory.
std::string rawZipWithZip64AtStart(const std::vector<RawZipMember>& members);
// Zip64 archives whose directory offset and size add up to exactly 2^64.
// minizip adds them in 64 bits and finds 0, so it takes every offset to
// count from the zip64 end record and the directory to start the size
// before it, wrapping: where it really lies. Before that record, the size
// is the directory's; after it, the offset says how far after, and the size
// is what makes the sum wrap.
enum class WrappedDirectory
{
    BeforeZip64End,
    AfterZip64End
};
std::string rawZipWithWrappedDirectory(const std::vector<RawZipMember>& members, WrappedDirectory where);
// An archive of nothing but its end record.
std::string emptyRawZip();

// What the central directory of an archive says, for checking what the
// writer wrote; empty when no end record is found.
struct RawZipEntry
{
    std::string name;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t centralExtra = 0;
    uint16_t localExtra = 0;
    uint16_t comment = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t localOffset = 0;
    // Where its record starts in the central directory.
    size_t centralOffset = 0;
};
struct RawZipDirectory
{
    bool found = false;
    uint16_t globalComment = 0;
    std::vector<RawZipEntry> entries;
};
RawZipDirectory readRawZipDirectory(const std::string& archive);

// The bytes of a central record before its name.
inline constexpr size_t kCentralRecordBytes = 46;
// The places of the length fields of a central record, from its start.
inline constexpr size_t kCentralNameLength = 28;
inline constexpr size_t kCentralExtraLength = 30;
inline constexpr size_t kCentralCommentLength = 32;

// Overwrites the 16-bit little-endian field at an offset.
void setRawZipShort(std::string& archive, size_t at, uint16_t value);

// The offset of the first byte of a member's data (after its local header).
size_t rawZipDataOffset(const std::string& archive, const RawZipEntry& entry);
