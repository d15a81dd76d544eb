/*
 * Walks a minizip archive with its own position counter and judges each member by its
 * central-directory info before any of its data is read. advanceToBundleMember chains
 * moveToBundleMember, readBundleMemberInfo and checkBundleMember. surveyBundleArchive runs that
 * chain to the end once, and openSurveyedBundleArchive puts the central-record check, minizip's
 * open and the survey together. The caller keeps the position between calls, starting at -1, and
 * later advances must continue from where the survey's fresh counter began.
 */
#include "clipmon/bundle/BundleMemberCheck.h"

#include "clipmon/bundle/BundleArchiveFile.h"
#include "clipmon/bundle/BundleCentralDirectory.h"

#include <algorithm>
#include <climits>

namespace {

constexpr uLong kEncryptedFlag = 1;
constexpr uLong kStoredMethod = 0;

} // namespace

int moveToBundleMember(unzFile zip, int& position, int count)
{
    // Stops from the count alone. With count 3 and position 2 it answers 0 without asking minizip,
    // and with count 0 it stops before the first member.
    if (position + 1 >= count) {
        position = count;
        return 0;
    }
    const int result = position < 0 ? unzGoToFirstFile(zip) : unzGoToNextFile(zip);
    if (result == UNZ_END_OF_LIST_OF_FILE) {
        position = count;
        return 0;
    }
    // A minizip error leaves the position where it was and is handed back unchanged; it is
    // negative, which advanceToBundleMember relies on.
    if (result != UNZ_OK)
        return result;
    ++position;
    return 1;
}

int readBundleMemberInfo(unzFile zip, BundleMemberInfo& out)
{
    out = BundleMemberInfo();
    const int result =
        unzGetCurrentFileInfo64(zip, &out.info, out.name, sizeof out.name, nullptr, 0, nullptr, 0);
    // A name that fills the whole buffer is not terminated by minizip, so the last byte is forced
    // to zero.
    out.name[kMaxBundleMemberName] = '\0';
    return result;
}

bool checkBundleMember(const BundleMemberInfo& member, size_t nameLimit, BundleMemberKind& kind,
                       BundleErrorText& error)
{
    // The stored length is compared before the name is classified, so a cut name never reaches
    // classifyBundleMember. For example, with a limit of 259, a 300-byte name is Unsafe outright.
    kind = member.info.size_filename > std::min(nameLimit, static_cast<size_t>(kMaxBundleMemberName))
               ? BundleMemberKind::Unsafe
               : classifyBundleMember(member.name, member.info.size_filename);
    if (kind == BundleMemberKind::Unsafe) {
        error.set("unsafe member path '%s'", member.name);
        return false;
    }
    // Skipped members are judged only by their name: flags, method and size do not matter for
    // them.
    if (kind == BundleMemberKind::Other)
        return true;
    if ((member.info.flag & kEncryptedFlag) != 0) {
        error.set("member '%s': encrypted", member.name);
        return false;
    }
    if (member.info.compression_method != kStoredMethod && member.info.compression_method != Z_DEFLATED) {
        error.set("member '%s': unsupported compression method %lu", member.name, member.info.compression_method);
        return false;
    }
    if (member.info.uncompressed_size > static_cast<ZPOS64_T>(kMaxBundleMemberBytes)) {
        error.set("member '%s': larger than 2GB", member.name);
        return false;
    }
    return true;
}

bool storedMemberFitsArchive(unzFile zip, const BundleMemberInfo& member, uint64_t archiveBytes)
{
    if (member.info.compression_method != kStoredMethod || archiveBytes == kUnknownArchiveBytes)
        return true;
    const ZPOS64_T dataStart = unzGetCurrentFileZStreamPos64(zip);
    // The subtraction comes only after dataStart <= archiveBytes, so it cannot wrap. For example,
    // with a 1000-byte archive, data at 900 and 200 declared bytes, the answer is false.
    return dataStart <= archiveBytes && member.info.uncompressed_size <= archiveBytes - dataStart;
}

int advanceToBundleMember(unzFile zip, int& position, int count, size_t nameLimit, BundleMemberInfo& member,
                          BundleMemberKind& kind, BundleErrorText& error)
{
    for (;;) {
        const int moved = moveToBundleMember(zip, position, count);
        if (moved == 0)
            return 0;
        if (moved < 0) {
            error.set("advance to next member failed (zip error %d)", moved);
            return -1;
        }
        const int read = readBundleMemberInfo(zip, member);
        if (read != UNZ_OK) {
            error.set("member info unreadable (zip error %d)", read);
            return -1;
        }
        if (!checkBundleMember(member, nameLimit, kind, error))
            return -1;
        // Members of kind Other are passed over without returning, so the loop ends only at a
        // handed-out member, the end or an error.
        if (kind != BundleMemberKind::Other)
            return 1;
    }
}

bool surveyBundleArchive(unzFile zip, int count, uint64_t& declaredBytes, BundleErrorText& error)
{
    declaredBytes = 0;
    int position = -1;
    BundleMemberInfo member;
    BundleMemberKind kind = BundleMemberKind::Other;
    int next = 0;
    // The loop stops at the first 0 or -1. A -1 leaves the refusal's text in error, and the sizes
    // summed so far stay in declaredBytes.
    while ((next = advanceToBundleMember(zip, position, count, kMaxBundleMemberName, member, kind, error)) == 1)
        declaredBytes += member.info.uncompressed_size;
    return next == 0;
}

int bundleMemberCount(unzFile zip)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        return 0;
    // A count above INT_MAX is clamped rather than cast, so it never turns negative.
    return global.number_entry > static_cast<ZPOS64_T>(INT_MAX) ? INT_MAX : static_cast<int>(global.number_entry);
}

bool openSurveyedBundleArchive(const char* archiveName, SurveyedBundleArchive& out, BundleErrorText& error)
{
    out = SurveyedBundleArchive();
    // A refusal still answers true, with zip left null and refused set, so that the caller's first
    // request for a member fails with this text.
    if (!checkBundleCentralRecords(archiveName, out.archiveBytes, error)) {
        out.refused = true;
        return true;
    }
    zlib_filefunc64_def functions = bundleArchiveFileFunctions();
    out.zip = unzOpen2_64(archiveName, &functions);
    if (out.zip == nullptr)
        return false;
    out.memberCount = bundleMemberCount(out.zip);
    // A refused survey keeps the archive open in out.zip; the caller's close releases it.
    out.refused = !surveyBundleArchive(out.zip, out.memberCount, out.declaredBytes, error);
    return true;
}
