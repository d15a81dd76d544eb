#pragma once

#include "base/string/String.h"
#include "clipmon/bundle/BundleErrorText.h"

#include <minizip/zip.h>

#include <cstdint>
#include <memory>

// Writes a new bundle: members deflated at the default level, without extra
// fields or comments, and no global comment.
class BundleZipWriter
{
public:
    // Creates (or replaces) the file; null when the path is refused (see
    // bundleArchiveName) or the file cannot be created.
    static std::unique_ptr<BundleZipWriter> create(const char* path);
    // Writes the central directory and closes the archive, freeing the writer
    // also when that fails ("finalize failed (zip error %d)" in error).
    static bool finalize(std::unique_ptr<BundleZipWriter> writer, String& error);
    // Closes the archive as finalize does when the writer is dropped instead.
    ~BundleZipWriter();
    BundleZipWriter(const BundleZipWriter&) = delete;
    BundleZipWriter& operator=(const BundleZipWriter&) = delete;

    // One whole member; the bytes are written when size is above 0 and bytes
    // are given. A null name or a negative size is refused without a text.
    // Texts: "unsafe member path '%s'" (a name the readers would refuse),
    // "member '%s': larger than 2GB", "member '%s': open in zip failed (zip
    // error %d)", "member '%s': write failed (zip error %d)", "member '%s':
    // member close failed (zip error %d)" (only after a good write).
    bool writeMember(const char* name, const void* bytes, int64_t size);
    // writeMember in the shape of the entry's bundle export callback, with
    // the writer as context: 1 written, 0 failed.
    static int writeMemberFor(void* writer, const char* name, const void* bytes, int64_t size);

    // One member written in pieces, so that a long one can be stopped between
    // them: openMember with the member's whole size, writeToMember for each
    // piece, closeMember. The texts are writeMember's. A member left open is
    // closed with the archive.
    bool openMember(const char* name, int64_t size);
    bool writeToMember(const void* bytes, unsigned size);
    bool closeMember();

    const char* errorText() const { return m_error.text(); }

private:
    explicit BundleZipWriter(zipFile zip);
    int closeArchive();

    zipFile m_zip = nullptr;
    String m_memberName;
    bool m_memberOpen = false;
    bool m_memberFailed = false;
    BundleErrorText m_error;
};
