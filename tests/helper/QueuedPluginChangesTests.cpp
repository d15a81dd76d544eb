/*
 * Tests the install helper's applying of queued plug-in changes: each test builds the helper's
 * plug-in folder and a staging folder, runs the helper once with --apply-plugins and the staging
 * path, and then checks its exit code, the message boxes it showed and the files left in both
 * folders. Removals come from the removal list, installs from the install list. An install takes
 * N.incoming with its N.incoming.sig sidecar. A line that fails stays in its list, which is then
 * rewritten with LF line ends. The table-driven test uses SignedFiles to write and read folders
 * with the signed test plug-in, its sidecar and a tampered copy replaced by placeholder words, so
 * whole folders compare as maps. Most tests skip unless elevated, and the link tests skip where no
 * link can be made.
 */
#include "HelperProcess.h"

#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lists plug-in names to delete from the helper's plug-in folder, one per line, in the staging
// folder.
constexpr char kRemovalList[] = "pending_plugin_removal.txt";
// Lists names to install; for a name N the staged files are N.incoming and N.incoming.sig, as
// stageSignedPlugin writes them.
constexpr char kInstallList[] = "pending_plugin_install.txt";

std::string signedPluginPath()
{
    // The sidecar of this plug-in is the same path with ".sig" added.
    return testProgramFolder() + "\\testplugins\\signed_plugin.koc";
}

// Drops the sig2 line of a sidecar.
std::string withoutSig2(const std::string& sidecar)
{
    std::string kept;
    size_t at = 0;
    // Each slice keeps its own newline, so kept lines are copied byte for byte; e.g.
    // "a=1\nsig2=x\nb" becomes "a=1\nb".
    while (at < sidecar.size()) {
        size_t end = sidecar.find('\n', at);
        // A last line without a newline runs to the end of the text.
        end = end == std::string::npos ? sidecar.size() : end + 1;
        const std::string line = sidecar.substr(at, end - at);
        // rfind at position 0 is a prefix test: only lines starting with "sig2=" are dropped.
        if (line.rfind("sig2=", 0) != 0)
            kept += line;
        at = end;
    }
    return kept;
}

// The helper beside its plug-in folder and a staging folder of the user's,
// as the program leaves it (lists with CR LF).
class QueuedPluginChanges : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping comes before the assertion, so an unelevated run skips instead of failing on
        // the helper.
        SKIP_UNLESS_ELEVATED();
        ASSERT_TRUE(helper.ready());
    }

    std::string staged(const std::string& name) const { return staging.file(name); }
    bool stage(const std::string& name, const std::string& bytes) const { return writeTestFile(staged(name), bytes); }
    // The signed test plug-in staged under name, with its sidecar as given.
    bool stageSignedPlugin(const std::string& name, bool keepSig2 = true) const
    {
        std::string payload;
        std::string sidecar;
        // Both files are read before either is staged, so a failed read stages nothing.
        if (!readTestFile(signedPluginPath(), &payload) || !readTestFile(signedPluginPath() + ".sig", &sidecar))
            return false;
        return stage(name + ".incoming", payload) &&
               stage(name + ".incoming.sig", keepSig2 ? sidecar : withoutSig2(sidecar));
    }
    HelperProcessRun apply(const std::string& folder) const
    {
        // The folder is quoted so a path with spaces, such as the "not there" folder, reaches the
        // helper as one argument.
        return runHelperProcess(helper.helper(), L"--apply-plugins \"" + toWide(folder) + L"\"");
    }
    HelperProcessRun apply() const { return apply(staging.path()); }

    HelperFolder helper;
    ScratchFolder staging;
};

// An empty staging folder: exit 0, and neither a box nor any other window.
TEST_F(QueuedPluginChanges, NoListsIsDoneWithoutABox)
{
    const HelperProcessRun run = apply();

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(run.otherWindows.empty());
}

TEST_F(QueuedPluginChanges, AMissingStagingFolderHoldsNoLists)
{
    // A staging path that does not exist counts as a folder with no lists, not as an error.
    const HelperProcessRun run = apply(staging.file("not there"));

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
}

TEST_F(QueuedPluginChanges, RemovesQueuedPluginsAndDropsLinesThatAreNoPluginName)
{
    ASSERT_TRUE(writeTestFile(helper.plugin("Foo.koc"), "old plug-in"));
    ASSERT_TRUE(writeTestFile(helper.folder() + "\\name.koc", "beside the helper"));
    // Only Foo.koc names a plug-in: "..\name.koc" would reach the file beside the helper and
    // "bad/name.koc" holds a slash; both are dropped, not kept queued, as the deleted list shows.
    ASSERT_TRUE(stage(kRemovalList, "Foo.koc\r\n..\\name.koc\r\nbad/name.koc\r\n"));

    const HelperProcessRun run = apply();

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_FALSE(testFileExists(helper.plugin("Foo.koc")));
    EXPECT_TRUE(testFileExists(helper.folder() + "\\name.koc"));
    EXPECT_FALSE(testFileExists(staged(kRemovalList)));
}

TEST_F(QueuedPluginChanges, APluginHeldOpenIsInUseAndStaysQueued)
{
    ASSERT_TRUE(writeTestFile(helper.plugin("Foo.koc"), "running plug-in"));
    ASSERT_TRUE(stage(kRemovalList, "Foo.koc\r\n"));
    // The file stays open for the whole run, as held lives to the end of the test.
    HeldFile held(helper.plugin("Foo.koc"));
    ASSERT_TRUE(held.isHeld());

    const HelperProcessRun run = apply();

    // Exit 3 goes with a plug-in that could not be removed because it was in use.
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_TRUE(testFileExists(helper.plugin("Foo.koc")));
    // The rewritten list keeps only the failed line, now ending in LF alone though it was staged
    // with CR LF.
    EXPECT_EQ(fileBytes(staged(kRemovalList)), "Foo.koc\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    const std::string& text = run.boxes[0];
    // The box opens with the name and full path, then a blank line; the Windows error and the note
    // that the change is still queued follow.
    EXPECT_EQ(text.rfind("Could not remove plugin \"Foo.koc\" at \"" + helper.plugin("Foo.koc") + "\".\r\n\r\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find(windowsErrorLine(ERROR_SHARING_VIOLATION)), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\nThe change is still queued."), std::string::npos) << text;
}

TEST_F(QueuedPluginChanges, InstallsABuildSignedPluginAndDeletesItsStagedPair)
{
    ASSERT_TRUE(stageSignedPlugin("Good.koc"));
    ASSERT_TRUE(stage(kInstallList, "Good.koc\r\n"));
    std::string expected;
    ASSERT_TRUE(readTestFile(signedPluginPath(), &expected));

    const HelperProcessRun run = apply();

    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty());
    // The installed file is byte for byte the staged payload, and the pair and the list are all
    // deleted.
    EXPECT_EQ(fileBytes(helper.plugin("Good.koc")), expected);
    EXPECT_FALSE(testFileExists(staged("Good.koc.incoming")));
    EXPECT_FALSE(testFileExists(staged("Good.koc.incoming.sig")));
    EXPECT_FALSE(testFileExists(staged(kInstallList)));
    // What was installed is the real library.
    HMODULE library = LoadLibraryW(toWide(helper.plugin("Good.koc")).c_str());
    ASSERT_NE(library, nullptr);
    using GetVersion = int (*)();
    // GetProcAddress's result goes through void* to reach the function pointer type.
    const auto version = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(library, "KOC_getVersion")));
    ASSERT_NE(version, nullptr);
    // 8 is the version the signed test plug-in reports.
    EXPECT_EQ(version(), 8);
    FreeLibrary(library);
}

TEST_F(QueuedPluginChanges, ASidecarWithoutSig2IsNotVerifiedAndStaysQueued)
{
    ASSERT_TRUE(stageSignedPlugin("Unsigned.koc", false));
    ASSERT_TRUE(stage(kInstallList, "Unsigned.koc\r\n"));

    const HelperProcessRun run = apply();

    // Without sig2 the payload is not verified: exit 2 with ERROR_INVALID_DATA, the payload left
    // staged and the line kept.
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_FALSE(testFileExists(helper.plugin("Unsigned.koc")));
    EXPECT_TRUE(testFileExists(staged("Unsigned.koc.incoming")));
    EXPECT_EQ(fileBytes(staged(kInstallList)), "Unsigned.koc\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].rfind("Could not install plugin \"Unsigned.koc\" from \"", 0), 0u) << run.boxes[0];
    EXPECT_NE(run.boxes[0].find(windowsErrorLine(ERROR_INVALID_DATA)), std::string::npos) << run.boxes[0];
}

TEST_F(QueuedPluginChanges, TwoFailuresShowTheFirstAndTheListsKeepOnlyTheFailedLines)
{
    ASSERT_TRUE(writeTestFile(helper.plugin("Held.koc"), "running plug-in"));
    ASSERT_TRUE(writeTestFile(helper.plugin("Gone.koc"), "old plug-in"));
    // Gone is removed, Held fails as it is open, bad/name.koc is dropped; of the installs,
    // Unsigned fails and Good installs.
    ASSERT_TRUE(stage(kRemovalList, "Gone.koc\r\nHeld.koc\r\nbad/name.koc\r\n"));
    ASSERT_TRUE(stageSignedPlugin("Good.koc"));
    ASSERT_TRUE(stageSignedPlugin("Unsigned.koc", false));
    ASSERT_TRUE(stage(kInstallList, "Unsigned.koc\r\nGood.koc\r\n"));
    HeldFile held(helper.plugin("Held.koc"));
    ASSERT_TRUE(held.isHeld());

    const HelperProcessRun run = apply();

    // Exit 3, as for the held file alone, though the failed install alone gives 2.
    EXPECT_EQ(run.exitCode, 3u);
    EXPECT_EQ(fileBytes(staged(kRemovalList)), "Held.koc\n");
    EXPECT_EQ(fileBytes(staged(kInstallList)), "Unsigned.koc\n");
    EXPECT_FALSE(testFileExists(helper.plugin("Gone.koc")));
    EXPECT_TRUE(testFileExists(helper.plugin("Good.koc")));
    ASSERT_EQ(run.boxes.size(), 1u);
    // The box is the removal's, though Unsigned.koc heads the install list: the first failure
    // shown is Held.koc's.
    EXPECT_EQ(run.boxes[0].rfind("Could not remove plugin \"Held.koc\"", 0), 0u) << run.boxes[0];
}

TEST_F(QueuedPluginChanges, ALineThatIsNotUtf8StaysQueuedAndShowsEmptyInTheBox)
{
    // These bytes are not UTF-8, so the name cannot be turned into a path.
    ASSERT_TRUE(stage(kRemovalList, "\xFF\xFE.koc\r\n"));

    const HelperProcessRun run = apply();

    EXPECT_EQ(run.exitCode, 2u);
    // The line is written back unchanged but for its LF end.
    EXPECT_EQ(fileBytes(staged(kRemovalList)), "\xFF\xFE.koc\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    // The name shows empty and the path "(unavailable)", and a Windows error still follows.
    EXPECT_EQ(run.boxes[0].rfind("Could not remove plugin \"\" at \"(unavailable)\".\r\n\r\nWindows error ", 0), 0u)
        << run.boxes[0];
}

TEST_F(QueuedPluginChanges, APluginFolderThatIsAFileIsABadRequest)
{
    // The fresh plug-in folder is empty, so RemoveDirectoryW can remove it and a file takes its
    // place.
    ASSERT_TRUE(RemoveDirectoryW(toWide(helper.plugins()).c_str()));
    ASSERT_TRUE(writeTestFile(helper.plugins(), "not a folder"));
    ASSERT_TRUE(writeTestFile(staged(kRemovalList), "Foo.koc\r\n"));

    const HelperProcessRun run = apply();

    // Exit 1, and the list is left as it was, CR LF included, as nothing was applied.
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(fileBytes(staged(kRemovalList)), "Foo.koc\r\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].rfind("The Install Helper could not use the plugin directory or staging path \"" +
                                     helper.plugins() + "\".",
                                 0),
              0u)
        << run.boxes[0];
    EXPECT_NE(run.boxes[0].find(windowsErrorLine(ERROR_DIRECTORY)), std::string::npos) << run.boxes[0];
}

TEST_F(QueuedPluginChanges, AMissingPluginFolderIsCreated)
{
    ASSERT_TRUE(RemoveDirectoryW(toWide(helper.plugins()).c_str()));

    // Even with no lists, the helper creates the plug-in folder.
    EXPECT_EQ(apply().exitCode, 0u);

    EXPECT_NE(GetFileAttributesW(toWide(helper.plugins()).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// Files of a folder by name. The signed test plug-in, its sidecar and a
// copy of it with one bit changed stand as these words.
using FolderFiles = std::map<std::string, std::string>;
// Words for the signed files in FolderFiles, so tables can name them without holding their bytes.
constexpr char kPlugin[] = "<plug-in>";
constexpr char kSidecar[] = "<sidecar>";
constexpr char kTampered[] = "<tampered plug-in>";

// Holds the signed plug-in, its sidecar and a tampered copy, and maps them to and from their
// words.
class SignedFiles
{
public:
    SignedFiles()
    {
        // m_read is true only when both files could be read.
        m_read = readTestFile(signedPluginPath(), &m_plugin) && readTestFile(signedPluginPath() + ".sig", &m_sidecar);
        m_tampered = m_plugin;
        // Flips the lowest bit of the middle byte, e.g. byte 2048 of 4096; the empty check keeps
        // an unread plug-in from being indexed.
        if (!m_tampered.empty())
            m_tampered[m_tampered.size() / 2] ^= 1;
    }
    bool ready() const { return m_read; }

    bool write(const std::string& folder, const FolderFiles& files) const
    {
        // Stops at the first file that cannot be written; files written before it stay.
        for (const auto& [name, bytes] : files) {
            if (!writeTestFile(folder + "\\" + name, bytesOf(bytes)))
                return false;
        }
        return true;
    }

    // Every file of the folder, the signed ones by their word.
    FolderFiles read(const std::string& folder) const
    {
        FolderFiles files;
        for (const std::string& name : namesInFolder(folder)) {
            const std::string bytes = fileBytes(folder + "\\" + name);
            // A file matching none of the three keeps its bytes, so unexpected content shows
            // literally when the maps differ.
            files[name] = bytes == m_plugin     ? kPlugin
                          : bytes == m_sidecar  ? kSidecar
                          : bytes == m_tampered ? kTampered
                                                : bytes;
        }
        return files;
    }

private:
    std::string bytesOf(const std::string& word) const
    {
        if (word == kPlugin)
            return m_plugin;
        if (word == kSidecar)
            return m_sidecar;
        // Any other word is itself the content, so "old" writes the three bytes "old".
        return word == kTampered ? m_tampered : word;
    }

    bool m_read = false;
    std::string m_plugin;
    std::string m_sidecar;
    std::string m_tampered;
};

std::string withFolders(std::string text, const std::string& staging, const std::string& plugins)
{
    for (const auto& [token, folder] :
         {std::pair<std::string, std::string>{"{staging}", staging}, {"{plugins}", plugins}}) {
        // The search resumes after the inserted folder, so a token inside a folder path is not
        // replaced again; e.g. "{staging}\x" with staging "C:\s" gives "C:\s\x".
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + folder.size()))
            text.replace(at, token.size(), folder);
    }
    return text;
}

// Each row a run of its own helper: the first failure shows in the one box,
// what failed stays queued with its staged files, and a list that cannot be
// read or rewritten is left as it was and ends the run before the next one.
TEST(QueuedPluginChangeFailures, WhatFailedStaysQueued)
{
    SKIP_UNLESS_ELEVATED();
    const SignedFiles signedFiles;
    ASSERT_TRUE(signedFiles.ready());
    // Which folder a Hold opens its file in.
    enum Where
    {
        Staging,
        Plugins
    };
    // Per the row names, sharing 0 keeps the list from being read at all, and FILE_SHARE_READ lets
    // it be read but not deleted or rewritten.
    struct Hold
    {
        Where where;
        std::string name;
        DWORD sharing;
    };
    const FolderFiles goodPair = {{"Good.koc.incoming", kPlugin}, {"Good.koc.incoming.sig", kSidecar}};
    // insert does not overwrite, so on a clash of names the first map's bytes win.
    const auto with = [](FolderFiles files, const FolderFiles& more) {
        files.insert(more.begin(), more.end());
        return files;
    };
    // In "an install list that cannot be rewritten", Good.koc installs and Missing.koc fails, yet
    // the list and Good's staged pair stay as staged, CR LF included, because the list cannot be
    // rewritten. In "one name in both lists", the removal runs before the install, so the new
    // plug-in replaces the old.
    const struct
    {
        const char* name;
        FolderFiles staging;
        FolderFiles plugins;
        std::vector<Hold> holds;
        // Expected exit code of the helper.
        DWORD exitCode;
        // The box's first paragraph and its Windows error; none when empty.
        std::string box;
        // Expected Windows error after the box's first paragraph; 0 where no box is expected.
        DWORD error;
        // Every file expected afterwards, by name; anything extra or missing fails the row.
        FolderFiles stagingAfter;
        FolderFiles pluginsAfter;
    } rows[] = {
        {"a removal list nobody may read",
         with(goodPair, {{kRemovalList, "Gone.koc\r\n"}, {kInstallList, "Good.koc\r\n"}}),
         {{"Gone.koc", "old"}},
         {{Staging, kRemovalList, 0}},
         2,
         "Could not read the queued changes file \"{staging}\\pending_plugin_removal.txt\".",
         ERROR_SHARING_VIOLATION,
         with(goodPair, {{kRemovalList, "Gone.koc\r\n"}, {kInstallList, "Good.koc\r\n"}}),
         {{"Gone.koc", "old"}}},
        {"a removal list that cannot be deleted once done",
         with(goodPair, {{kRemovalList, "Gone.koc\r\n"}, {kInstallList, "Good.koc\r\n"}}),
         {{"Gone.koc", "old"}},
         {{Staging, kRemovalList, FILE_SHARE_READ}},
         2,
         "Could not update the queued changes file \"{staging}\\pending_plugin_removal.txt\".",
         ERROR_SHARING_VIOLATION,
         with(goodPair, {{kRemovalList, "Gone.koc\r\n"}, {kInstallList, "Good.koc\r\n"}}),
         {}},
        {"an install list that cannot be rewritten",
         with(goodPair, {{kInstallList, "Good.koc\r\nMissing.koc\r\n"}}),
         {},
         {{Staging, kInstallList, FILE_SHARE_READ}},
         2,
         "Could not install plugin \"Missing.koc\" from \"{plugins}\\Missing.koc.incoming\".",
         ERROR_FILE_NOT_FOUND,
         with(goodPair, {{kInstallList, "Good.koc\r\nMissing.koc\r\n"}}),
         {{"Good.koc", kPlugin}}},
        {"a payload that is missing",
         {{kInstallList, "Missing.koc\r\n"}},
         {},
         {},
         2,
         "Could not install plugin \"Missing.koc\" from \"{plugins}\\Missing.koc.incoming\".",
         ERROR_FILE_NOT_FOUND,
         {{kInstallList, "Missing.koc\n"}},
         {}},
        {"a payload an older version staged in plugins64",
         {{kInstallList, "Old.koc\r\n"}, {"Old.koc.incoming.sig", kSidecar}},
         {{"Old.koc.incoming", kPlugin}},
         {},
         0,
         "",
         0,
         {},
         {{"Old.koc", kPlugin}}},
        {"such a payload that does not verify",
         {{kInstallList, "Old.koc\r\n"}, {"Old.koc.incoming.sig", kSidecar}},
         {{"Old.koc.incoming", kTampered}, {"Old.koc", "installed"}},
         {},
         2,
         "Could not install plugin \"Old.koc\" from \"{plugins}\\Old.koc.incoming\".",
         ERROR_INVALID_DATA,
         {{kInstallList, "Old.koc\n"}, {"Old.koc.incoming.sig", kSidecar}},
         {{"Old.koc.incoming", kTampered}, {"Old.koc", "installed"}}},
        {"one name in both lists",
         with(goodPair, {{kRemovalList, "Good.koc\r\n"}, {kInstallList, "Good.koc\r\n"}}),
         {{"Good.koc", "old"}},
         {},
         0,
         "",
         0,
         {},
         {{"Good.koc", kPlugin}}},
        {"one name in both lists, its old file in use",
         with(goodPair, {{kRemovalList, "Good.koc\r\n"}, {kInstallList, "Good.koc\r\n"}}),
         {{"Good.koc", "old"}},
         {{Plugins, "Good.koc", FILE_SHARE_READ}},
         3,
         "Could not remove plugin \"Good.koc\" at \"{plugins}\\Good.koc\".",
         ERROR_SHARING_VIOLATION,
         with(goodPair, {{kRemovalList, "Good.koc\n"}, {kInstallList, "Good.koc\n"}}),
         {{"Good.koc", "old"}}},
        {"devices' names, which no plug-in file may have",
         {{kRemovalList, "NUL.koc\r\nCON.koc\r\n"}, {kInstallList, "COM1.koc\r\nnul.x.koc\r\n"}},
         {},
         {},
         0,
         "",
         0,
         {},
         {}},
    };
    // Each row gets a fresh helper and staging folder, so no row sees another's files.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HelperFolder helper;
        ScratchFolder staging;
        ASSERT_TRUE(helper.ready());
        ASSERT_TRUE(signedFiles.write(staging.path(), row.staging));
        ASSERT_TRUE(signedFiles.write(helper.plugins(), row.plugins));
        std::vector<std::unique_ptr<HeldFile>> held;
        for (const Hold& hold : row.holds) {
            const std::string folder = hold.where == Staging ? staging.path() : helper.plugins();
            // Each hold opens its file before the helper starts and keeps it open for the whole
            // run.
            held.push_back(std::make_unique<HeldFile>(folder + "\\" + hold.name, hold.sharing));
            ASSERT_TRUE(held.back()->isHeld()) << hold.name;
        }

        const HelperProcessRun run =
            runHelperProcess(helper.helper(), L"--apply-plugins \"" + toWide(staging.path()) + L"\"");
        // Closes the holds before the folders are read back, so the reading is not blocked.
        held.clear();

        // The helper must have finished by itself, not been stopped.
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, row.exitCode);
        if (row.box.empty()) {
            EXPECT_TRUE(run.boxes.empty());
        } else {
            ASSERT_EQ(run.boxes.size(), 1u);
            const std::string expected =
                withFolders(row.box, staging.path(), helper.plugins()) + "\r\n\r\n" + windowsErrorLine(row.error);
            // Only the beginning is compared: the paragraph, a blank line, then the Windows error
            // line.
            EXPECT_EQ(run.boxes[0].substr(0, expected.size()), expected);
        }
        EXPECT_EQ(signedFiles.read(staging.path()), row.stagingAfter);
        EXPECT_EQ(signedFiles.read(helper.plugins()), row.pluginsAfter);
    }
}

// The staging folder is the user's, the helper an administrator's: a
// staging folder that is a link to elsewhere is not followed. Under Wine a
// Unix symbolic link to a folder is a folder reparse point, and the suite's
// CTest set-up makes one ("helper-links" beside the suite); on Windows the
// test makes a directory link itself.
TEST_F(QueuedPluginChanges, AStagingFolderThatIsAReparsePointIsRefused)
{
    // Under Wine the link and its target come from the CTest set-up; on Windows the test makes its
    // own below.
    const std::string links = testProgramFolder() + "\\helper-links";
    std::string link = links + "\\staging-link";
    std::string target = links + "\\staging-target";
    ScratchFolder ownLinks;
    if (!runningUnderWine()) {
        target = ownLinks.file("target");
        link = ownLinks.file("link");
        ASSERT_TRUE(CreateDirectoryW(toWide(target).c_str(), nullptr));
        // Where the account may not make the link the test is skipped, not failed.
        if (!CreateSymbolicLinkW(toWide(link).c_str(), toWide(target).c_str(),
                                 SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            GTEST_SKIP() << "this account may not create symbolic links";
    } else if ((GetFileAttributesW(toWide(link).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
               GetFileAttributesW(toWide(link).c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no link from the CTest set-up at " << link << " (run the suite through scripts/run-tests.sh)";
    }
    ASSERT_TRUE(writeTestFile(helper.plugin("Foo.koc"), "plug-in"));
    ASSERT_TRUE(writeTestFile(target + "\\" + kRemovalList, "Foo.koc\r\n"));

    // The helper is given the link itself as its staging folder.
    const HelperProcessRun run = apply(link);
    const std::string list = fileBytes(target + "\\" + kRemovalList);
    // The target under helper-links outlives the test, so its list is removed as soon as it has
    // been read.
    DeleteFileW(toWide(target + "\\" + kRemovalList).c_str());

    // Exit 1: the link is refused as a whole, so Foo.koc stays and the list keeps its CR LF.
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(testFileExists(helper.plugin("Foo.koc")));
    EXPECT_EQ(list, "Foo.koc\r\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].rfind("The Install Helper could not use the plugin directory or staging path \"" + link +
                                     "\".",
                                 0),
              0u)
        << run.boxes[0];
    EXPECT_NE(run.boxes[0].find(windowsErrorLine(681)), std::string::npos) << run.boxes[0];
}

// Links to single files cannot be made under Wine (CreateSymbolicLinkW
// claims success and creates nothing), so these run on Windows only.
TEST_F(QueuedPluginChanges, ListsAndPayloadsThatAreLinksAreRefused)
{
    // Links to single files cannot be made under Wine, so the test is skipped there.
    SKIP_UNDER_WINE("Wine creates no symbolic links to files");
    ScratchFolder elsewhere;
    const std::string outsideList = elsewhere.file("list.txt");
    ASSERT_TRUE(writeTestFile(outsideList, "Foo.koc\r\n"));
    ASSERT_TRUE(writeTestFile(helper.plugin("Foo.koc"), "plug-in"));
    // The removal list itself becomes a link to a list outside the staging folder.
    if (!CreateSymbolicLinkW(toWide(staged(kRemovalList)).c_str(), toWide(outsideList).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        GTEST_SKIP() << "this account may not create symbolic links";

    const HelperProcessRun listRun = apply();
    // The linked list is not read: exit 2, and Foo.koc is not removed.
    EXPECT_EQ(listRun.exitCode, 2u);
    EXPECT_TRUE(testFileExists(helper.plugin("Foo.koc")));
    ASSERT_EQ(listRun.boxes.size(), 1u);
    EXPECT_EQ(listRun.boxes[0].rfind("Could not read the queued changes file", 0), 0u) << listRun.boxes[0];
    EXPECT_NE(listRun.boxes[0].find(windowsErrorLine(681)), std::string::npos) << listRun.boxes[0];
    // The link is deleted so the second run has no removal list.
    ASSERT_TRUE(DeleteFileW(toWide(staged(kRemovalList)).c_str()));

    std::string payload;
    ASSERT_TRUE(readTestFile(signedPluginPath(), &payload));
    ASSERT_TRUE(stageSignedPlugin("Linked.koc"));
    // The payload is swapped for a link to the same bytes, so only its being a link can make the
    // install fail.
    ASSERT_TRUE(DeleteFileW(toWide(staged("Linked.koc.incoming")).c_str()));
    ASSERT_TRUE(writeTestFile(elsewhere.file("payload"), payload));
    ASSERT_TRUE(CreateSymbolicLinkW(toWide(staged("Linked.koc.incoming")).c_str(),
                                    toWide(elsewhere.file("payload")).c_str(),
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE));
    ASSERT_TRUE(stage(kInstallList, "Linked.koc\r\n"));

    const HelperProcessRun payloadRun = apply();
    EXPECT_EQ(payloadRun.exitCode, 2u);
    EXPECT_FALSE(testFileExists(helper.plugin("Linked.koc")));
    // The install stays queued, its line rewritten with an LF end.
    EXPECT_EQ(fileBytes(staged(kInstallList)), "Linked.koc\n");
    ASSERT_EQ(payloadRun.boxes.size(), 1u);
    EXPECT_NE(payloadRun.boxes[0].find(windowsErrorLine(681)), std::string::npos) << payloadRun.boxes[0];
}

} // namespace
