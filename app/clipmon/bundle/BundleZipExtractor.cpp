/*
 * Extracts members of a surveyed archive to disk, one member per extractNext call. open checks
 * both paths, opens and surveys the archive, and passes the survey's zip, counts and any refusal
 * text to a new extractor. Each call moves on to the next handed-out member, makes its parent
 * folders, and then either creates the folder or copies the member through a 64 KB buffer into a
 * new file. The position, the count of extracted members and the error text persist between calls,
 * and a refused survey makes every call fail with its text.
 */
#include "clipmon/bundle/BundleZipExtractor.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "base/LongPathName.h"
#include "base/PathText.h"
#include "base/ScopedHandles.h"
#include "clipmon/bundle/BundleArchiveFile.h"
#include "clipmon/bundle/BundleMemberCheck.h"

namespace {

constexpr int kCopyChunk = 65536;

// The member's place below the destination, with the system's separators.
String extractionTarget(const String& destination, const char* memberName)
{
    String relative(memberName);
    // Backslashes never arrive here, since a name holding one is classified Other and skipped;
    // only "/" needs converting.
    relative.replace("/", "\\");
    return joinPath(destination.getValue(), relative.getValue());
}

} // namespace

std::unique_ptr<BundleZipExtractor> BundleZipExtractor::open(const char* path, const char* destinationFolder)
{
    String name;
    String destination;
    if (!bundleArchiveName(path, name) || !bundleFolderName(destinationFolder, destination))
        return nullptr;
    SurveyedBundleArchive archive;
    BundleErrorText error;
    if (!openSurveyedBundleArchive(name.getValue(), archive, error))
        return nullptr;
    std::unique_ptr<BundleZipExtractor> extractor(new BundleZipExtractor(archive, destination.getValue()));
    // A failed 64 KB buffer allocation answers null, the same as a refused path; the extractor's
    // destructor closes the zip.
    if (extractor->m_buffer.getMemory() == nullptr)
        return nullptr;
    // The survey's refusal text becomes the extractor's, so the first failing extractNext reports
    // it.
    extractor->m_error = error;
    return extractor;
}

BundleZipExtractor::BundleZipExtractor(const SurveyedBundleArchive& archive, const char* destination)
    : m_zip(archive.zip),
      m_destination(destination),
      m_buffer(kCopyChunk),
      m_memberCount(archive.memberCount),
      m_refused(archive.refused),
      m_declaredSize(archive.declaredBytes)
{
}

BundleZipExtractor::~BundleZipExtractor()
{
    close();
}

void BundleZipExtractor::close()
{
    // Closing twice is harmless, because the handle is nulled after the first close; the
    // destructor relies on this.
    if (m_zip != nullptr)
        unzClose(m_zip);
    m_zip = nullptr;
}

int BundleZipExtractor::extractNext()
{
    // A refused archive never advances: every call answers -1 with the survey's text.
    if (m_refused)
        return -1;
    if (m_zip == nullptr)
        return -1;
    BundleMemberInfo member;
    BundleMemberKind kind = BundleMemberKind::Other;
    const int next =
        advanceToBundleMember(m_zip, m_position, m_memberCount, kMaxBundleMemberName, member, kind, m_error);
    if (next != 1)
        return next;

    const String target = extractionTarget(m_destination, member.name);
    // Failures show in the create below, with the system's reason.
    createParentDirectoriesLong(LongPathName(target.getValue(), LongPathName::kDirectoryLimit));
    if (kind == BundleMemberKind::Folder) {
        if (!createDirectoryTree(target.getValue())) {
            m_error.set("member '%s': create failed (OS error %lu)", member.name, GetLastError());
            return -1;
        }
    } else if (!extractFile(member.name, target, static_cast<int>(member.info.uncompressed_size))) {
        return -1;
    }
    // Folders and files both count toward extractedCount.
    ++m_extracted;
    return 1;
}

bool BundleZipExtractor::extractFile(const char* name, const String& target, int declared)
{
    // The member is opened before the file is created, so each failure from here on must close the
    // member, as the create failure does.
    const int opened = unzOpenCurrentFile(m_zip);
    if (opened != UNZ_OK) {
        m_error.set("member '%s': open in zip failed (zip error %d)", name, opened);
        return false;
    }
    // Delete access lets a failed copy remove its file through this handle:
    // exactly the file it wrote, whatever became of the path meanwhile.
    ScopedHandle file(fileCreate(target.getValue(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        unzCloseCurrentFile(m_zip);
        m_error.set("member '%s': create failed (OS error %lu)", name, error);
        return false;
    }
    if (copyCurrentMember(name, file.get(), declared))
        return true;
    // Gone when the handle closes; the error text stays the copy's.
    FILE_DISPOSITION_INFO disposition{TRUE};
    // Marking the open handle for deletion makes the system remove the file when ScopedHandle
    // closes it at return.
    SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof(disposition));
    return false;
}

// Closes the member in every case.
bool BundleZipExtractor::copyCurrentMember(const char* name, HANDLE file, int declared)
{
    int64_t copied = 0;
    for (;;) {
        const int chunk = unzReadCurrentFile(m_zip, m_buffer.getMemory(), kCopyChunk);
        // A negative value is minizip's error; the member is closed before the text is set.
        if (chunk < 0) {
            unzCloseCurrentFile(m_zip);
            m_error.set("member '%s': read failed (zip error %d)", name, chunk);
            return false;
        }
        if (chunk == 0)
            break;
        DWORD written = 0;
        // A write that reports fewer bytes than the chunk counts as a failure even when WriteFile
        // succeeds.
        if (!WriteFile(file, m_buffer.getMemory(), static_cast<DWORD>(chunk), &written, nullptr) ||
            written != static_cast<DWORD>(chunk)) {
            const DWORD error = GetLastError();
            unzCloseCurrentFile(m_zip);
            m_error.set("member '%s': write failed (OS error %lu)", name, error);
            return false;
        }
        copied += chunk;
    }
    // minizip stops at the declared size and checks the CRC only when it got
    // there; a stream that ends early shows only in the count.
    const int closed = unzCloseCurrentFile(m_zip);
    // For example, if 1000 bytes are declared and the stream ends after 600, the member is damaged
    // even if the close succeeds.
    if (copied != declared || closed != UNZ_OK) {
        m_error.set("member '%s': damaged", name);
        return false;
    }
    return true;
}
