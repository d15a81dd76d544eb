/*
 * Runs the bundle writer, reader and extractor end to end: members go in through writeBundle or as
 * hand-built rawZip archives, then are read back and extracted and compared byte for byte with
 * what went in. The tests also check the raw layout the writer leaves, parsed apart from minizip,
 * and that a read block never exceeds what a member declares. Other tests cover folder names
 * assigned at export, paths past 260 units or outside the code page, and the 2048-unit refusal.
 * The helpers in the anonymous namespace build deterministic payloads and manifests and turn
 * manifests back into folder lists, so results from two different parsers can be compared.
 */
#include "BundleTestSupport.h"
#include "LargestMemberBlock.h"
#include "RawZip.h"

#include "base/Directories.h"
#include "clipmon/bundle/BundleFolderNames.h"
#include "clipmon/bundle/BundleManifest.h"
#include "clipmon/bundle/BundleManifestIni.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/BundleMembers.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Deterministic, nearly incompressible bytes. Each byte is one step of a fixed-seed linear
// congruential sequence, so the same size always yields the same content and deflate can shrink it
// very little.
std::string pseudoRandomBytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 0x12345678;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps modulo 2^32 by design. The top 8 bits are kept because the low
        // bits of a power-of-two-modulus generator repeat with short periods.
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Manifest text listing the folders in the given order. It comes from the same builder the export
// uses, so the sample's last member is a real manifest.
std::string manifestFor(const std::vector<std::string>& folders)
{
    BundleManifestBuilder builder;
    for (const std::string& folder : folders)
        builder.add(folder.c_str());
    const String text = builder.text();
    return text.getValueSafe();
}

// Three folders with a text, a 0-byte facet and a large incompressible
// payload, and the manifest last.
BundleMembers sampleMembers()
{
    return {
        {"CLIP-20240102-030405/MAIN.0.0.CF_UNICODETEXT", "hello bundle"},
        {"CLIP-20240102-030405/FACET.1.Empty", ""},
        {"CLIP-20240102-030405-m1/MAIN.0.4.Binary", pseudoRandomBytes(300000)},
        {"manifest.ini", manifestFor({"CLIP-20240102-030405", "CLIP-20240102-030405-m1"})},
    };
}

// Names in order, so an ordering mismatch is reported as two readable lists rather than one failed
// equality.
std::vector<std::string> namesOf(const BundleMembers& members)
{
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.first);
    return names;
}

// Collects each folder the callback parser reports, in order. An invalid manifest becomes the
// single marker "<invalid>", so it can never match an expected list.
std::vector<std::string> manifestFolders(const std::string& text)
{
    std::vector<std::string> folders;
    // The capture-less lambda converts to a plain function pointer; the vector travels through the
    // context argument.
    const bool valid = parseBundleManifest(
        text.data(), text.size(),
        [](void* context, const char* folder) { static_cast<std::vector<std::string>*>(context)->push_back(folder); },
        &folders);
    return valid ? folders : std::vector<std::string>{"<invalid>"};
}

// Reads an extracted manifest through the INI reader, a second parser, so a test can show both
// agree. A failure comes back as its error text in angle brackets, as a one-element list.
std::vector<std::string> iniFolders(const std::string& manifestPath)
{
    std::vector<String> folders;
    String error;
    if (!readBundleManifestIni(manifestPath.c_str(), folders, error))
        return {std::string("<") + error.getValueSafe() + ">"};
    std::vector<std::string> names;
    for (const String& folder : folders)
        names.push_back(folder.getValueSafe());
    return names;
}

// A folder path beyond 260 units whose names are outside every ANSI code
// page, made with the framework's own folder creation.
std::string deepNonAnsiFolder(const ScratchFolder& scratch)
{
    std::string folder = scratch.path();
    // Each of the six levels adds one long component, and together they push the path's UTF-16
    // length past 260.
    for (int level = 0; level < 6; ++level)
        folder += "\\\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1-\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E-"
                  "\xF0\x9F\x93\x8B-abcdefghijklmnopqrstuvwxyz0123456789";
    // This guards the premise: if the components got shorter, the test would stop exercising long
    // paths.
    EXPECT_GT(toWide(folder).size(), 260u);
    EXPECT_TRUE(createDirectoryTree(folder.c_str()));
    return folder;
}

// An absolute path of exactly units characters in a folder that does not
// exist, in components the system accepts.
std::string pathOfUnits(size_t units)
{
    // Builds a path of exactly units characters. Components of 100 are added while at least 110
    // remain, then a 'b' filler and ".qbh" make up the rest. For 2047: the 23-character prefix
    // grows to 2023, the separator makes 2024, and 19 'b's plus ".qbh" give 2047. The 110 margin
    // keeps the last filler between 6 and 105 characters, so every component stays short enough
    // for the system to accept.
    std::string path = "C:\\quibo-no-such-folder";
    while (path.size() + 110 < units)
        path += "\\" + std::string(99, 'a');
    path += "\\";
    path += std::string(units - path.size() - 4, 'b') + ".qbh";
    return path;
}

} // namespace

// Writes the sample bundle, checks its raw layout, then reads it and extracts it. Finally it
// compares the manifest as parsed from memory with the one read from the extracted file.
TEST(BundleRoundTrip, WrittenMembersReadBackByteExactWithTheManifestLast)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("history.qbh");
    const BundleMembers members = sampleMembers();
    ASSERT_EQ(writeBundle(path, members), "");

    // The directory is parsed independently of minizip, so these layout claims do not rest on the
    // code under test.
    const RawZipDirectory directory = readRawZipDirectory(readLongFile(path));
    ASSERT_TRUE(directory.found);
    EXPECT_EQ(directory.globalComment, 0);
    ASSERT_EQ(directory.entries.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const RawZipEntry& entry = directory.entries[i];
        EXPECT_EQ(entry.name, members[i].first);
        // Method 8 is deflate: even the 0-byte member and the incompressible payload are deflated.
        // Flag bit 0 is zip's encryption bit.
        EXPECT_EQ(entry.method, 8) << entry.name << " is deflated";
        EXPECT_EQ(entry.flags & 1, 0) << entry.name;
        EXPECT_EQ(entry.localExtra, 0) << entry.name;
        EXPECT_EQ(entry.centralExtra, 0) << entry.name;
        EXPECT_EQ(entry.comment, 0) << entry.name;
        // The uncompressed size recorded must equal each member's length, including 0 for the
        // empty facet.
        EXPECT_EQ(entry.size, members[i].second.size()) << entry.name;
    }
    EXPECT_EQ(directory.entries.back().name, "manifest.ini");

    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->memberCount(), 4);
    uint64_t total = 0;
    for (const auto& member : members)
        total += member.second.size();
    // The declared size is the sum of the members' uncompressed sizes.
    EXPECT_EQ(reader->declaredSize(), total);
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_EQ(namesOf(read), namesOf(members));
    EXPECT_TRUE(read == members) << "every member byte-exact";

    const std::string destination = scratch.file("staging");
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    EXPECT_EQ(extractor->memberCount(), 4);
    EXPECT_EQ(extractor->declaredSize(), total);
    EXPECT_EQ(extractEveryMember(*extractor), "");
    EXPECT_EQ(extractor->extractedCount(), 4);
    for (const auto& [name, bytes] : members) {
        std::string file = destination + "\\" + name;
        // Member names use '/'; the extracted file is looked up with the system's separator.
        std::replace(file.begin(), file.end(), '/', '\\');
        EXPECT_TRUE(readLongFile(file) == bytes) << name;
    }
    // The callback parser and the INI reader must list the same folders.
    EXPECT_EQ(manifestFolders(members.back().second), iniFolders(destination + "\\manifest.ini"));
}

// A 0-byte member still comes back with one byte of memory, so getMemory is non-null while the
// reported size is 0. nextMember returns 1 for a member and 0 after the last one.
TEST(BundleRoundTrip, AMemberOfNoBytesReadsAsAnEmptyBlock)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("empty-member.qbh");
    ASSERT_EQ(writeBundle(path, {{"CLIP-20240102-030405/FACET.1.Empty", ""}}), "");
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    // 600 bytes, the same name buffer readEveryMember uses by default.
    char name[600];
    ASSERT_EQ(reader->nextMember(name, sizeof name), 1);
    MemBlock bytes;
    int size = -1;
    ASSERT_TRUE(reader->readCurrentMember(bytes, size)) << reader->errorText();
    EXPECT_EQ(size, 0);
    EXPECT_NE(bytes.getMemory(), nullptr);
    EXPECT_EQ(bytes.getSize(), 1);
    EXPECT_EQ(reader->nextMember(name, sizeof name), 0);
}

TEST(BundleRoundTrip, MembersOfManyMegabytesReadBackByteExactInABlockOfTheirSize)
{
    // Larger than the first block of a member read, by sizes no doubling of
    // it meets: deflated (incompressible and compressible) and stored.
    const std::vector<RawZipMember> members = {
        {"CLIP-20240102-030405/MAIN.0.4.Binary", pseudoRandomBytes((5 << 20) + 3), 8},
        {"CLIP-20240102-030406/MAIN.0.0.CF_UNICODETEXT", std::string((7 << 20) + 5, 'q'), 8},
        {"CLIP-20240102-030407/MAIN.0.4.Binary", pseudoRandomBytes((3 << 20) + 1), 0},
    };
    // The sizes sit a few bytes past whole MiB values, so no doubling of a first read block lands
    // on them exactly. The third member is stored (method 0), the others deflated.
    ScratchFolder scratch;
    const std::string path = scratch.file("large.qbh");
    ASSERT_TRUE(writeLongFile(path, rawZip(members)));

    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    char name[600];
    for (const RawZipMember& member : members) {
        SCOPED_TRACE(member.name);
        ASSERT_EQ(reader->nextMember(name, sizeof name), 1) << reader->errorText();
        EXPECT_EQ(std::string(name), member.name);
        // Constructed per member, so what it records covers only this member's read.
        LargestMemberBlock largest;
        MemBlock block;
        int size = -1;
        ASSERT_TRUE(reader->readCurrentMember(block, size)) << reader->errorText();
        // The reported size, the block size and the largest block recorded must all equal the
        // content length, leaving no slack.
        ASSERT_EQ(size, static_cast<int>(member.content.size()));
        EXPECT_EQ(block.getSize(), size);
        EXPECT_EQ(largest.bytes(), size) << "never more than the member declares";
        EXPECT_TRUE(std::string(static_cast<const char*>(block.getMemory()), size) == member.content);
    }
    EXPECT_EQ(reader->nextMember(name, sizeof name), 0);
}

// Three entry types are exported into a bundle and imported back, once from the members in memory
// and once from the extracted folders.
TEST(BundleRoundTrip, EntriesComeBackFromTheMembersAndTheExtractedFolders)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("entries.qbh");
    ClipboardEntry text("Text that travels in a bundle \xE2\x9C\x93");
    std::vector<uint32_t> pixels(64 * 32, 0xFF336699u);
    PersistedClipboardBitmapEntry bitmap(64, 32, pixels.data());
    GenericClipboardEntry generic("Private Format", "\x00\x01\x02\x03", 4);
    ClipboardEntry* entries[] = {&text, &bitmap, &generic};

    // Only date and hour are set, so the made names carry zero minutes and seconds in their stamp.
    SYSTEMTIME exportTime{};
    exportTime.wYear = 2024;
    exportTime.wMonth = 5;
    exportTime.wDay = 6;
    exportTime.wHour = 7;
    BundleFolderNames names(exportTime);
    BundleManifestBuilder manifest;
    std::unique_ptr<BundleZipWriter> writer = BundleZipWriter::create(path.c_str());
    ASSERT_TRUE(writer);
    // The first entry keeps its own folder. The second has none, so it gets a made name with
    // suffix -m1. The third's folder differs from the first only in case, so it gets -m2.
    const char* ownFolders[] = {"CLIP-20240101-101010", nullptr, "clip-20240101-101010"};
    for (int i = 0; i < 3; ++i) {
        const String folder = names.folderFor(ownFolders[i], i);
        // The entry writes its members through writeMemberFor with the writer as context, and
        // returns 1 on success.
        ASSERT_EQ(entries[i]->exportToBundle(folder.getValue(), 0, &BundleZipWriter::writeMemberFor, writer.get()), 1)
            << i << ": " << writer->errorText();
        manifest.add(folder.getValue());
    }
    const String manifestText = manifest.text();
    // The manifest goes last, after every entry's members, as the reader expects.
    ASSERT_TRUE(writer->writeMember("manifest.ini", manifestText.getValue(), manifestText.len()));
    String error;
    // finalize takes ownership of the writer, so it is moved in.
    ASSERT_TRUE(BundleZipWriter::finalize(std::move(writer), error)) << error.getValueSafe();

    const std::vector<std::string> expectedFolders = {"CLIP-20240101-101010", "CLIP-20240506-070000-m1",
                                                      "CLIP-20240506-070000-m2"};
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    BundleMembers read;
    ASSERT_EQ(readEveryMember(*reader, &read), "");
    ASSERT_EQ(read.back().first, "manifest.ini");
    EXPECT_EQ(manifestFolders(read.back().second), expectedFolders);

    // Groups members by the part of the name before the first '/', keeping names relative to the
    // folder, the form loadFromBundleMembers takes. The manifest has no '/' and is skipped.
    std::map<std::string, std::vector<BundleMember>> groups;
    for (const auto& [name, bytes] : read) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos)
            continue;
        BundleMember member;
        member.name = name.substr(slash + 1).c_str();
        member.bytes = MemBlock(static_cast<int>(bytes.size()), bytes.data());
        member.size = static_cast<int64_t>(bytes.size());
        groups[name.substr(0, slash)].push_back(std::move(member));
    }
    ClipboardEntry importedText;
    PersistedClipboardBitmapEntry importedBitmap;
    GenericClipboardEntry importedGeneric;
    ASSERT_TRUE(importedText.loadFromBundleMembers(groups[expectedFolders[0]]));
    ASSERT_TRUE(importedBitmap.loadFromBundleMembers(groups[expectedFolders[1]]));
    ASSERT_TRUE(importedGeneric.loadFromBundleMembers(groups[expectedFolders[2]]));
    // Each imported entry must match its source's winnerHash.
    EXPECT_EQ(importedText.winnerHash, text.winnerHash);
    EXPECT_EQ(importedBitmap.winnerHash, bitmap.winnerHash);
    EXPECT_EQ(importedGeneric.winnerHash, generic.winnerHash);

    const std::string destination = scratch.file("Import-tmp");
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    ASSERT_EQ(extractEveryMember(*extractor), "");
    EXPECT_EQ(iniFolders(destination + "\\manifest.ini"), expectedFolders);
    ClipboardEntry fromFolder;
    // The first entry's extracted folder must also load through loadFromFolder.
    ASSERT_TRUE(fromFolder.loadFromFolder((destination + "\\" + expectedFolders[0]).c_str()));
    EXPECT_EQ(fromFolder.winnerHash, text.winnerHash);
}

// The full path is far beyond 260 units and no ANSI code page can spell it, so writing, reading
// and extracting must all go through the wide long-form path.
TEST(BundleRoundTrip, AllThreeWorkAtALongPathOutsideTheCodePage)
{
    ScratchFolder scratch;
    const std::string folder = deepNonAnsiFolder(scratch);
    const std::string path = folder + "\\\xD0\x98\xD1\x81\xD1\x82\xD0\xBE\xD1\x80\xD0\xB8\xD1\x8F.qbh";
    const BundleMembers members = sampleMembers();
    ASSERT_EQ(writeBundle(path, members), "");
    // The check uses the exact UTF-16 name, so a file written under a code-page approximation of
    // the name would not be found.
    EXPECT_TRUE(longPathExists(path)) << "written under its own name, not a code-page copy of it";

    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_TRUE(read == members);
    // The reader's hold on the archive is released before the extractor opens the same file.
    reader.reset();

    const std::string destination = folder + "\\\xE5\xB1\x95\xE9\x96\x8B";
    std::unique_ptr<BundleZipExtractor> extractor = BundleZipExtractor::open(path.c_str(), destination.c_str());
    ASSERT_TRUE(extractor);
    EXPECT_EQ(extractEveryMember(*extractor), "");
    EXPECT_EQ(readLongFile(destination + "\\CLIP-20240102-030405\\MAIN.0.0.CF_UNICODETEXT"), "hello bundle");
    EXPECT_TRUE(readLongFile(destination + "\\CLIP-20240102-030405-m1\\MAIN.0.4.Binary") == members[2].second);
}

TEST(BundleRoundTrip, PathsOf2048UnitsAreRefusedBeforeTheSystemSeesThem)
{
    ScratchFolder scratch;
    // One unit below the limit reaches the system, which finds no such
    // folder; at the limit and beyond, the layer refuses the path itself.
    const std::string below = pathOfUnits(2047);
    const std::string at = pathOfUnits(2048);
    // At 2047 units the call reaches the system, which reports ERROR_PATH_NOT_FOUND because the
    // folder does not exist.
    EXPECT_FALSE(BundleZipWriter::create(below.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    const std::string good = scratch.file("good.qbh");
    // A valid archive, so that the extractor's refusal below can come only from its destination
    // path.
    ASSERT_EQ(writeBundle(good, sampleMembers()), "");
    // At exactly 2048 units and one beyond, every entry point fails with
    // ERROR_FILENAME_EXCED_RANGE.
    for (const std::string& path : {at, at + "x"}) {
        EXPECT_FALSE(BundleZipWriter::create(path.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
        EXPECT_FALSE(BundleZipReader::open(path.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
        EXPECT_FALSE(BundleZipExtractor::open(good.c_str(), path.c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    }
}

TEST(BundleRoundTrip, FolderNamesStayUniqueWithinABundle)
{
    SYSTEMTIME exportTime{};
    exportTime.wYear = 2023;
    exportTime.wMonth = 12;
    exportTime.wDay = 31;
    exportTime.wHour = 23;
    exportTime.wMinute = 59;
    exportTime.wSecond = 58;
    // Made names are the export-time stamp plus -m and the entry's index. A folder already used,
    // compared regardless of case, also gets a made name. If the made name is taken, -1 is
    // appended: index 6 claims -m7 for itself, so the second entry with index 7 gets -m7-1.
    BundleFolderNames names(exportTime);
    // Entries in export order: their own folder name, their index in the
    // exported list and the folder they get.
    const struct
    {
        const char* own;
        int index;
        const char* expected;
    } cases[] = {
        {"CLIP-20231231-120000", 0, "CLIP-20231231-120000"},
        {"clip-20231231-120000", 1, "CLIP-20231231-235958-m1"},     // the same folder in another case
        {nullptr, 2, "CLIP-20231231-235958-m2"},                    // no folder of its own
        {"", 3, "CLIP-20231231-235958-m3"},
        {"History", 4, "CLIP-20231231-235958-m4"},                  // a manifest lists only "CLIP-" names
        {"CLIP-\xC3\xA9t\xC3\xA9", 5, "CLIP-20231231-235958-m5"}, // the two readers would read it apart
        {"CLIP-20231231-235958-m7", 6, "CLIP-20231231-235958-m7"},  // takes a name made later
        {"CLIP-x", 7, "CLIP-x"},
        {nullptr, 7, "CLIP-20231231-235958-m7-1"},
    };
    // One names object serves every case, so earlier assignments decide later ones and the order
    // of cases matters.
    for (const auto& entry : cases)
        EXPECT_STREQ(names.folderFor(entry.own, entry.index).getValue(), entry.expected) << entry.index;
}

TEST(BundleRoundTrip, ACentralDirectoryLargerThanTheReadBufferReadsBackInOrder)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("many.qbh");
    BundleMembers members;
    // 2000 central records outgrow the reader's directory buffer, and each distinct name shows
    // whether order survives the refill.
    for (int i = 0; i < 2000; ++i)
        members.emplace_back("CLIP-20240102-030405-m" + std::to_string(i) + "/MAIN.0.0.CF_UNICODETEXT",
                             "entry " + std::to_string(i));
    ASSERT_EQ(writeBundle(path, members), "");
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->memberCount(), 2000);
    BundleMembers read;
    EXPECT_EQ(readEveryMember(*reader, &read), "");
    EXPECT_TRUE(read == members);
}

TEST(BundleRoundTrip, AnArchiveOf65535MembersEndsAtItsLastMember)
{
    // The end record's count 0xFFFF is also zip64's "see elsewhere", and
    // minizip then reads past the last member instead of stopping.
    ScratchFolder scratch;
    const std::string path = scratch.file("full.qbh");
    std::vector<RawZipMember> members;
    // Stored empty members keep the archive small while filling the 16-bit count exactly.
    for (int i = 0; i < 65535; ++i)
        members.emplace_back("CLIP-1/" + std::to_string(i), "", 0);
    ASSERT_TRUE(writeLongFile(path, rawZip(members)));
    std::unique_ptr<BundleZipReader> reader = BundleZipReader::open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->memberCount(), 65535);
    char name[600];
    int count = 0;
    int next = 0;
    // Counts members until nextMember stops returning 1. The loop must end with 0 and not with an
    // error after reading past the last record.
    while ((next = reader->nextMember(name, sizeof name)) == 1)
        ++count;
    EXPECT_EQ(next, 0) << reader->errorText();
    EXPECT_EQ(count, 65535);
}
