#include "clipmon/bundle/BundleCentralDirectory.h"

#include "clipmon/bundle/BundleArchiveFile.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;

constexpr size_t kZip64LocatorBytes = 20;
constexpr size_t kCentralRecordBytes = 46;
// The lengths of what follows a central record's fixed part: its name, its
// extra field and its comment.
constexpr size_t kCentralNameLength = 28;
constexpr size_t kCentralExtraLength = 30;
constexpr size_t kCentralCommentLength = 32;
// minizip looks for the end records only this far back from the end of the
// file: the longest archive comment.
constexpr uint64_t kEndSearchBytes = 0xFFFF;

uint64_t littleEndian(const unsigned char* bytes, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The archive through the layer's own file functions, which minizip reads it
// through as well.
class ArchiveBytes
{
public:
    explicit ArchiveBytes(const char* archiveName) : m_functions(bundleArchiveFileFunctions())
    {
        m_stream = m_functions.zopen64_file(m_functions.opaque, archiveName,
                                            ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
        if (m_stream != nullptr &&
            m_functions.zseek64_file(m_functions.opaque, m_stream, 0, ZLIB_FILEFUNC_SEEK_END) == 0)
            m_size = m_functions.ztell64_file(m_functions.opaque, m_stream);
    }
    ~ArchiveBytes()
    {
        if (m_stream != nullptr)
            m_functions.zclose_file(m_functions.opaque, m_stream);
    }
    ArchiveBytes(const ArchiveBytes&) = delete;
    ArchiveBytes& operator=(const ArchiveBytes&) = delete;

    uint64_t size() const { return m_size; }

    // False unless all count bytes at offset lie within the file.
    bool read(uint64_t offset, void* into, size_t count)
    {
        if (m_stream == nullptr || offset > m_size || count > m_size - offset)
            return false;
        return m_functions.zseek64_file(m_functions.opaque, m_stream, offset, ZLIB_FILEFUNC_SEEK_SET) == 0 &&
               m_functions.zread_file(m_functions.opaque, m_stream, into, static_cast<uLong>(count)) == count;
    }

private:
    zlib_filefunc64_def m_functions;
    voidpf m_stream = nullptr;
    uint64_t m_size = kUnknownArchiveBytes;
};

// Where the central directory starts and how many records it declares.
struct CentralDirectory
{
    uint64_t start = 0;
    uint64_t records = 0;
};

// A little-endian field of an end record: its offset and its width.
struct EndField
{
    size_t at;
    int bytes;
};

struct EndRecordLayout
{
    size_t bytes;
    EndField thisDisk;
    EndField directoryDisk;
    EndField records;
    EndField totalRecords;
    EndField directorySize;
    EndField directoryOffset;
};

constexpr EndRecordLayout kEndRecord{22, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 4}};
constexpr EndRecordLayout kZip64EndRecord{56, {16, 4}, {20, 4}, {24, 8}, {32, 8}, {40, 8}, {48, 8}};

// The offset of the last signature that starts within the tail, as minizip
// searches for it; 0, which minizip takes for none, when there is none.
uint64_t lastSignatureIn(const std::vector<unsigned char>& tail, uint64_t tailStart, uint32_t signature)
{
    for (size_t end = tail.size(); end >= 4; --end) {
        if (littleEndian(&tail[end - 4], 4) == signature)
            return tailStart + end - 4;
    }
    return 0;
}

// The directory that the end record at an offset describes, refused where
// minizip refuses to open the archive at all. The first record lies the
// directory's size before the end record, whatever the offset says: minizip
// counts any bytes in front of the archive in. Its sums wrap at 2^64, and
// so do these: a zip64 offset and size that add up to 2^64 pass its test,
// and a size beyond the end record's offset then sends it after that
// record, where the walk must follow it.
bool readEndRecord(ArchiveBytes& bytes, uint64_t at, const EndRecordLayout& layout, CentralDirectory& out)
{
    unsigned char record[kZip64EndRecord.bytes];
    if (!bytes.read(at, record, layout.bytes))
        return false;
    const auto field = [&record](EndField which) { return littleEndian(record + which.at, which.bytes); };
    out.records = field(layout.records);
    const uint64_t size = field(layout.directorySize);
    if (field(layout.thisDisk) != 0 || field(layout.directoryDisk) != 0 || field(layout.totalRecords) != out.records ||
        at < field(layout.directoryOffset) + size)
        return false;
    out.start = at - size;
    return true;
}

// minizip's reading of the directory's place: from the zip64 end record
// when a valid locator points at one, else from the plain end record. A
// zip64 end record at offset 0 counts as none: minizip's search answers 0
// for "not found", and so it reads the plain end record then.
bool locateCentralDirectory(ArchiveBytes& bytes, CentralDirectory& out)
{
    const uint64_t searched = std::min(kEndSearchBytes, bytes.size());
    const uint64_t tailStart = bytes.size() - searched;
    std::vector<unsigned char> tail(static_cast<size_t>(searched));
    if (!bytes.read(tailStart, tail.data(), tail.size()))
        return false;

    const uint64_t locatorAt = lastSignatureIn(tail, tailStart, kZip64LocatorSignature);
    unsigned char locator[kZip64LocatorBytes];
    if (locatorAt != 0 && bytes.read(locatorAt, locator, sizeof locator) && littleEndian(locator + 4, 4) == 0 &&
        littleEndian(locator + 16, 4) == 1) {
        const uint64_t recordAt = littleEndian(locator + 8, 8);
        unsigned char signature[4];
        if (recordAt != 0 && bytes.read(recordAt, signature, sizeof signature) && littleEndian(signature, 4) == kZip64EndSignature)
            return readEndRecord(bytes, recordAt, kZip64EndRecord, out);
    }
    const uint64_t endAt = lastSignatureIn(tail, tailStart, kEndSignature);
    return endAt != 0 && readEndRecord(bytes, endAt, kEndRecord, out);
}

} // namespace

bool checkBundleCentralRecords(const char* archiveName, uint64_t& archiveBytes, BundleErrorText& error)
{
    ArchiveBytes bytes(archiveName);
    archiveBytes = bytes.size();
    CentralDirectory directory;
    if (!locateCentralDirectory(bytes, directory))
        return true;
    // minizip reads the first record on opening even when none is declared;
    // the layer reads no further than the records declared, at most INT_MAX.
    const uint64_t records = std::clamp<uint64_t>(directory.records, 1, INT_MAX);
    uint64_t at = directory.start;
    for (uint64_t record = 0; record < records; ++record) {
        unsigned char fixed[kCentralRecordBytes];
        if (!bytes.read(at, fixed, sizeof fixed) || littleEndian(fixed, 4) != kCentralSignature)
            return true;
        const uint64_t variable = littleEndian(fixed + kCentralNameLength, 2) +
                                  littleEndian(fixed + kCentralExtraLength, 2) +
                                  littleEndian(fixed + kCentralCommentLength, 2);
        at += kCentralRecordBytes;
        if (variable > bytes.size() - at) {
            error.set("central directory damaged: record %llu of %llu runs past the end of the archive",
                      static_cast<unsigned long long>(record + 1), static_cast<unsigned long long>(directory.records));
            return false;
        }
        at += variable;
    }
    return true;
}
