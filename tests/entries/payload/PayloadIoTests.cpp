/*
 * Tests how clipboard entries turn their payloads into persist strings and back, and how whole
 * files are read and written with status codes. Text and file-list entries percent-encode their
 * persist strings, with '|' between file names. Persisted bitmap and generic entries instead write
 * a payload file into the history folder and persist its path. The helpers build bottom-up 32-bit
 * DIBs, capture persistString output against a sentinel, and mark settings as copied for one
 * scope. Some tests replace shared hooks, such as the storage root provider and the payload file
 * writer, before persisting.
 */
#include "base/WholeFile.h"
#include "entries/EntryTestSupport.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/classes/ShellValues.h"
#include "entries/content/PayloadLoadStatus.h"
#include "entries/payload/PayloadFileNames.h"
#include "entries/payload/PayloadFileRead.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a 40-byte header with a positive height and 32 bits per pixel, then the pixel words as
// they are, with no colour table; dibOf(2, 1, {7, 8}) gives 40 + 8 = 48 bytes.
std::string dibOf(int width, int height, const std::vector<uint32_t>& pixels)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::string dib(reinterpret_cast<const char*>(&header), sizeof(header));
    dib.append(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4);
    return dib;
}

std::string persisted(ClipboardEntry& entry)
{
    // The sentinel comes back when persistString leaves its output untouched, which is how tests
    // see that nothing was persisted.
    String out("(unchanged)");
    entry.persistString(out);
    return out.getValueSafe();
}

// Copies the names into std::string so EXPECT_EQ can compare whole lists.
std::vector<std::string> namesOf(const ClipboardFileListEntry& entry)
{
    std::vector<std::string> names;
    for (const String* name : entry.names)
        names.push_back(name->getValueSafe());
    return names;
}

// Settings were copied from an older location during this start.
class LegacySettingsCopied
{
public:
    // The flag stays set only while the object lives; the destructor clears it so later tests see
    // a normal start.
    LegacySettingsCopied() { shellValues().legacySettingsCopied = 1; }
    ~LegacySettingsCopied() { shellValues().legacySettingsCopied = 0; }
};

} // namespace

// Each ':', '\\', ' ', '|' and '%' is encoded, so a '|' that is left in the text can only be the
// separator between names.
TEST(PersistString, FileListRoundTrip)
{
    ClipboardFileListEntry entry;
    entry.addName("E:\\a b.txt");
    entry.addName("F:\\x|y");
    entry.addName("G:\\100%.txt");
    const std::string text = persisted(entry);
    EXPECT_EQ(text, "E%3A%5Ca%20b.txt|F%3A%5Cx%7Cy|G%3A%5C100%25.txt");

    ClipboardFileListEntry restored;
    restored.restoreFromPersistString(text.c_str());
    EXPECT_EQ(namesOf(restored), (std::vector<std::string>{"E:\\a b.txt", "F:\\x|y", "G:\\100%.txt"}));
    // The text value gives the name count and the part of each name after its last backslash.
    EXPECT_STREQ(restored.textValue().getValue(), "3 Files - a b.txt, x|y, 100%.txt");
    EXPECT_EQ(restored.viewFileNameCount(), 3);
}

// The parts are "", "a", "", "b%00c", "%2500" and "". Empty parts are dropped, a part that decodes
// to a NUL is dropped whole, and "%2500" decodes once, to the literal "%00".
TEST(PersistString, FileListSkipsEncodedNulsAndEmptyParts)
{
    ClipboardFileListEntry entry;
    entry.restoreFromPersistString("|a||b%00c|%2500|");
    EXPECT_EQ(namesOf(entry), (std::vector<std::string>{"a", "%00"}));
}

// 9000 names are offered and the first 8192 are kept in order, so index 8191 holds "n8191".
TEST(PersistString, FileListReadsAtMost8192Names)
{
    std::string text;
    for (int i = 0; i < 9000; ++i)
        text += (i ? "|n" : "n") + std::to_string(i);
    ClipboardFileListEntry entry;
    entry.restoreFromPersistString(text.c_str());
    ASSERT_EQ(entry.names.getNumItems(), 8192);
    EXPECT_STREQ(entry.names.enumItem(8191)->getValue(), "n8191");
}

// CR, LF and each byte of the two-byte sequence are encoded one byte at a time, as the expected
// string shows.
TEST(PersistString, TextRoundTripAndEncodedNul)
{
    ClipboardEntry entry("50% off | now\r\n\xC3\xA9");
    const std::string text = persisted(entry);
    EXPECT_EQ(text, "50%25%20off%20%7C%20now%0D%0A%C3%A9");
    ClipboardEntry restored;
    restored.restoreFromPersistString(text.c_str());
    EXPECT_STREQ(restored.textValue().getValue(), "50% off | now\r\n\xC3\xA9");

    // A persist string that decodes to a NUL leaves the earlier text in place, while "%2500" is
    // accepted as the three characters "%00".
    ClipboardEntry refused("before");
    refused.restoreFromPersistString("a%00b");
    EXPECT_STREQ(refused.textValue().getValue(), "before");
    refused.restoreFromPersistString("%2500");
    EXPECT_STREQ(refused.textValue().getValue(), "%00");
}

// Each block starts with 3 bytes, so the size check after each call shows that a failed read
// leaves it empty.
TEST(WholeFileRead, StatusTable)
{
    ScratchFolder folder;
    writeTestFile(folder.file("empty"), "");
    writeTestFile(folder.file("data"), "payload");
    writeTestFile(folder.file("locked"), "payload");
    // Opening with share mode 0 makes the readWholeFile open below fail with ReadAccessDenied
    // until CloseHandle.
    HANDLE locked = CreateFileA(folder.file("locked").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);

    struct Case
    {
        std::string path;
        uint32_t status;
        uint32_t bytesRead;
    };
    const Case cases[] = {
        {folder.file("data"), ReadOk, 7},
        {folder.file("empty"), ReadBadSize, 0},
        {folder.file("missing"), ReadNotFound, 0},
        {folder.file("no folder\\file"), ReadNotFound, 0},
        {folder.file("locked"), ReadAccessDenied, 0},
        {"", ReadNotFound, 0},
    };
    for (const Case& c : cases) {
        MemBlock block(3);
        const WholeFileRead read = readWholeFile(c.path.c_str(), block);
        EXPECT_EQ(read.status, c.status) << c.path;
        EXPECT_EQ(read.bytesRead, c.bytesRead) << c.path;
        EXPECT_EQ(block.getSize(), static_cast<int>(c.bytesRead)) << c.path;
    }
    CloseHandle(locked);

    // A limit refuses a larger file by its size; one at the limit is read.
    MemBlock bounded(3);
    // The 7-byte file is over a limit of 6 and is refused before any read, emptying the block; a
    // limit of 7 equals its size and the file is read.
    EXPECT_EQ(readWholeFileUpTo(folder.file("data").c_str(), 6, bounded).status, ReadBadSize);
    EXPECT_EQ(bounded.getSize(), 0);
    EXPECT_EQ(readWholeFileUpTo(folder.file("data").c_str(), 7, bounded).bytesRead, 7u);

    MemBlock block;
    int64_t size = -1;
    uint32_t loadStatus = LoadOtherError;
    // With true as the third argument a zero-size file is accepted and reports size 0; with false
    // it fails with LoadBadSize. A missing file gives LoadNoFile.
    EXPECT_TRUE(readPayloadFile(folder.file("empty").c_str(), block, true, &size, &loadStatus));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(readPayloadFile(folder.file("empty").c_str(), block, false, &size, &loadStatus));
    EXPECT_EQ(loadStatus, LoadBadSize);
    EXPECT_FALSE(readPayloadFile(folder.file("missing").c_str(), block, true, &size, &loadStatus));
    EXPECT_EQ(loadStatus, LoadNoFile);
}

TEST(WholeFileWrite, WritesCreatesAndRefuses)
{
    ScratchFolder folder;
    EXPECT_TRUE(writeWholeFile(folder.file("out").c_str(), "abc", 3, true));
    std::string bytes;
    ASSERT_TRUE(readTestFile(folder.file("out"), &bytes));
    EXPECT_EQ(bytes, "abc");
    // A null buffer with size 0 still truncates the existing file to empty.
    EXPECT_TRUE(writeWholeFile(folder.file("out").c_str(), nullptr, 0, true));
    ASSERT_TRUE(readTestFile(folder.file("out"), &bytes));
    EXPECT_EQ(bytes, "");
    // An empty path, a null buffer with a nonzero size, a negative size and a missing parent
    // folder each fail, and the two bad-argument calls on "x" create no file.
    EXPECT_FALSE(writeWholeFile("", "abc", 3, true));
    EXPECT_FALSE(writeWholeFile(folder.file("x").c_str(), nullptr, 3, true));
    EXPECT_FALSE(writeWholeFile(folder.file("x").c_str(), "abc", -1, true));
    EXPECT_FALSE(testFileExists(folder.file("x")));
    EXPECT_FALSE(writeWholeFile(folder.file("no folder\\x").c_str(), "abc", 3, true));
}

TEST(PayloadFiles, TextFromFiles)
{
    ScratchFolder folder;
    writeTestFile(folder.file("empty"), "");
    // These bytes are not accepted as text, which gives LoadMismatch.
    writeTestFile(folder.file("bad"), "\xC0\xAF");
    ClipboardEntry text("x");
    uint32_t status = LoadOtherError;
    EXPECT_TRUE(text.loadPayloadFromFile(folder.file("empty").c_str(), status));
    EXPECT_STREQ(text.textValue().getValueSafe(), "");
    EXPECT_FALSE(text.loadPayloadFromFile(folder.file("bad").c_str(), status));
    EXPECT_EQ(status, LoadMismatch);

    GenericClipboardEntry generic;
    generic.mainFormatName = "X";
    // A text entry turns an empty file into empty text, but a generic entry with a main format
    // refuses it as LoadBadSize.
    EXPECT_FALSE(generic.loadPayloadFromFile(folder.file("empty").c_str(), status));
    EXPECT_EQ(status, LoadBadSize);
}

TEST(PayloadFiles, MainPayloadHashIsCheckedWhileValid)
{
    ScratchFolder folder;
    // The copy has the same 70000-byte size but differs at index 5, so only the hash can tell the
    // two apart.
    const std::string payload(70000, 'a');
    std::string sameSizeOtherHash = payload;
    sameSizeOtherHash[5] = 'b';
    ClipboardEntry entry(payload.c_str());
    placeMainFile(entry, folder, "MAIN.0.0.CF_UNICODETEXT", sameSizeOtherHash);

    std::shared_ptr<ContentGeneration> generation;
    uint32_t status = LoadOtherError;
    // While hashValid is set, the file's hash must match the entry's; a mismatch gives no
    // generation and LoadMismatch.
    entry.loadMainPayload(generation, status);
    EXPECT_FALSE(generation);
    EXPECT_EQ(status, LoadMismatch);

    // With the hash no longer valid the file is taken as it is, and its 'b' at index 5 shows in
    // the loaded text.
    entry.hashValid = 0;
    entry.loadMainPayload(generation, status);
    ASSERT_TRUE(generation);
    EXPECT_EQ(asTextGeneration(generation.get())->text()->charAt(5), 'b');

    // A MAIN file of another entry type is not this entry's payload.
    DeleteFileA(folder.file("MAIN.0.0.CF_UNICODETEXT").c_str());
    writeTestFile(folder.file("MAIN.0.4.CF_UNICODETEXT"), payload);
    entry.loadMainPayload(generation, status);
    EXPECT_EQ(status, LoadNoFile);
    EXPECT_FALSE(entry.probePayload());
}

TEST(PayloadFiles, PersistedBitmapGivesATopDownDib)
{
    const std::vector<uint32_t> pixels = {0xFF0000FF, 0x8000FF00};
    ClipboardBitmapEntry plain(2, 1, pixels.data());
    // The block starts non-empty so the test sees that a failing payloadBytes empties it.
    MemBlock block(5);
    EXPECT_FALSE(plain.payloadBytes(block));
    EXPECT_EQ(block.getSize(), 0);

    PersistedClipboardBitmapEntry entry(2, 1, pixels.data());
    ASSERT_TRUE(entry.payloadBytes(block));
    // 48 bytes are the 40-byte header plus 2 pixels of 4 bytes; the height of -1 marks one
    // top-down row, and the pixels follow the header unchanged.
    ASSERT_EQ(block.getSize(), 48);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(block.getMemory());
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 2);
    EXPECT_EQ(header->biHeight, -1);
    EXPECT_EQ(header->biPlanes, 1);
    EXPECT_EQ(header->biBitCount, 32);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(std::memcmp(static_cast<const char*>(block.getMemory()) + 40, pixels.data(), 8), 0);
}

TEST(PayloadFiles, PersistedEntriesWriteTheirPayloadOnceIntoTheHistoryFolder)
{
    HistoryFolder history;
    const std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    PersistedClipboardBitmapEntry entry(3, 2, pixels.data());
    // For a persisted bitmap the persist string is the path of a new qbh- file in the history
    // folder.
    const std::string path = persisted(entry);
    ASSERT_NE(path, "(unchanged)");
    EXPECT_TRUE(isOwnPayloadFile(path.c_str()));
    EXPECT_EQ(path.rfind(history.path() + "\\qbh-", 0), 0u) << path;
    ASSERT_EQ(history.files().size(), 1u);
    // The path is remembered, so persisting again reuses the same file.
    EXPECT_EQ(persisted(entry), path) << "a second persist string writes no new file";
    EXPECT_EQ(history.files().size(), 1u);

    // Restoring from the path reads the file back, so width, height and pixel hash come from its
    // contents.
    PersistedClipboardBitmapEntry restored;
    restored.restoreFromPersistString(path.c_str());
    EXPECT_EQ(restored.width, 3);
    EXPECT_EQ(restored.height, 2);
    EXPECT_EQ(restored.pixelHash, entry.pixelHash);
    EXPECT_STREQ(restored.payloadPath.getValue(), path.c_str());

    // A generic payload file holds the raw bytes, and restoring sets winnerBytes to their count.
    const std::string bytes(100, 'g');
    PersistedGenericClipboardEntry generic("Custom", bytes.data(), 100);
    const std::string genericPath = persisted(generic);
    std::string written;
    ASSERT_TRUE(readTestFile(genericPath, &written));
    EXPECT_EQ(written, bytes);
    GenericClipboardEntry back;
    // formatName is set before the restore, as every generic restore in these tests does.
    back.formatName = "Custom";
    back.restoreFromPersistString(genericPath.c_str());
    EXPECT_EQ(back.winnerBytes, 100);
    EXPECT_STREQ(back.payloadPath.getValue(), genericPath.c_str());

    // No history folder: nothing is written and the output stays as it was.
    setStorageRootProvider(nullptr);
    PersistedGenericClipboardEntry nowhere("Custom", bytes.data(), 100);
    EXPECT_EQ(persisted(nowhere), "(unchanged)");
}

TEST(PayloadFiles, FailedPayloadWriteRecordsNoPath)
{
    HistoryFolder history;
    PayloadFileWriter previous = setPayloadFileWriter([](const char* path, const void* bytes, int64_t size) {
        // A disk that fills up half-way through the write.
        writeWholeFile(path, bytes, size / 2, false);
        return false;
    });
    const std::vector<uint32_t> pixels = {1, 2};
    PersistedClipboardBitmapEntry entry(2, 1, pixels.data());
    // The injected writer fails after writing half the bytes, so the entry persists nothing,
    // records no path and deletes the partial file.
    EXPECT_EQ(persisted(entry), "(unchanged)");
    EXPECT_TRUE(entry.payloadPath.isEmpty());
    EXPECT_TRUE(history.files().empty()) << "the half-written file is removed";
    setPayloadFileWriter(previous);

    // Once the writer is restored the next persist writes the file, so the failure was not
    // remembered.
    EXPECT_NE(persisted(entry), "(unchanged)");
    EXPECT_EQ(history.files().size(), 1u);
}

TEST(PayloadFiles, ClearDeletesOnlyOwnPayloadFilesOfTheHistoryFolder)
{
    HistoryFolder history;
    ScratchFolder elsewhere;
    const std::string userFile = elsewhere.file("holiday.bmp");
    const std::vector<uint32_t> pixels = {7, 8};
    writeTestFile(userFile, dibOf(2, 1, pixels));
    // A history file can name any path, and one named like ours but outside.
    const std::string lookalike = elsewhere.file("qbh-00000000-0000.tmp");
    writeTestFile(lookalike, dibOf(2, 1, pixels));
    const std::string foreignInHistory = history.file("notes.txt");
    writeTestFile(foreignInHistory, dibOf(2, 1, pixels));

    // Each path restores a valid bitmap, yet clear leaves the file, because only isOwnPayloadFile
    // paths are deleted.
    for (const std::string& path : {userFile, lookalike, foreignInHistory}) {
        PersistedClipboardBitmapEntry bitmap;
        bitmap.restoreFromPersistString(path.c_str());
        EXPECT_EQ(bitmap.width, 2) << path;
        bitmap.clear();
        EXPECT_TRUE(bitmap.payloadPath.isEmpty());
        EXPECT_TRUE(testFileExists(path)) << path;

        GenericClipboardEntry generic;
        generic.formatName = "Custom";
        generic.restoreFromPersistString(path.c_str());
        generic.clear();
        EXPECT_TRUE(testFileExists(path)) << path;
    }
    // The name matches the qbh- pattern, but the path leads through ".." out of the history
    // folder, so it is not an own file.
    const std::string traversal = history.path() + "\\..\\" + std::string(std::filesystem::path(elsewhere.path()).filename().string()) + "\\qbh-00000000-0000.tmp";
    EXPECT_FALSE(isOwnPayloadFile(traversal.c_str()));

    // Its own payload file goes with the entry.
    PersistedClipboardBitmapEntry own(2, 1, pixels.data());
    // A file this entry wrote itself passes isOwnPayloadFile and is deleted by clear.
    const std::string ownPath = persisted(own);
    ASSERT_TRUE(testFileExists(ownPath));
    own.clear();
    EXPECT_FALSE(testFileExists(ownPath));
}

TEST(PayloadFiles, ClearKeepsContentAndDropsFolderAndFacets)
{
    ScratchFolder folder;
    ClipboardEntry entry("kept");
    placeMainFile(entry, folder, "MAIN.0.0.CF_UNICODETEXT", "kept");
    writeTestFile(folder.file("META"), "m");
    std::vector<FacetRecord> records(1);
    records[0].name = "CF_UNICODETEXT";
    entry.facetState = buildFacetState(std::move(records), 0);
    entry.mainFormatName = "CF_UNICODETEXT";
    const std::shared_ptr<ContentGeneration> content = entry.currentContent;
    // clear drops the folder path, the main-file flag, the facets and the main format name, and
    // resets storageClass to -1. It keeps the same content generation and deletes the entry's
    // folder on disk.
    entry.clear();
    EXPECT_TRUE(entry.folderPath.isEmpty());
    EXPECT_EQ(entry.mainFileWritten, 0u);
    EXPECT_EQ(entry.storageClass, -1);
    EXPECT_EQ(entry.facetState, emptyFacetState());
    EXPECT_TRUE(entry.mainFormatName.isEmpty());
    EXPECT_EQ(entry.currentContent, content);
    EXPECT_FALSE(testFileExists(folder.path())) << "the entry folder is gone";

    // A memory-only entry, class 2, keeps its storage class through clear.
    ClipboardEntry memoryOnly("m");
    memoryOnly.storageClass = 2;
    memoryOnly.clear();
    EXPECT_EQ(memoryOnly.storageClass, 2);
}

TEST(PayloadFiles, MigrationMovesOnlyAPayloadThatWasRead)
{
    HistoryFolder history;
    const std::vector<uint32_t> pixels = {7, 8};
    // An own payload file of an earlier run, and one that cannot be read.
    const std::string readable = history.file("qbh-11111111-0001.tmp");
    writeTestFile(readable, dibOf(2, 1, pixels));
    const std::string unreadable = history.file("qbh-11111111-0002.tmp");
    writeTestFile(unreadable, "not a bitmap");

    // With legacy settings copied, restoring an own payload file of an earlier run moves it to a
    // new path.
    LegacySettingsCopied migrated;
    PersistedClipboardBitmapEntry broken;
    // This file does not parse as a bitmap, so it stays where it is and its path is kept as given.
    broken.restoreFromPersistString(unreadable.c_str());
    EXPECT_TRUE(testFileExists(unreadable)) << "a payload that was not read is not deleted";
    EXPECT_STREQ(broken.payloadPath.getValue(), unreadable.c_str());

    PersistedClipboardBitmapEntry moved;
    moved.restoreFromPersistString(readable.c_str());
    EXPECT_EQ(moved.width, 2);
    EXPECT_FALSE(testFileExists(readable));
    ASSERT_FALSE(moved.payloadPath.isEmpty());
    EXPECT_STRNE(moved.payloadPath.getValue(), readable.c_str());
    std::string bytes;
    ASSERT_TRUE(readTestFile(moved.payloadPath.getValue(), &bytes));
    // The moved file keeps the 48 bytes of a 2 by 1 DIB: the 40-byte header plus 8 bytes of
    // pixels.
    EXPECT_EQ(bytes.size(), 48u);
}

TEST(PayloadFiles, BitmapFromFileChecksTheDib)
{
    ScratchFolder folder;
    const std::vector<uint32_t> pixels = {1, 2, 3, 4};
    writeTestFile(folder.file("ok"), dibOf(2, 2, pixels));
    // Dropping the last byte leaves the rows one byte short of 2 by 2 by 4, which gives
    // LoadMismatch.
    std::string tooFewRows = dibOf(2, 2, pixels);
    tooFewRows.resize(tooFewRows.size() - 1);
    writeTestFile(folder.file("short"), tooFewRows);
    ClipboardBitmapEntry entry;
    uint32_t status = LoadOtherError;
    EXPECT_FALSE(entry.loadPayloadFromFile(folder.file("short").c_str(), status));
    EXPECT_EQ(status, LoadMismatch);
    EXPECT_TRUE(entry.loadPayloadFromFile(folder.file("ok").c_str(), status));
    EXPECT_EQ(entry.width, 2);
    EXPECT_STREQ(entry.payloadPath.getValue(), folder.file("ok").c_str());
}

TEST(PayloadFiles, GenericAndFileListPayloadBytes)
{
    GenericClipboardEntry generic("Custom", "\x01\x02\x00\x03", 4);
    MemBlock bytes;
    ASSERT_TRUE(generic.payloadBytes(bytes));
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.getMemory()), 4), std::string("\x01\x02\x00\x03", 4));

    ClipboardFileListEntry files;
    // A file list's payload bytes are its percent-encoded persist string: 17 bytes for two names.
    ASSERT_TRUE(files.setPayloadBytes("C%3A%5Ca|C%3A%5Cb", 17));
    ASSERT_TRUE(files.payloadBytes(bytes));
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.getMemory()), bytes.getSize()), "C%3A%5Ca|C%3A%5Cb");

    // formatName starts unset and setPayloadBytes fills it from mainFormatName, with winnerBytes
    // set to the 3 bytes given.
    GenericClipboardEntry named;
    named.mainFormatName = "Other";
    EXPECT_TRUE(named.setPayloadBytes("xyz", 3));
    EXPECT_STREQ(named.formatName.getValue(), "Other");
    EXPECT_EQ(named.winnerBytes, 3);
}
