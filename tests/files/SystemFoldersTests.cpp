#include "base/Directories.h"
#include "base/SystemFolders.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Puts the current folder back however the test ends.
class CurrentFolderRestorer
{
public:
    CurrentFolderRestorer() { GetCurrentDirectoryW(MAX_PATH, m_saved); }
    ~CurrentFolderRestorer() { SetCurrentDirectoryW(m_saved); }

private:
    wchar_t m_saved[MAX_PATH] = {};
};

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}

TEST(SystemFolders, WidePathToUtf8NeedsRoomForTheTerminator)
{
    char buffer[8];
    EXPECT_EQ(widePathToUtf8(L"C:\\\x00E9", buffer, 6), 5);
    EXPECT_STREQ(buffer, "C:\\\xC3\xA9");
    SetLastError(0);
    EXPECT_EQ(widePathToUtf8(L"C:\\\x00E9", buffer, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(buffer, "");
    // The long-path prefix of a system path is dropped.
    EXPECT_EQ(widePathToUtf8(L"\\\\?\\C:\\x", buffer, 8), 4);
    EXPECT_STREQ(buffer, "C:\\x");
    EXPECT_EQ(widePathToUtf8(L"C:\\x", nullptr, 8), 0);
    EXPECT_EQ(widePathToUtf8(L"C:\\x", buffer, 0), 0);
}

TEST(SystemFolders, CurrentFolderRoundTripsNonAsciiNames)
{
    ScratchFolder scratch;
    CurrentFolderRestorer restorer;
    const std::string folder = scratch.file("\xE4\xB8\xAD\xC3\xA9");
    ASSERT_TRUE(createDirectoryTree(folder.c_str()));
    ASSERT_TRUE(setCurrentDirectoryUtf8(folder.c_str()));

    char buffer[1024];
    const int length = getCurrentDirectoryUtf8(buffer, sizeof(buffer));
    EXPECT_EQ(length, static_cast<int>(folder.size()));
    EXPECT_EQ(CompareStringOrdinal(toWide(buffer).c_str(), -1, toWide(folder).c_str(), -1, TRUE), CSTR_EQUAL) << buffer;
    String current;
    ASSERT_TRUE(getCurrentDirectoryString(current));
    EXPECT_STREQ(current.getValue(), buffer);
    WideText wide;
    ASSERT_TRUE(getCurrentDirectoryWide(wide));
    EXPECT_STREQ(wide.utf8().getValue(), buffer);
    EXPECT_EQ(getCurrentDirectoryUtf8(buffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    EXPECT_FALSE(setCurrentDirectoryUtf8(scratch.file("missing").c_str()));

    CapturedAssertions assertions;
    EXPECT_EQ(getCurrentDirectoryUtf8(nullptr, 10), 0);
    EXPECT_FALSE(setCurrentDirectoryUtf8(nullptr));
    EXPECT_EQ(assertions.count(), 2);
    EXPECT_TRUE(assertions.fired("str != NULL"));
}

TEST(SystemFolders, StandardFoldersExist)
{
    char buffer[1024];
    ASSERT_GT(getTempDirUtf8(static_cast<int>(sizeof(buffer)), buffer), 0);
    const std::string temp = buffer;
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_NE(GetFileAttributesW(toWide(temp).c_str()), INVALID_FILE_ATTRIBUTES);
    char other[1024];
    EXPECT_EQ(getTempDirUtf8(other, static_cast<int>(sizeof(other))), static_cast<int>(temp.size()));
    EXPECT_EQ(std::string(other), temp);
    EXPECT_EQ(getTempDirUtf8(2, other), 0);
    EXPECT_STREQ(other, "");

    ASSERT_TRUE(getLocalAppDataDir(buffer, sizeof(buffer)));
    EXPECT_TRUE(isDirectory(buffer)) << buffer;
    String roaming;
    ASSERT_TRUE(getRoamingAppDataDir(roaming));
    EXPECT_TRUE(isDirectory(roaming.getValue())) << roaming.getValueSafe();
    String windows;
    ASSERT_TRUE(getWindowsDirUtf8(windows));
    EXPECT_TRUE(isDirectory(windows.getValue())) << windows.getValueSafe();

    CapturedAssertions assertions;
    EXPECT_EQ(getTempDirUtf8(10, nullptr), 0);
    EXPECT_FALSE(getLocalAppDataDir(nullptr, 10));
    EXPECT_TRUE(assertions.fired("dst != NULL"));
    EXPECT_TRUE(assertions.fired("str != NULL"));
}

TEST(SystemFolders, ModuleAndProcessImagePaths)
{
    String module;
    ASSERT_TRUE(getModulePath(nullptr, module));
    EXPECT_TRUE(endsWith(module.getValueSafe(), "\\files_tests.exe")) << module.getValueSafe();

    EncodedStr wide(static_cast<const wchar_t*>(nullptr));
    ASSERT_TRUE(getModulePathWide(nullptr, wide));
    EXPECT_EQ(toUtf8(wide.wideOrDefault(L"")), module.getValueSafe());

    String image;
    ASSERT_TRUE(getProcessImagePath(GetCurrentProcess(), image));
    EXPECT_EQ(CompareStringOrdinal(toWide(image.getValueSafe()).c_str(), -1, toWide(module.getValueSafe()).c_str(), -1, TRUE),
              CSTR_EQUAL);

    char buffer[1024];
    EXPECT_EQ(getModulePathBuffer(nullptr, buffer, sizeof(buffer)), module.len());
    EXPECT_STREQ(buffer, module.getValueSafe());
    SetLastError(0);
    EXPECT_EQ(getModulePathBuffer(nullptr, buffer, module.len()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SystemFolders, UserNameAndUnicodeFileApi)
{
    char name[300];
    ASSERT_TRUE(getUserNameUtf8(name, sizeof(name)));
    EXPECT_GT(strlen(name), 0u);
    // Cut to the buffer, always terminated.
    char small[2] = {'x', 'x'};
    ASSERT_TRUE(getUserNameUtf8(small, sizeof(small)));
    EXPECT_EQ(small[1], '\0');
    EXPECT_EQ(small[0], name[0]);

    EXPECT_EQ(isUnicodeFileApiAvailable(kFileApiEncodingUtf16), 1);
    EXPECT_EQ(isUnicodeFileApiAvailable(kFileApiEncodingNative), 1);
    EXPECT_EQ(isUnicodeFileApiAvailable(0x75746638), 0);
}
