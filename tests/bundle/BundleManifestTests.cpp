/*
 * Tests the bundle manifest. The builder writes it, parseBundleManifest reads it from bytes and
 * reports each folder to a callback, and readBundleManifestIni reads it from a file and gives an
 * error text. One table of cases runs through both readers. kInvalid stands for a refused
 * manifest, so both outcomes compare as folder lists.
 */
#include "clipmon/bundle/BundleManifest.h"
#include "clipmon/bundle/BundleManifestIni.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Folders = std::vector<std::string>;
// The name lacks the CLIP- prefix, so no accepted manifest can produce it.
const Folders kInvalid = {"<invalid>"};

Folders textReader(const std::string& manifest)
{
    Folders folders;
    // The lambda gets &folders back as its context and appends each folder name.
    const bool valid = parseBundleManifest(
        manifest.data(), manifest.size(),
        [](void* context, const char* folder) { static_cast<Folders*>(context)->push_back(folder); }, &folders);
    return valid ? folders : kInvalid;
}

Folders iniReader(const ScratchFolder& scratch, const std::string& manifest, std::string* error = nullptr)
{
    const std::string path = scratch.file("manifest.ini");
    // The same file is overwritten for each case.
    writeTestFile(path, manifest);
    std::vector<String> folders;
    String text;
    const bool valid = readBundleManifestIni(path.c_str(), folders, text);
    if (error != nullptr)
        *error = text.getValueSafe();
    if (!valid)
        return kInvalid;
    Folders names;
    for (const String& folder : folders)
        names.push_back(folder.getValueSafe());
    return names;
}

std::string written(const Folders& folders)
{
    BundleManifestBuilder builder;
    for (const std::string& folder : folders)
        builder.add(folder.c_str());
    const String text = builder.text();
    return text.getValueSafe();
}

// The entry count is passed as text, so negative or oversized counts can be built.
std::string header(const char* entries)
{
    return std::string("[quibo]\r\nbundleversion=1\r\nentries=") + entries + "\r\n";
}

// The text and INI expectations are kept apart because the readers differ on a missing section
// header.
struct ManifestCase
{
    const char* what;
    std::string manifest;
    Folders text;
    Folders ini;
};

std::vector<ManifestCase> manifestCases()
{
    const Folders three = {"CLIP-20240101-000000", "CLIP-20240101-000000-1", "CLIP-20240102-000000-m2"};
    // "CLIP-" plus 250 bytes is 255, the longest name accepted; the 251-byte version below makes
    // 256 and is refused.
    const std::string longest = "CLIP-" + std::string(250, 'a');
    const auto badName = [](const char* what, const char* name) {
        return ManifestCase{what, header("1") + "entry0_dir=" + name + "\r\n", kInvalid, kInvalid};
    };
    // A second line for the same index is ignored in favour of the first, and lines past the count
    // are ignored. A declared entry with no line invalidates the manifest.
    return {
        {"written with three entries", written(three), three, three},
        {"written with none", written({}), {}, {}},
        {"written with the longest name", written({longest}), {longest}, {longest}},
        {"two declared, one named", header("2") + "entry0_dir=CLIP-a\r\n", kInvalid, kInvalid},
        {"70000 declared", header("70000") + "entry0_dir=CLIP-a\r\n", kInvalid, kInvalid},
        {"two lines for one index", header("1") + "entry0_dir=CLIP-first\r\nentry0_dir=CLIP-second\r\n",
         {"CLIP-first"}, {"CLIP-first"}},
        {"lines out of order", header("2") + "entry1_dir=CLIP-b\r\nentry0_dir=CLIP-a\r\n", {"CLIP-a", "CLIP-b"},
         {"CLIP-a", "CLIP-b"}},
        {"lines beyond the count", header("1") + "entry0_dir=CLIP-a\r\nentry1_dir=CLIP-b\r\n", {"CLIP-a"},
         {"CLIP-a"}},
        {"bare line feeds and blank lines", "[quibo]\n\nbundleversion=1\n\n\nentries=1\nentry0_dir=CLIP-a\n",
         {"CLIP-a"}, {"CLIP-a"}},
        {"version 2", "[quibo]\r\nbundleversion=2\r\nentries=0\r\n", kInvalid, kInvalid},
        {"no version", "[quibo]\r\nentries=0\r\n", kInvalid, kInvalid},
        {"no count", "[quibo]\r\nbundleversion=1\r\n", kInvalid, kInvalid},
        {"negative count", header("-1"), kInvalid, kInvalid},
        {"empty folder", header("1") + "entry0_dir=\r\n", kInvalid, kInvalid},
        {"no section header", "bundleversion=1\r\nentries=1\r\nentry0_dir=CLIP-a\r\n", {"CLIP-a"}, kInvalid},
        {"lower-case prefix", header("1") + "entry0_dir=clip-a\r\n", {"clip-a"}, {"clip-a"}},
        badName("a name of 256 bytes", ("CLIP-" + std::string(251, 'a')).c_str()),
        badName("not a CLIP- folder", "Folder1"),
        badName("prefix without its dash", "CLIPa"),
        badName("parent folder", ".."),
        badName("climbing out", "..\\CLIP-a"),
        badName("a drive", "C:\\CLIP-a"),
        badName("a stream", "CLIP-a:s"),
        badName("a sub-folder with slash", "CLIP-a/b"),
        badName("a sub-folder with backslash", "CLIP-a\\b"),
        badName("a trailing dot", "CLIP-a."),
        badName("a wildcard", "CLIP-a*"),
        badName("a device", "CON"),
    };
}

} // namespace

TEST(BundleManifest, BothReadersOnOneTable)
{
    ScratchFolder scratch;
    for (const ManifestCase& row : manifestCases()) {
        EXPECT_EQ(textReader(row.manifest), row.text) << "text reader: " << row.what;
        EXPECT_EQ(iniReader(scratch, row.manifest), row.ini) << "INI reader: " << row.what;
    }
}

TEST(BundleManifest, WrittenTextIsExactlyTheBundleFormat)
{
    EXPECT_EQ(written({"CLIP-20240101-000000", "CLIP-x"}),
              "[quibo]\r\nbundleversion=1\r\nentries=2\r\nentry0_dir=CLIP-20240101-000000\r\nentry1_dir=CLIP-x\r\n");
    EXPECT_EQ(written({}), "[quibo]\r\nbundleversion=1\r\nentries=0\r\n");
}

TEST(BundleManifest, TheTextReaderTakesTheTextWithoutATerminator)
{
    const std::string manifest = header("1") + "entry0_dir=CLIP-abc";
    // Only the first bytes count: the folder ends where the length says.
    EXPECT_EQ(textReader(manifest.substr(0, manifest.size() - 1)), Folders{"CLIP-ab"});
    // The 21 bytes include the zero inside the folder name.
    const std::string withZero = header("1") + std::string("entry0_dir=CLIP-a\0b\r\n", 21);
    EXPECT_EQ(textReader(withZero), kInvalid) << "a zero byte would name another folder";
    // A null text is refused even when a length is given.
    EXPECT_FALSE(parseBundleManifest(nullptr, 3, nullptr, nullptr));
}

TEST(BundleManifest, TheIniReaderSaysWhatIsWrong)
{
    ScratchFolder scratch;
    std::string error;
    std::vector<String> folders;
    String text;
    EXPECT_FALSE(readBundleManifestIni(scratch.file("none.ini").c_str(), folders, text));
    // A missing file gets the same text as an unsupported version.
    EXPECT_STREQ(text.getValue(), "manifest missing or unsupported bundle version");
    // Entry indexes count from 0, so with two declared entries and only entry0 given, entry 1 is
    // reported.
    const struct
    {
        std::string manifest;
        const char* error;
    } cases[] = {
        {"[quibo]\r\nbundleversion=3\r\nentries=0\r\n", "manifest missing or unsupported bundle version"},
        {"[quibo]\r\nbundleversion=1\r\n", "manifest has no entry count"},
        {header("-4"), "manifest has no entry count"},
        {header("2") + "entry0_dir=CLIP-a\r\n", "manifest entry 1 has no directory"},
        {header("1") + "entry0_dir=Folder1\r\n", "manifest entry 0 names an invalid folder 'Folder1'"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(iniReader(scratch, row.manifest, &error), kInvalid);
        EXPECT_EQ(error, row.error);
    }
}
