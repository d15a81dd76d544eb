/*
 * Tests installing a staged plug-in: parsing sidecar text into SignatureFields,
 * installVerifiedFile replacing a target only when the payload verifies, the temporary-name write
 * behind it, and whole-file reads. The VerifiedInstall fixture stages the committed signed payload
 * and sidecar beside an older target; each test runs install() and checks the result, the reported
 * error code and path, the target's bytes and that no temporary file remains. NoRestartManager and
 * ScriptedRandom swap global hooks for the life of a test and restore the previous ones.
 */
#include "SignedFixtures.h"
#include "StagingFolder.h"

#include "base/FileInUse.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"
#include "update/SignatureSidecar.h"
#include "update/VerifiedInstall.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

TEST(SignatureSidecar, ReadingRules)
{
    // The expectations: keys match exactly and by case, the last occurrence wins, values are kept
    // as written, blanks, '=' and a lone CR included, lines without '=' are skipped, a missing or
    // empty sha256 or sig2 fails, and md5 may be missing or empty.
    const struct
    {
        const char* what;
        const char* text;
        bool valid;
        const char* md5;
        const char* sha256;
        const char* version;
    } cases[] = {
        {"as written", "md5=m\nsha256=s\nsig=a\nsig2=b\nversion=1.0\n", true, "m", "s", "1.0"},
        {"CR LF, any order, version twice", "version=1.0\r\nsig2=b\r\nsha256=s\r\nversion=1.1\r\nsig=a\r\nmd5=m\r\n", true,
         "m", "s", "1.1"},
        {"no md5", "sha256=s\nsig=a\nsig2=b\nversion=1.0", true, "", "s", "1.0"},
        {"empty md5", "md5=\nsha256=s\nsig=a\nsig2=b\nversion=1.0\n", true, "", "s", "1.0"},
        {"SHA256 ignored", "sha256=ab\r\nsig=a\nsig2=b\nversion=1.0\nSHA256=xx", true, "", "ab", "1.0"},
        {"only SHA256", "SHA256=ab\nsig=a\nsig2=b\nversion=1.0\n", false, "", "", "1.0"},
        {"values as they stand", "sha256= s \nsig=a=b\nsig2=b\nversion=1.0 \n", true, "", " s ", "1.0 "},
        {"empty lines and lines without =", "\n\nnonsense\nsha256=s\n\nsig=a\nsig2=b\nversion=1\n", true, "", "s", "1"},
        {"one CR only", "sha256=s\r\r\nsig=a\nsig2=b\nversion=1\n", true, "", "s\r", "1"},
        {"a later empty value", "sha256=s\nsig=a\nsig2=b\nversion=1\nsha256=\n", false, "", "", "1"},
        {"no sig2", "sha256=s\nsig=a\nversion=1\n", false, "", "s", "1"},
        {"key with blank", "sha256 =s\nsig=a\nsig2=b\nversion=1\n", false, "", "", "1"},
        {"empty", "", false, "", "", ""},
    };
    for (const auto& c : cases) {
        SignatureFields fields;
        // "stale" shows parsing clears earlier values first; a failed parse still keeps what it
        // read, such as version "1.0".
        fields.md5 = "stale";
        EXPECT_EQ(c.valid, parseSignatureFile(c.text, fields)) << c.what;
        EXPECT_STREQ(c.md5, fields.md5.getValueSafe()) << c.what;
        EXPECT_STREQ(c.sha256, fields.sha256.getValueSafe()) << c.what;
        EXPECT_STREQ(c.version, fields.version.getValueSafe()) << c.what;
    }
}

// A staging folder with the committed signed payload and its sidecar, and a
// plug-in folder whose target holds an older library.
class VerifiedInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        payload = staging.file("Foo.koc.incoming");
        sidecar = staging.file("Foo.koc.incoming.sig");
        target = plugins.file("Foo.koc");
        ASSERT_TRUE(writeTestFile(payload, signedFixtureBytes("payload.bin")));
        ASSERT_TRUE(writeTestFile(sidecar, signedFixtureBytes("payload.sig")));
        ASSERT_TRUE(writeTestFile(target, kOldPlugin));
    }

    InstallResult install()
    {
        // Set to junk first so a test sees what install wrote: success must clear both.
        error = 12345;
        errorPath = "stale";
        return installVerifiedFile(payload.c_str(), sidecar.c_str(), target.c_str(), &error, &errorPath);
    }

    std::string targetBytes() const
    {
        std::string bytes;
        readTestFile(target, &bytes);
        return bytes;
    }

    // The names in the plug-in folder: a failed write leaves no temporary
    // file behind.
    std::vector<std::string> pluginFolderNames() const { return namesInFolder(plugins.path()); }

    static constexpr const char* kOldPlugin = "the old plug-in";
    ScratchFolder staging;
    ScratchFolder plugins;
    std::string payload;
    std::string sidecar;
    std::string target;
    DWORD error = 0;
    String errorPath;
};

TEST_F(VerifiedInstall, AVerifiedPayloadReplacesTheTargetWhole)
{
    EXPECT_EQ(InstallResult::Installed, install());
    EXPECT_EQ(0u, error);
    EXPECT_TRUE(errorPath.isEmpty());
    EXPECT_EQ(signedFixtureBytes("payload.bin"), targetBytes());
    // The target is the only name left: the temporary file was renamed into place, not left beside
    // it.
    EXPECT_EQ(std::vector<std::string>{"Foo.koc"}, pluginFolderNames());
    // The staged files are the caller's to delete.
    EXPECT_TRUE(testFileExists(payload));
    EXPECT_TRUE(testFileExists(sidecar));
}

TEST_F(VerifiedInstall, ATargetThatDoesNotExistYetIsCreated)
{
    target = plugins.file("New.koc");
    EXPECT_EQ(InstallResult::Installed, install());
    EXPECT_EQ(signedFixtureBytes("payload.bin"), targetBytes());
}

TEST_F(VerifiedInstall, ASignedPluginLibraryInstallsAndLoads)
{
    std::string library;
    std::string librarySidecar;
    ASSERT_TRUE(readTestFile(signedPluginPath(), &library));
    ASSERT_TRUE(readTestFile(signedPluginSidecarPath(), &librarySidecar));
    ASSERT_TRUE(writeTestFile(payload, library));
    ASSERT_TRUE(writeTestFile(sidecar, librarySidecar));
    // ASSERT, as loading a library that was not installed would be meaningless; loading it and
    // calling its export then shows the written bytes form a working library.
    ASSERT_EQ(InstallResult::Installed, install());

    const HMODULE module = LoadLibraryW(toWide(target).c_str());
    ASSERT_NE(nullptr, module);
    using VersionFunction = int (*)();
    const auto version = reinterpret_cast<VersionFunction>(reinterpret_cast<void*>(GetProcAddress(module, "KOC_getVersion")));
    ASSERT_NE(nullptr, version);
    EXPECT_EQ(8, version());
    FreeLibrary(module);
}

TEST_F(VerifiedInstall, AnUnverifiedPayloadOrSidecarLeavesTheTarget)
{
    std::string flipped = signedFixtureBytes("payload.bin");
    flipped[100] = static_cast<char>(flipped[100] ^ 0x10);
    std::string upperKey = signedFixtureBytes("payload.sig");
    // Upper-casing the key makes the sidecar unparsable, since "SHA256" is not read as sha256.
    upperKey.replace(upperKey.find("sha256="), 7, "SHA256=");
    const struct
    {
        const char* what;
        std::string payloadBytes;  // "-" : no file
        std::string sidecarBytes;
        DWORD error;           // 0: any
        bool errorOnSidecar;
    } cases[] = {
        // The sidecar is not read: it does not exist.
        {"empty payload", "", "-", ERROR_INVALID_DATA, false},
        {"missing payload", "-", signedFixtureBytes("payload.sig"), ERROR_FILE_NOT_FOUND, false},
        {"missing sidecar", signedFixtureBytes("payload.bin"), "-", ERROR_FILE_NOT_FOUND, true},
        {"unparsable sidecar", signedFixtureBytes("payload.bin"), upperKey, ERROR_INVALID_DATA, true},
        {"empty sidecar", signedFixtureBytes("payload.bin"), "", ERROR_INVALID_DATA, true},
        {"unverified payload", flipped, signedFixtureBytes("payload.sig"), ERROR_INVALID_DATA, false},
        {"sidecar of another version", signedFixtureBytes("payload.bin"),
         signedFixtureBytes("payload.sig") + "version=2.0.2\n", ERROR_INVALID_DATA, false},
    };
    for (const auto& c : cases) {
        // Both staged files are deleted first, so a "-" case leaves that file missing.
        DeleteFileW(toWide(payload).c_str());
        DeleteFileW(toWide(sidecar).c_str());
        if (c.payloadBytes != "-") {
            ASSERT_TRUE(writeTestFile(payload, c.payloadBytes));
        }
        if (c.sidecarBytes != "-") {
            ASSERT_TRUE(writeTestFile(sidecar, c.sidecarBytes));
        }
        EXPECT_EQ(InstallResult::NotVerified, install()) << c.what;
        EXPECT_EQ(c.error, error) << c.what;
        // errorPath names the file at fault: the payload when it is empty, missing or fails
        // verification against a parsed sidecar, the sidecar when it is missing or does not parse.
        EXPECT_STREQ((c.errorOnSidecar ? sidecar : payload).c_str(), errorPath.getValueSafe()) << c.what;
        EXPECT_EQ(kOldPlugin, targetBytes()) << c.what;
        EXPECT_EQ(std::vector<std::string>{"Foo.koc"}, pluginFolderNames()) << c.what;
    }
}

TEST_F(VerifiedInstall, AnUnreadablePayloadGivesTheReadError)
{
    // Share mode 0 keeps the install from opening the payload; its sharing violation must be
    // passed on as the error.
    const HANDLE held = CreateFileW(toWide(payload).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(InstallResult::NotVerified, install());
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), error);
    EXPECT_STREQ(payload.c_str(), errorPath.getValueSafe());
    CloseHandle(held);
    EXPECT_EQ(kOldPlugin, targetBytes());
}

// Wine's Restart Manager never names a holder, so the in-use test goes to
// its fallback, which finds the handle that refuses deletion.
class NoRestartManager : public InUseProbe
{
public:
    // setInUseProbe returns the probe it replaces, so instances must end in reverse order of
    // creation.
    NoRestartManager() : m_previous(setInUseProbe(this)) {}
    ~NoRestartManager() override { setInUseProbe(m_previous); }
    Answer askRestartManager(const wchar_t*) override { return NoAnswer; }

private:
    InUseProbe* m_previous;
};

TEST_F(VerifiedInstall, AHeldTargetIsInUseAndKeepsItsBytes)
{
    NoRestartManager probe;
    // FILE_SHARE_READ only: the target can be read but not deleted or replaced, so the install
    // reports it in use and leaves it whole.
    const HANDLE held =
        CreateFileW(toWide(target).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(InstallResult::TargetInUse, install());
    // Windows reports the sharing violation or a denied access; Wine a
    // denied access.
    EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED)
        << error;
    EXPECT_STREQ(target.c_str(), errorPath.getValueSafe());
    CloseHandle(held);
    EXPECT_EQ(kOldPlugin, targetBytes());
    EXPECT_EQ(std::vector<std::string>{"Foo.koc"}, pluginFolderNames());
}

TEST_F(VerifiedInstall, AFolderAsTargetCannotBeWritten)
{
    NoRestartManager probe;
    // A directory is held by no handle, so the in-use check does not claim it and the result is
    // TargetNotWritten, with the directory kept.
    target = plugins.file("Folder.koc");
    ASSERT_TRUE(CreateDirectoryW(toWide(target).c_str(), nullptr));
    EXPECT_EQ(InstallResult::TargetNotWritten, install());
    EXPECT_NE(0u, error);
    EXPECT_STREQ(target.c_str(), errorPath.getValueSafe());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(toWide(target).c_str()));
    EXPECT_EQ((std::vector<std::string>{"Folder.koc", "Foo.koc"}), pluginFolderNames());
}

// Random bytes by script: call n gives 16 bytes of the value n.
class ScriptedRandom
{
public:
    // s_calls is static, as the hook is a plain function, so each object resets it.
    ScriptedRandom() : m_previous(setRandomBytesSource(&draw)) { s_calls = 0; }
    ~ScriptedRandom() { setRandomBytesSource(m_previous); }
    static int calls() { return s_calls; }
    static std::string name(int call) { return ".new-" + std::string(32, "0123456789abcdef"[call]); }
    static bool s_fail;

private:
    static bool draw(unsigned char* bytes, size_t count)
    {
        // A forced failure returns before counting, so calls() counts successful draws only.
        if (s_fail)
            return false;
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<unsigned char>(s_calls * 0x11);
        ++s_calls;
        return true;
    }
    static int s_calls;
    RandomBytesSource m_previous;
};
int ScriptedRandom::s_calls = 0;
bool ScriptedRandom::s_fail = false;

TEST_F(VerifiedInstall, AnExistingTemporaryNameIsSkippedAndLeftAlone)
{
    ScriptedRandom random;
    // Name 0 is taken, so the write draws again and uses name 1, leaving the taken file's bytes
    // untouched.
    const std::string taken = target + ScriptedRandom::name(0);
    ASSERT_TRUE(writeTestFile(taken, "someone else's"));
    EXPECT_EQ(InstallResult::Installed, install());
    EXPECT_EQ(2, ScriptedRandom::calls());
    EXPECT_EQ(signedFixtureBytes("payload.bin"), targetBytes());
    std::string left;
    ASSERT_TRUE(readTestFile(taken, &left));
    EXPECT_EQ("someone else's", left);
}

TEST_F(VerifiedInstall, EightTakenNamesOrNoRandomNumbersFailTheWrite)
{
    ScriptedRandom random;
    for (int call = 0; call < 8; ++call)
        ASSERT_TRUE(writeTestFile(target + ScriptedRandom::name(call), "taken"));
    DWORD writeError = 0;
    // All eight drawn names are taken, so the write gives up after eight draws with
    // ERROR_FILE_EXISTS.
    EXPECT_FALSE(writeFileAtomically(target.c_str(), "new", 3, &writeError));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), writeError);
    EXPECT_EQ(8, ScriptedRandom::calls());
    EXPECT_EQ(kOldPlugin, targetBytes());

    ScriptedRandom::s_fail = true;
    writeError = 0;
    EXPECT_FALSE(writeFileAtomically(target.c_str(), "new", 3, &writeError));
    // s_fail is static and not reset by the constructor, so it is cleared here before later tests
    // create a ScriptedRandom.
    ScriptedRandom::s_fail = false;
    EXPECT_EQ(static_cast<DWORD>(ERROR_GEN_FAILURE), writeError);
    EXPECT_EQ(kOldPlugin, targetBytes());
}

TEST(WholeFileRead, ReadsEveryByteWithReadSharingOnly)
{
    ScratchFolder folder;
    const std::string path = folder.file("data.bin");
    ASSERT_TRUE(writeTestFile(path, std::string("ab\0cd", 5)));
    MemBlock bytes;
    DWORD error = 1;
    // The file holds an embedded NUL: readWholeFile counts all 5 bytes, while the text read,
    // compared as a C string, ends at it as "ab".
    ASSERT_TRUE(readWholeFile(path.c_str(), bytes, error));
    EXPECT_EQ(0u, error);
    EXPECT_EQ(5, bytes.getSize());
    String text;
    ASSERT_TRUE(readWholeFileAsText(path.c_str(), text, error));
    EXPECT_STREQ("ab", text.getValue());

    ASSERT_TRUE(writeTestFile(path, ""));
    // An empty file reads successfully with size 0; rejecting empty payloads is the install's
    // rule, not the reader's.
    ASSERT_TRUE(readWholeFile(path.c_str(), bytes, error));
    EXPECT_EQ(0, bytes.getSize());

    // A writer that shares reading still keeps this read out: the staged
    // file must not change under it.
    const HANDLE writer = CreateFileW(toWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                      nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    // The failure is returned as error and also left in GetLastError.
    EXPECT_FALSE(readWholeFile(path.c_str(), bytes, error));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), error);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    CloseHandle(writer);

    EXPECT_FALSE(readWholeFile(folder.file("missing.bin").c_str(), bytes, error));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
}

} // namespace
