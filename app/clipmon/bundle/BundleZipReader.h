#pragma once

#include "base/MemBlock.h"
#include "clipmon/bundle/BundleErrorText.h"
#include "clipmon/bundle/BundleMemberCheck.h"

#include <minizip/unzip.h>

#include <cstdint>
#include <memory>

// Reads the members of a bundle whole, into memory (the import into memory).
// Members of a shape no importer uses are passed over; a hostile or damaged
// archive is refused with a text in errorText().
class BundleZipReader
{
public:
    // Null when the path is refused (see bundleArchiveName) or the file is not
    // a zip archive. The central directory is read once at once: a member
    // that must be refused makes the first nextMember fail with its text.
    static std::unique_ptr<BundleZipReader> open(const char* path);
    ~BundleZipReader();
    BundleZipReader(const BundleZipReader&) = delete;
    BundleZipReader& operator=(const BundleZipReader&) = delete;

    // From the archive's global information; 0 when it cannot be read.
    int memberCount() const { return m_memberCount; }
    // The sum of the declared sizes of the members handed out, for the
    // importer's limits.
    uint64_t declaredSize() const { return m_declaredSize; }

    // 1: the next member (the first on the first call) is positioned and its
    // name is in the buffer; 0: past the last member; -1: an error. A name
    // that does not fit the buffer is refused, never cut.
    int nextMember(char* nameBuffer, int bufferSize);
    // The whole uncompressed current member into out and its size; a member
    // of 0 bytes gives a one-byte block and size 0. The block grows with the
    // bytes that arrive, up to the size declared, so that a size the stream
    // does not bear out costs nothing.
    // False with a text: "no member positioned", "member info unreadable (zip
    // error %d)", "member larger than 2GB", "open in zip failed (zip error
    // %d)", "out of memory (%d bytes)", "read failed (zip error %d)", "short
    // read (%d of %d bytes)", "member '%s': damaged" (a CRC mismatch, or a
    // stored member declaring more bytes than the archive holds after its
    // header, refused before any block is allocated).
    bool readCurrentMember(MemBlock& out, int& size);

    const char* errorText() const { return m_error.text(); }
    void close();

private:
    explicit BundleZipReader(const SurveyedBundleArchive& archive);

    unzFile m_zip = nullptr;
    int m_memberCount = 0;
    int m_position = -1;
    bool m_positioned = false;
    bool m_refused = false;
    uint64_t m_declaredSize = 0;
    uint64_t m_archiveSize = 0;
    BundleErrorText m_error;
};

// Sees the size of every block the reader asks the heap for while it reads a
// member. Under Wine the process's memory counters do not show memory that
// is never touched, so tests watch here what a member costs.
using BundleMemberBlockProbe = void (*)(int64_t bytes);
void setBundleMemberBlockProbe(BundleMemberBlockProbe probe);
