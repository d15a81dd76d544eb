/*
 * Exercises the file layer's wrappers on real files: capped whole-file reads, paths past the
 * classic length limit, refused prefixed paths, text and stream I/O, copy and move flags,
 * temp-file naming, creating and removing directory trees (junctions included), renaming through
 * an open handle, and debug logging with the framework stopped. Most tests make their own
 * ScratchFolder, and one test checks that its destruction removes everything in it. Many checks
 * read the thread's last error right after a call, because the wrappers report failures that way
 * too. Success conventions differ between wrappers: 1/0, true/false, or 0/-1 for fileUnlink.
 */
#include "base/DebugOutput.h"
#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/LongPathName.h"
#include "base/ScopedHandles.h"
#include "base/TempFile.h"
#include "FileTestSupport.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/FrameworkEnvironment.h"
#include "fixtures/Junction.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <set>
#include <string>

TEST(FileReadAll, ReadsWholeFilesWithinTheLimitOnly)
{
    ScratchFolder scratch;
    const std::string empty = scratch.file("empty.bin");
    const std::string data = scratch.file("data.bin");
    ASSERT_TRUE(writeTestFile(empty, ""));
    ASSERT_TRUE(writeTestFile(data, std::string("ab\0cd", 5)));

    // The block starts at 16 bytes, so a later size of 0 shows that the read resized it and did
    // not keep the old allocation.
    MemBlock block(16);
    EXPECT_TRUE(fileReadAll(empty.c_str(), block, 0));
    EXPECT_EQ(block.getSize(), 0);

    // The limit is inclusive: a 5-byte file with a maximum of 5 reads completely, and the embedded
    // zero byte comes back unchanged.
    ASSERT_TRUE(fileReadAll(data.c_str(), block, 5));
    ASSERT_EQ(block.getSize(), 5);
    EXPECT_EQ(std::string(static_cast<const char*>(block.getMemory()), 5), std::string("ab\0cd", 5));

    // One byte over the maximum fails and leaves the block empty.
    EXPECT_FALSE(fileReadAll(data.c_str(), block, 4));
    EXPECT_EQ(block.getSize(), 0);

    // Refilling the block first means the empty size after the missing-file read shows that the
    // failure cleared it, not that it was already empty.
    ASSERT_TRUE(fileReadAll(data.c_str(), block, 5));
    EXPECT_FALSE(fileReadAll(scratch.file("missing").c_str(), block, 100));
    EXPECT_EQ(block.getSize(), 0);
    // The system's error code is expected to survive the wrapper, so callers can tell a missing
    // file from other failures.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(fileReadAll(nullptr, block, 100));
    EXPECT_FALSE(fileReadAll(data.c_str(), block, -1));

    // A writer without read sharing keeps the reader out.
    ScopedHandle writer(CreateFileW(toWide(data).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Share mode 0 on the writer is what causes the violation below; any read sharing would let
    // fileReadAll open the file.
    ASSERT_TRUE(writer.isValid());
    EXPECT_FALSE(fileReadAll(data.c_str(), block, 100));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

TEST(FileOperations, LongPathsWorkEndToEnd)
{
    ScratchFolder scratch;
    // Builds a folder path of at least 300 bytes out of "segment" levels, so every call below must
    // cope with a path past MAX_PATH.
    const std::string folder = longPathUnder(scratch.path(), 300, "deepest");
    const std::string file = folder + "\\f\xC3\xA9.txt";

    ASSERT_TRUE(createDirectoryTree(folder.c_str()));
    EXPECT_TRUE(isDirectory(folder.c_str()));
    // The system sees the folder through its prefixed form only.
    EXPECT_NE(GetFileAttributesW(prefixedWide(folder).c_str()), INVALID_FILE_ATTRIBUTES);

    ScopedHandle handle(fileCreate(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(handle.isValid());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(handle.get(), "long", 4, &written, nullptr));
    // The handle was opened with share mode 0, so it has to be closed before fileReadAll, or the
    // read would fail with a sharing violation.
    handle.reset();

    MemBlock block;
    ASSERT_TRUE(fileReadAll(file.c_str(), block, 100));
    EXPECT_EQ(std::string(static_cast<const char*>(block.getMemory()), 4), "long");
    EXPECT_TRUE(fileExists(file.c_str()));

    const std::string copy = longPathUnder(scratch.path(), 300, "other\\nested\\copy.txt");
    // Both the long path and the missing "other\nested" levels under it must be handled, and the
    // copy is checked through the prefixed form.
    EXPECT_EQ(fileCopyMakingFolders(file.c_str(), copy.c_str()), 1);
    EXPECT_NE(GetFileAttributesW(prefixedWide(copy).c_str()), INVALID_FILE_ATTRIBUTES);

    const std::string moved = folder + "\\moved.txt";
    EXPECT_EQ(fileMoveEx(file.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), 1);
    EXPECT_FALSE(fileExists(file.c_str()));
    EXPECT_EQ(fileDelete(moved.c_str()), 1);
    EXPECT_FALSE(fileExists(moved.c_str()));

    // longPathUnder puts every level under scratch\segment, including the copy's "other" branch,
    // so removing that one folder recursively clears the whole long tree.
    EXPECT_TRUE(removeDirectory((scratch.path() + "\\segment").c_str(), true));
    EXPECT_FALSE(fileExists(folder.c_str()));
}

TEST(FileOperations, RefusedPathsNeverReachTheSystem)
{
    const char* refused = "\\\\?\\C:\\Windows";
    // Clearing the error first shows that fileGetAttributes itself set ERROR_INVALID_NAME for the
    // "\\?\" form, rather than the code being left over from earlier.
    SetLastError(0);
    EXPECT_EQ(fileGetAttributes(refused), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(fileCreate(refused, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(fileAccess(refused, 0), -1);
    EXPECT_EQ(fileAccess("", 0), -1);
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(nullptr));
    // fileUnlink treats null and empty as having nothing to delete and returns 1; a refused path
    // is a real failure and returns -1.
    EXPECT_EQ(fileUnlink(nullptr), 1);
    EXPECT_EQ(fileUnlink(""), 1);
    EXPECT_EQ(fileUnlink(refused), -1);
    EXPECT_EQ(fileOpen(refused, "r"), nullptr);
    EXPECT_FALSE(isDirectory(refused));
    EXPECT_FALSE(removeDirectory("", true));
    EXPECT_FALSE(removeDirectory(nullptr, true));
}

TEST(FileOperations, WriteTextReportsAWriteTheDiskRefused)
{
    // Wine maps Z: to the root of the Unix file system, where /dev/full
    // opens and refuses every write, as a full disk does.
    if (!runningUnderWine())
        GTEST_SKIP() << "needs Wine's Z:\\dev\\full to refuse the write";
    // fileWriteText returns 0 when the write fails, and 1 when there is nothing to write.
    EXPECT_EQ(0, fileWriteText("Z:\\dev\\full", "a text the disk has no room for\n"));
    // Nothing to write refuses nothing.
    EXPECT_EQ(1, fileWriteText("Z:\\dev\\full", ""));
}

TEST(FileOperations, StreamsTextAndStatistics)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("\xE4\xB8\xAD.txt");
    // fileWriteText writes text mode: "a\nb" reaches the disk as the 4 bytes "a\r\nb".
    ASSERT_EQ(fileWriteText(path.c_str(), "a\nb"), 1);
    std::string bytes;
    ASSERT_TRUE(readTestFile(path, &bytes));
    EXPECT_EQ(bytes, "a\r\nb");

    FILE* stream = fileOpen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(fileSeek(stream, 1, SEEK_SET), 0);
    // Asking for the length must not move the stream: after fileLength reports 4, the position is
    // still 1, and the next byte read is the '\r'.
    EXPECT_EQ(fileLength(stream), 4);
    EXPECT_EQ(fileTell(stream), 1);
    char c = 0;
    EXPECT_EQ(fileRead(&c, 1, 1, stream), 1u);
    EXPECT_EQ(c, '\r');
    EXPECT_EQ(fileClose(stream), 0);

    // A mode that is not UTF-8 opens nothing.
    EXPECT_EQ(fileOpen(path.c_str(), "r\xFF"), nullptr);
    EXPECT_TRUE(fileExistsByOpen(path.c_str()));
    EXPECT_FALSE(fileExistsByOpen(scratch.file("missing").c_str()));

    FileStat stat;
    // For the 4-byte file the size splits into sizeLow 4 and sizeHigh 0; readOnly follows the file
    // attribute set below.
    ASSERT_EQ(getFileStat(path.c_str(), &stat), 1);
    EXPECT_EQ(stat.sizeLow, 4u);
    EXPECT_EQ(stat.sizeHigh, 0u);
    EXPECT_EQ(stat.readOnly, 0);
    EXPECT_GT(stat.modifiedTime, 1600000000);
    ASSERT_TRUE(SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(getFileStat(path.c_str(), &stat), 1);
    EXPECT_EQ(stat.readOnly, 1);
    EXPECT_EQ(getFileStat(scratch.file("missing").c_str(), &stat), 0);

    ScopedHandle handle(fileCreate(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(handle.isValid());
    String finalPath;
    ASSERT_TRUE(getFinalPathOfHandle(handle.get(), finalPath));
    // The final path must come back without the "\\?\" prefix and equal the scratch path ignoring
    // case, since CompareStringOrdinal is called with TRUE.
    EXPECT_EQ(std::string(finalPath.getValueSafe()).rfind("\\\\?\\", 0), std::string::npos);
    EXPECT_EQ(CompareStringOrdinal(toWide(finalPath.getValueSafe()).c_str(), -1, toWide(path).c_str(), -1, TRUE), CSTR_EQUAL)
        << finalPath.getValueSafe();
}

TEST(FileOperations, CopyAndMoveFollowTheirFlags)
{
    ScratchFolder scratch;
    const std::string a = scratch.file("a.txt");
    const std::string b = scratch.file("b.txt");
    ASSERT_TRUE(writeTestFile(a, "A"));
    ASSERT_TRUE(writeTestFile(b, "B"));

    // With the third argument true, an existing target blocks the copy with ERROR_FILE_EXISTS;
    // with false, the target is overwritten with "A".
    EXPECT_EQ(fileCopy(a.c_str(), b.c_str(), true), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(fileCopy(a.c_str(), b.c_str(), false), 1);
    std::string bytes;
    ASSERT_TRUE(readTestFile(b, &bytes));
    EXPECT_EQ(bytes, "A");

    // A plain move onto an existing file fails; only MOVEFILE_REPLACE_EXISTING lets a.txt replace
    // b.txt.
    EXPECT_EQ(fileMove(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(fileMoveEx(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING), 1);
    EXPECT_FALSE(fileExists(a.c_str()));
    EXPECT_EQ(fileCopyW(toWide(b).c_str(), toWide(a).c_str(), true), 1);
    EXPECT_EQ(fileDeleteW(toWide(a).c_str()), 1);
    // fileUnlink returns 0 on success, unlike fileDelete, whose 0 after it means failure, with
    // ERROR_FILE_NOT_FOUND because b.txt is already gone.
    EXPECT_EQ(fileUnlink(b.c_str()), 0);
    EXPECT_EQ(fileDelete(b.c_str()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(TempFile, NamesCarryThePrefixTheTickCountAndACounter)
{
    ScratchFolder scratch;
    char path[kTempPathBytes];
    ASSERT_EQ(fileCreateTemp(path, "abcdef", scratch.path().c_str()), 1);
    const std::string first = path;
    EXPECT_EQ(first.rfind(scratch.path() + "\\", 0), 0u);
    // From the prefix "abcdef" only "abc" is kept, followed by a dash, eight uppercase hex digits,
    // a dash, four more and ".tmp"; a null prefix gives "WT".
    EXPECT_TRUE(std::regex_match(first.substr(scratch.path().size() + 1), std::regex("abc-[0-9A-F]{8}-[0-9A-F]{4}\\.tmp")))
        << first;
    EXPECT_TRUE(testFileExists(first));

    ASSERT_EQ(fileCreateTemp(path, nullptr, scratch.path().c_str()), 1);
    EXPECT_TRUE(std::regex_match(std::string(path).substr(scratch.path().size() + 1),
                                 std::regex("WT-[0-9A-F]{8}-[0-9A-F]{4}\\.tmp")))
        << path;

    // A character outside the basic plane counts as one of the three.
    ASSERT_EQ(fileCreateTemp(path, "\xC3\xA4\xF0\x9D\x84\x9E" "bcd", scratch.path().c_str()), 1);
    // The first two characters take 2 + 4 = 6 bytes, so with "b" and "-" the first 8 bytes show
    // the cut is after three characters, not three bytes.
    EXPECT_EQ(std::string(path).substr(scratch.path().size() + 1, 8), "\xC3\xA4\xF0\x9D\x84\x9E" "b-");

    // Every call makes a new file, also within one tick.
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        // Twenty calls in a row almost surely fall within one tick, so distinct names show that
        // the counter, not the tick count alone, keeps the names apart.
        ASSERT_EQ(fileCreateTemp(path, "n", scratch.path().c_str()), 1);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 20u);

    // Without a folder the file goes to the system's temporary folder.
    ASSERT_EQ(fileCreateTemp(path, "qb", nullptr), 1);
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // GetTempPathW ends with a backslash, so the returned path must begin with the whole temp
    // folder, compared ignoring case.
    EXPECT_EQ(CompareStringOrdinal(toWide(path).substr(0, wcslen(temp)).c_str(), -1, temp, -1, TRUE), CSTR_EQUAL);
    // This file lies outside the scratch folder, so its fixture would not remove it.
    EXPECT_EQ(fileDelete(path), 1);

    SetLastError(0);
    EXPECT_EQ(fileCreateTemp(path, "x", scratch.file("missing").c_str()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A "\\?\" folder is refused with ERROR_INVALID_NAME, the same as for the other wrappers.
    EXPECT_EQ(fileCreateTemp(path, "x", "\\\\?\\C:\\"), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST(Directories, TreesAreCreatedLevelByLevel)
{
    ScratchFolder scratch;
    // Both separators are accepted: "a\\b/c" yields the nested folders a, b and c.
    const std::string tree = scratch.file("a\\b/c");
    EXPECT_TRUE(createDirectoryTree(tree.c_str()));
    EXPECT_TRUE(isDirectory(scratch.file("a\\b\\c").c_str()));
    // Existing levels are fine.
    EXPECT_TRUE(createDirectoryTree(tree.c_str()));
    EXPECT_TRUE(createDirectoryTree((tree + "\\").c_str()));

    ASSERT_TRUE(writeTestFile(scratch.file("file"), "x"));
    // A file in the middle of a path, or at its end, cannot become a directory, so both calls
    // fail.
    EXPECT_FALSE(createDirectoryTree(scratch.file("file\\sub").c_str()));
    EXPECT_FALSE(createDirectoryTree(scratch.file("file").c_str()));

    EXPECT_TRUE(ensureDirectoryW(toWide(scratch.file("made")).c_str()));
    EXPECT_TRUE(ensureDirectoryW(toWide(scratch.file("made")).c_str()));
    // ensureDirectoryW succeeds when the folder already exists, but fails with
    // ERROR_ALREADY_EXISTS when a file holds that name.
    EXPECT_FALSE(ensureDirectoryW(toWide(scratch.file("file")).c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    // Copying into missing folders creates them, but not through a file.
    ASSERT_TRUE(writeTestFile(scratch.file("src.txt"), "S"));
    EXPECT_EQ(fileCopyMakingFolders(scratch.file("src.txt").c_str(), scratch.file("x\\y\\dst.txt").c_str()), 1);
    EXPECT_TRUE(testFileExists(scratch.file("x\\y\\dst.txt")));
    EXPECT_EQ(fileCopyMakingFolders(scratch.file("src.txt").c_str(), scratch.file("file\\y\\dst.txt").c_str()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    EXPECT_EQ(createDirectory(scratch.file("single").c_str(), nullptr), 1);
    // createDirectory, unlike createDirectoryTree, returns 0 for a folder that already exists; the
    // wide overload is called with the same arguments.
    EXPECT_EQ(createDirectory(scratch.file("single").c_str(), nullptr), 0);
    EXPECT_EQ(createDirectory(toWide(scratch.file("wide")).c_str(), nullptr), 1);
    EXPECT_TRUE(isDirectory(scratch.file("wide").c_str()));
}

TEST(Directories, RemovalHandlesMissingPathsFilesAndReadOnlyFiles)
{
    ScratchFolder scratch;
    // A path that does not exist counts as removed.
    EXPECT_TRUE(removeDirectory(scratch.file("missing").c_str(), true));

    ASSERT_TRUE(writeTestFile(scratch.file("plain.txt"), "x"));
    SetLastError(0);
    // A file is not a directory: removal fails with ERROR_DIRECTORY and leaves the file in place.
    EXPECT_FALSE(removeDirectory(scratch.file("plain.txt").c_str(), true));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

    ASSERT_TRUE(createDirectoryTree(scratch.file("tree\\sub\\deeper").c_str()));
    ASSERT_TRUE(writeTestFile(scratch.file("tree\\top.txt"), "t"));
    ASSERT_TRUE(writeTestFile(scratch.file("tree\\sub\\locked.txt"), "r"));
    // Making one file read-only shows that recursive removal clears that attribute before it
    // deletes the file.
    ASSERT_TRUE(SetFileAttributesW(toWide(scratch.file("tree\\sub\\locked.txt")).c_str(), FILE_ATTRIBUTE_READONLY));

    // Without recursion only an empty folder goes.
    EXPECT_FALSE(removeDirectory(scratch.file("tree").c_str(), false));
    EXPECT_TRUE(isDirectory(scratch.file("tree").c_str()));
    EXPECT_TRUE(removeDirectory(scratch.file("tree\\sub\\deeper").c_str(), false));

    // Recursive removal also deletes the read-only locked.txt, whose folder was left in place by
    // the earlier non-recursive calls.
    EXPECT_TRUE(removeDirectory(scratch.file("tree").c_str(), true));
    EXPECT_FALSE(testFileExists(scratch.file("tree")));
}

TEST(Directories, JunctionInsideATreeIsUnlinkedNotFollowed)
{
    ScratchFolder scratch;
    ASSERT_TRUE(createDirectoryTree(scratch.file("target").c_str()));
    ASSERT_TRUE(writeTestFile(scratch.file("target\\keep.txt"), "k"));
    ASSERT_TRUE(createDirectoryTree(scratch.file("tree").c_str()));
    if (!makeJunction(scratch.file("tree\\link"), scratch.file("target")))
        GTEST_SKIP() << "this system cannot create a junction (error " << GetLastError() << ")";
    ASSERT_TRUE(testFileExists(scratch.file("tree\\link\\keep.txt")));
    // isDirectory reports false for the junction even though its target's file is reachable
    // through it, so removal treats the link as an entry to unlink.
    EXPECT_FALSE(isDirectory(scratch.file("tree\\link").c_str()));

    EXPECT_TRUE(removeDirectory(scratch.file("tree").c_str(), true));
    EXPECT_FALSE(testFileExists(scratch.file("tree")));
    // The target's file surviving shows that removal did not descend through the link.
    EXPECT_TRUE(testFileExists(scratch.file("target\\keep.txt")));
}

// The fixture every suite keeps its files in: a test that leaves a path
// beyond 260 units in it must not leave the folder behind, nor hang.
TEST(ScratchFolders, GoWithEverythingInThemAtAnyPathLength)
{
    // 200 stays below the 260 units the comment names, and the other three lengths go past it.
    for (const size_t length : {200u, 283u, 290u, 400u}) {
        std::string root;
        {
            ScratchFolder scratch;
            root = scratch.path();
            const std::string folder = longPathUnder(scratch.path(), length, "deepest");
            ASSERT_TRUE(createDirectoryTree(folder.c_str()));
            // A read-only file deep in the tree, held open while the fixture is in scope, is the
            // hardest case for the fixture's cleanup.
            ScopedHandle file(fileCreate((folder + "\\file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_READONLY, nullptr));
            ASSERT_TRUE(file.isValid());
        }
        // The inner block has ended here, so the ScratchFolder destructor has run and the root
        // must no longer exist.
        EXPECT_EQ(GetFileAttributesW(prefixedWide(root).c_str()), INVALID_FILE_ATTRIBUTES) << length;
    }
}

TEST(FileRenameByHandle, ReplacesAnExistingFileThroughTheOpenHandle)
{
    ScratchFolder scratch;
    const std::string working = scratch.file("working.tmp");
    const std::string target = scratch.file("target.txt");
    ASSERT_TRUE(writeTestFile(target, "old"));

    // DELETE access is what the rename through the handle needs; share mode 0 keeps anyone else
    // from opening the file while it is renamed.
    ScopedHandle handle(fileCreate(working.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
    ASSERT_TRUE(handle.isValid());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(handle.get(), "new", 3, &written, nullptr));

    // Without the replace flag, an existing target makes the rename fail with
    // ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(fileRenameByHandleW(handle.get(), toWide(target).c_str(), false));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    ASSERT_TRUE(fileRenameByHandleW(handle.get(), toWide(target).c_str(), true)) << GetLastError();
    handle.reset();
    std::string bytes;
    ASSERT_TRUE(readTestFile(target, &bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_FALSE(testFileExists(working));

    // The handle is already closed, yet the error is ERROR_INVALID_NAME: the prefixed name is
    // refused before the handle is used.
    EXPECT_FALSE(fileRenameByHandleW(handle.get(), L"\\\\?\\C:\\x", true));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST(FileOperations, DebugLogWithoutTheConverterRaisesOneAssertionAndSkipsTheFile)
{
    ScratchFolder scratch;
    const std::string base = scratch.file("log");
    // Declared before the captures, so the framework restarts only after they are destroyed; that
    // restart happens in the FrameworkStopped destructor.
    FrameworkStopped stopped;
    CapturedAssertions assertions;
    CapturedDebugOutput output;
    setDebugLogBase(base.c_str());
    writeDebugOutput("line");
    // Clearing the base keeps later tests from trying to log to a file in this scratch folder.
    setDebugLogBase(nullptr);
    EXPECT_EQ(assertions.count(), 1);
    EXPECT_TRUE(output.contains("line"));
    DirectoryScan scan(scratch.path().c_str(), "", true);
    // The scan of the scratch folder finds nothing: with the converter stopped, no log file was
    // created, though the text still reached debug output.
    EXPECT_EQ(scan.advance(), 0);
}
