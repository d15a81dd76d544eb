#pragma once

#include "base/MemBlock.h"
#include "base/string/String.h"
#include "clipmon/bundle/BundleErrorText.h"
#include "clipmon/bundle/BundleMemberCheck.h"

#include <minizip/unzip.h>
#include <windows.h>

#include <cstdint>
#include <memory>

// Extracts a bundle into a destination folder, one member per call (the
// import into disk storage). Every member goes below the destination: a
// hostile name, an encrypted member, an odd method or a declared size beyond
// 2 GB anywhere in the archive stops it before the first file is written.
// A member that fails while it is copied (damaged, unreadable, not
// writable) takes its partial file with it, so that only whole members stay;
// the folders made for it stay, and the caller discards the whole
// destination on failure. Nothing else is ever deleted.
class BundleZipExtractor
{
public:
    // Null when either path is refused or the file is not a zip archive.
    static std::unique_ptr<BundleZipExtractor> open(const char* path, const char* destinationFolder);
    ~BundleZipExtractor();
    BundleZipExtractor(const BundleZipExtractor&) = delete;
    BundleZipExtractor& operator=(const BundleZipExtractor&) = delete;

    int memberCount() const { return m_memberCount; }
    int extractedCount() const { return m_extracted; }
    uint64_t declaredSize() const { return m_declaredSize; }

    // 1: one more member was extracted; 0: past the last member; -1: an
    // error, with a text: the refusals of the central directory, "advance to
    // next member failed (zip error %d)", "member info unreadable (zip error
    // %d)", and for the member "member '%s': open in zip failed (zip error
    // %d)", "create failed (OS error %lu)", "read failed (zip error %d)",
    // "write failed (OS error %lu)" or "damaged" (short, or a CRC mismatch).
    int extractNext();

    const char* errorText() const { return m_error.text(); }
    void close();

private:
    BundleZipExtractor(const SurveyedBundleArchive& archive, const char* destination);
    bool extractFile(const char* name, const String& target, int declared);
    bool copyCurrentMember(const char* name, HANDLE file, int declared);

    unzFile m_zip = nullptr;
    String m_destination;
    MemBlock m_buffer;
    int m_memberCount = 0;
    int m_extracted = 0;
    int m_position = -1;
    bool m_refused = false;
    uint64_t m_declaredSize = 0;
    BundleErrorText m_error;
};
