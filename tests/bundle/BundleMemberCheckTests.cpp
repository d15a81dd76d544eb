#include "RawZip.h"

#include "clipmon/bundle/BundleArchiveFile.h"
#include "clipmon/bundle/BundleMemberCheck.h"
#include "fixtures/ScratchFolder.h"

#include "BundleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ZipCloser
{
    void operator()(void* zip) const { unzClose(zip); }
};

} // namespace

// The archive's size is unknown (0) when the survey could not open the file
// that minizip opened a moment later, say while another program held it
// locked: a stored member is then judged by its data alone.
TEST(BundleMemberCheck, AStoredMemberIsMeasuredAgainstTheArchiveOnlyWhenItsSizeIsKnown)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("archive.qbh");
    const std::string archive = rawZip({{"CLIP-a/MAIN", "stored", 0}});
    ASSERT_TRUE(writeLongFile(path, archive));
    const uint64_t dataEnd = rawZipDataOffset(archive, readRawZipDirectory(archive).entries[0]) + 6;
    const struct
    {
        const char* what;
        uint64_t archiveBytes;
        bool fits;
    } cases[] = {
        {"size unknown", 0, true},
        {"archive ending with the data", dataEnd, true},
        {"archive ending one byte before the data does", dataEnd - 1, false},
    };

    String name;
    ASSERT_TRUE(bundleArchiveName(path.c_str(), name));
    zlib_filefunc64_def functions = bundleArchiveFileFunctions();
    const std::unique_ptr<void, ZipCloser> zip(unzOpen2_64(name.getValue(), &functions));
    ASSERT_TRUE(zip);
    BundleMemberInfo member;
    ASSERT_EQ(readBundleMemberInfo(zip.get(), member), UNZ_OK);
    ASSERT_EQ(unzOpenCurrentFile(zip.get()), UNZ_OK);
    for (const auto& size : cases) {
        SCOPED_TRACE(size.what);
        EXPECT_EQ(storedMemberFitsArchive(zip.get(), member, size.archiveBytes), size.fits);
    }
    unzCloseCurrentFile(zip.get());
}
