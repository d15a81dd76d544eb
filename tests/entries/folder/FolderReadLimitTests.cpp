#include "entries/FolderTestSupport.h"

#include "api/service/FrameworkStart.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/EntryFactory.h"
#include "entries/folder/EntryFolder.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/PixelPattern.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <memory>

namespace {

// Each small file of the folder is made this large, far above its limit.
constexpr int64_t kOversizedBytes = 128LL * 1048576;

// Turns a file into a sparse one of the given size: it costs no disk, but a
// reader that takes it whole needs that much memory.
bool makeOversized(const std::string& path, int64_t size)
{
    HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return sized;
}

uint64_t peakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakWorkingSetSize;
}

} // namespace

// Loads the folder named by the argument as the history loader does, in a
// process of its own so that its peak memory is the load's, and prints by
// how many MiB the peak working set grew.
TEST_CHILD_ROUTINE(LoadFolderReportingPeakGrowth)
{
    const GUID guid = {0x2C0FFEE2, 0x3B4C, 0x5D6E, {0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5, 0x06}};
    if (startFrameworkApis(GetModuleHandleW(nullptr), guid, "folder_reads_child") != 1)
        return 2;
    const int type = findMainFileTypeQuiet(args[0].c_str());
    std::unique_ptr<ClipboardEntry> entry(createEntryOfType(static_cast<uint32_t>(type < 0 ? 0 : type)));
    const uint64_t before = peakWorkingSet();
    int invalid = 0;
    const bool loaded = entry->loadEntryFolder(args[0].c_str(), &invalid);
    const uint64_t grown = peakWorkingSet() - before;
    std::printf("%llu", static_cast<unsigned long long>(grown / 1048576));
    return loaded ? 0 : 3;
}

// META, PREFIX, SNIPPET and THUMB are read only when their size, taken from
// the file system, is within their limits: a damaged or crafted folder
// costs no memory for them at every start.
TEST(FolderReadLimits, OversizedSmallFilesAreNeverReadIntoMemory)
{
    const struct
    {
        const char* file;
        bool bitmap;
    } cases[] = {{"META", false}, {"PREFIX", false}, {"SNIPPET", false}, {"THUMB", true}};
    for (const auto& c : cases) {
        HistoryFolder history;
        std::unique_ptr<ClipboardEntry> entry;
        if (c.bitmap) {
            const std::vector<uint32_t> pixels = pixelPattern(200, 100, 5);
            entry = std::make_unique<PersistedClipboardBitmapEntry>(200, 100, pixels.data());
        } else {
            entry = std::make_unique<ClipboardEntry>(repeatedText(90000).c_str());
        }
        ASSERT_TRUE(listed(*entry).saveFolder()) << c.file;
        ASSERT_TRUE(makeOversized(inFolder(*entry, c.file), kOversizedBytes)) << c.file;

        const ChildRun run = runChildRoutine("LoadFolderReportingPeakGrowth", {folderOf(*entry)});
        ASSERT_TRUE(run.finished) << c.file;
        EXPECT_EQ(run.exitCode, 0u) << c.file << ": the folder loads without the file";
        EXPECT_LT(std::atoi(run.output.c_str()), 32) << c.file << ": MiB the load's peak memory grew";
    }
}
