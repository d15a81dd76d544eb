/*
 * Writes bundle archives through minizip. create opens a new zip file through the bundle's own
 * file functions. Each member is then opened with its name and size checks and a timestamp,
 * written, and closed, and finalize or the destructor writes the central directory. writeMember is
 * the one-shot path over openMember, writeToMember and closeMember. The member-open and
 * member-failed flags hold those three calls to that order and keep the first error text in
 * m_error. writeMemberFor turns writeMember into a C callback with the writer as its context.
 */
#include "clipmon/bundle/BundleZipWriter.h"

#include "clipmon/bundle/BundleArchiveFile.h"
#include "clipmon/bundle/BundleMemberCheck.h"
#include "clipmon/bundle/BundleMemberNames.h"

#include <windows.h>

#include <cstring>

namespace {

// General purpose flag bit 11: the name is UTF-8, so that other zip tools
// show a non-ASCII name as it is instead of in their code page.
constexpr uLong kUtf8NameFlag = 1u << 11;
// Passed as the version-made-by host; 0 is the zip format's MS-DOS (FAT) host.
constexpr uLong kMadeByFat = 0;
// zlib's default, which zipOpenNewFileInZip uses as well.
constexpr int kDeflateMemoryLevel = 8;

// Fills minizip's tm_zip from the local clock. tm_zip months count from 0 and SYSTEMTIME months
// from 1: March gives wMonth 3 and tm_mon 2. The year goes in whole, and the attribute fields stay
// zero.
zip_fileinfo memberTimeNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    zip_fileinfo info{};
    info.tmz_date.tm_sec = now.wSecond;
    info.tmz_date.tm_min = now.wMinute;
    info.tmz_date.tm_hour = now.wHour;
    info.tmz_date.tm_mday = now.wDay;
    info.tmz_date.tm_mon = now.wMonth - 1;
    info.tmz_date.tm_year = now.wYear;
    return info;
}

} // namespace

// The path is checked and turned into the name to open by bundleArchiveName. All archive I/O then
// goes through bundleArchiveFileFunctions, and APPEND_STATUS_CREATE creates the file or replaces
// an existing one.
std::unique_ptr<BundleZipWriter> BundleZipWriter::create(const char* path)
{
    String name;
    if (!bundleArchiveName(path, name))
        return nullptr;
    zlib_filefunc64_def functions = bundleArchiveFileFunctions();
    const zipFile zip = zipOpen2_64(name.getValue(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr)
        return nullptr;
    return std::unique_ptr<BundleZipWriter>(new BundleZipWriter(zip));
}

BundleZipWriter::BundleZipWriter(zipFile zip) : m_zip(zip) {}

BundleZipWriter::~BundleZipWriter()
{
    closeArchive();
}

// Runs at most once per archive: m_zip is nulled, so the destructor after a finalize returns
// ZIP_OK without closing again. zipClose also closes a member still open.
int BundleZipWriter::closeArchive()
{
    if (m_zip == nullptr)
        return ZIP_OK;
    const int result = zipClose(m_zip, nullptr);
    m_zip = nullptr;
    return result;
}

// Takes ownership, so the writer is destroyed on return whatever the result. error is cleared
// first, so a good finalize leaves it empty.
bool BundleZipWriter::finalize(std::unique_ptr<BundleZipWriter> writer, String& error)
{
    error = String();
    if (!writer)
        return false;
    const int result = writer->closeArchive();
    if (result != ZIP_OK) {
        BundleErrorText text;
        text.set("finalize failed (zip error %d)", result);
        error = text.text();
        return false;
    }
    return true;
}

bool BundleZipWriter::writeMember(const char* name, const void* bytes, int64_t size)
{
    if (!openMember(name, size))
        return false;
    // Nothing to write (size 0 or null bytes) counts as written, and an empty member is still
    // created.
    const bool written = size <= 0 || bytes == nullptr || writeToMember(bytes, static_cast<unsigned>(size));
    // closeMember runs first, even after a failed write, so the member is never left open.
    return closeMember() && written;
}

bool BundleZipWriter::openMember(const char* name, int64_t size)
{
    // These refusals set no text; errorText keeps whatever an earlier call left.
    if (name == nullptr || size < 0 || m_zip == nullptr || m_memberOpen)
        return false;
    const size_t length = std::strlen(name);
    if (length > static_cast<size_t>(kMaxBundleMemberName) ||
        classifyBundleMember(name, length) == BundleMemberKind::Unsafe) {
        m_error.set("unsafe member path '%s'", name);
        return false;
    }
    if (size > kMaxBundleMemberBytes) {
        m_error.set("member '%s': larger than 2GB", name);
        return false;
    }
    const zip_fileinfo info = memberTimeNow();
    // Raw deflate (negative window bits) is what zip members hold. There are no extra fields,
    // comment or password, and the UTF-8 flag is set only for a name that is not plain ASCII.
    const int opened =
        zipOpenNewFileInZip4(m_zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                             0, -MAX_WBITS, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByFat,
                             isAsciiName(name) ? 0 : kUtf8NameFlag);
    if (opened != ZIP_OK) {
        m_error.set("member '%s': open in zip failed (zip error %d)", name, opened);
        return false;
    }
    // The name is kept for the texts of later piece writes and the close.
    m_memberName = name;
    m_memberOpen = true;
    // A new member starts clean, whatever happened to the one before.
    m_memberFailed = false;
    return true;
}

bool BundleZipWriter::writeToMember(const void* bytes, unsigned size)
{
    // After a failed piece, later pieces are refused without a new text, so the first failure's
    // text stays.
    if (!m_memberOpen || m_memberFailed)
        return false;
    if (size == 0)
        return true;
    const int written = zipWriteInFileInZip(m_zip, bytes, size);
    if (written != ZIP_OK) {
        m_error.set("member '%s': write failed (zip error %d)", m_memberName.getValue(), written);
        m_memberFailed = true;
        return false;
    }
    return true;
}

bool BundleZipWriter::closeMember()
{
    if (!m_memberOpen)
        return false;
    // Cleared before the close, so the writer counts as having no open member whatever
    // zipCloseFileInZip returns.
    m_memberOpen = false;
    const int closed = zipCloseFileInZip(m_zip);
    // After a failed write the close's own result is ignored and the write's text is kept.
    if (m_memberFailed)
        return false;
    if (closed != ZIP_OK) {
        m_error.set("member '%s': member close failed (zip error %d)", m_memberName.getValue(), closed);
        return false;
    }
    return true;
}

int BundleZipWriter::writeMemberFor(void* writer, const char* name, const void* bytes, int64_t size)
{
    return writer != nullptr && static_cast<BundleZipWriter*>(writer)->writeMember(name, bytes, size) ? 1 : 0;
}
