/*
 * Reads surveyed bundle members into memory. open surveys the archive, nextMember moves to the
 * next handed-out member and copies its name out, and readCurrentMember then reads that member
 * into a block that grows as bytes arrive. m_positioned ties the two together: a read works only
 * after nextMember answered 1 and before the next nextMember or close. A process-wide probe, when
 * set, sees every block size asked for.
 */
#include "clipmon/bundle/BundleZipReader.h"

#include "base/string/String.h"
#include "clipmon/bundle/BundleArchiveFile.h"
#include "clipmon/bundle/BundleMemberCheck.h"

#include <algorithm>
#include <cstring>

namespace {

// The first block a member is read into; it doubles from there.
constexpr int kFirstMemberBlock = 1 << 20;

// Shared by every reader in the process; null means no probe is called.
BundleMemberBlockProbe g_blockProbe = nullptr;

bool resizeMemberBlock(MemBlock& block, int bytes)
{
    if (g_blockProbe != nullptr)
        g_blockProbe(bytes);
    return block.resize(bytes, true) != nullptr;
}

} // namespace

void setBundleMemberBlockProbe(BundleMemberBlockProbe probe)
{
    g_blockProbe = probe;
}

std::unique_ptr<BundleZipReader> BundleZipReader::open(const char* path)
{
    String name;
    if (!bundleArchiveName(path, name))
        return nullptr;
    SurveyedBundleArchive archive;
    BundleErrorText error;
    if (!openSurveyedBundleArchive(name.getValue(), archive, error))
        return nullptr;
    std::unique_ptr<BundleZipReader> reader(new BundleZipReader(archive));
    // The survey's refusal text is kept so that the first nextMember call fails with it.
    reader->m_error = error;
    return reader;
}

BundleZipReader::BundleZipReader(const SurveyedBundleArchive& archive)
    : m_zip(archive.zip),
      m_memberCount(archive.memberCount),
      m_refused(archive.refused),
      m_declaredSize(archive.declaredBytes),
      m_archiveSize(archive.archiveBytes)
{
}

BundleZipReader::~BundleZipReader()
{
    close();
}

void BundleZipReader::close()
{
    if (m_zip != nullptr)
        unzClose(m_zip);
    m_zip = nullptr;
    // Closing also drops the positioned member, so a later readCurrentMember fails with "no member
    // positioned".
    m_positioned = false;
}

int BundleZipReader::nextMember(char* nameBuffer, int bufferSize)
{
    if (nameBuffer != nullptr && bufferSize > 0)
        nameBuffer[0] = '\0';
    // Cleared before any check, so a failed or ending nextMember also leaves nothing to read.
    m_positioned = false;
    if (m_refused)
        return -1;
    if (m_zip == nullptr || nameBuffer == nullptr || bufferSize < 1)
        return -1;
    BundleMemberInfo member;
    BundleMemberKind kind = BundleMemberKind::Other;
    // The limit leaves room for the terminator. For example, a 260-byte buffer accepts names up to
    // 259 bytes, and a longer name refuses the archive rather than being cut.
    const int next = advanceToBundleMember(m_zip, m_position, m_memberCount, static_cast<size_t>(bufferSize - 1),
                                           member, kind, m_error);
    if (next != 1)
        return next;
    // size_filename is at most bufferSize - 1, checked above, so the name and its terminator fit.
    std::memcpy(nameBuffer, member.name, member.info.size_filename + 1);
    m_positioned = true;
    return 1;
}

bool BundleZipReader::readCurrentMember(MemBlock& out, int& size)
{
    out = MemBlock();
    size = 0;
    if (!m_positioned || m_zip == nullptr) {
        m_error.set("no member positioned");
        return false;
    }
    BundleMemberInfo member;
    // The info is read again because the member judged in nextMember was a local variable there.
    const int read = readBundleMemberInfo(m_zip, member);
    if (read != UNZ_OK) {
        m_error.set("member info unreadable (zip error %d)", read);
        return false;
    }
    if (member.info.uncompressed_size > static_cast<ZPOS64_T>(kMaxBundleMemberBytes)) {
        m_error.set("member larger than 2GB");
        return false;
    }
    const int declared = static_cast<int>(member.info.uncompressed_size);
    const int opened = unzOpenCurrentFile(m_zip);
    if (opened != UNZ_OK) {
        m_error.set("open in zip failed (zip error %d)", opened);
        return false;
    }
    // The data's start in the file is known only after unzOpenCurrentFile, so this check follows
    // the open.
    if (!storedMemberFitsArchive(m_zip, member, m_archiveSize)) {
        unzCloseCurrentFile(m_zip);
        m_error.set("member '%s': damaged", member.name);
        return false;
    }
    // The block grows with the bytes that arrive, doubling up to the size
    // declared: a deflated member may declare far more than its stream gives.
    MemBlock block;
    int got = 0;
    for (;;) {
        // Example: with 5 MB declared, the block grows to 1 MB, then 2, 4 and finally 5 MB, capped
        // by min. With 0 declared it gets a single byte and the loop ends at once.
        if (got == block.getSize() && (got < declared || got == 0)) {
            const int grown = got == 0 ? std::clamp(declared, 1, kFirstMemberBlock)
                                       : static_cast<int>(std::min<int64_t>(declared, 2 * static_cast<int64_t>(got)));
            if (!resizeMemberBlock(block, grown)) {
                unzCloseCurrentFile(m_zip);
                m_error.set("out of memory (%d bytes)", grown);
                return false;
            }
        }
        // Reading stops at the declared size even if the stream holds more.
        if (got == declared)
            break;
        const int chunk = unzReadCurrentFile(m_zip, static_cast<char*>(block.getMemory()) + got,
                                             static_cast<unsigned>(block.getSize() - got));
        if (chunk < 0) {
            unzCloseCurrentFile(m_zip);
            m_error.set("read failed (zip error %d)", chunk);
            return false;
        }
        // A zero answer means the stream ended; a shortfall is caught below by the count.
        if (chunk == 0)
            break;
        got += chunk;
    }
    // minizip stops at the declared size and checks the CRC only when it got
    // there; a stream that ends early shows only in the count.
    const int closed = unzCloseCurrentFile(m_zip);
    // A short read is reported ahead of a failed close, so its message gives the counts.
    if (got != declared) {
        m_error.set("short read (%d of %d bytes)", got, declared);
        return false;
    }
    if (closed != UNZ_OK) {
        m_error.set("member '%s': damaged", member.name);
        return false;
    }
    out = std::move(block);
    // The size is the declared count. With 0 declared, the block holds 1 byte but size is 0.
    size = declared;
    return true;
}
