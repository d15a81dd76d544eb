#include "base/FileInUse.h"
#include "base/LongPathName.h"
#include "base/ScopedHandles.h"
#include "FileTestSupport.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Answers as the Restart Manager would, and keeps the paths it was asked.
class ScriptedProbe : public InUseProbe
{
public:
    explicit ScriptedProbe(Answer answer) : m_answer(answer), m_previous(setInUseProbe(this)) {}
    ~ScriptedProbe() override { setInUseProbe(m_previous); }

    Answer askRestartManager(const wchar_t* widePath) override
    {
        asked.emplace_back(widePath);
        return m_answer;
    }

    std::vector<std::wstring> asked;

private:
    Answer m_answer;
    InUseProbe* m_previous;
};

// Another process that holds a file open without sharing it for deletion.
class FileHolder
{
public:
    FileHolder(const std::string& path, const std::string& share, const ScratchFolder& scratch)
        : m_ready(scratch.file("holder-ready-" + std::to_string(++s_count)))
    {
        m_process.reset(startChildRoutine("HoldFileOpen", {path, share, m_ready}));
    }
    ~FileHolder() { stop(); }

    bool waitUntilHolding() { return m_process.isValid() && waitForFile(m_ready, 20000); }
    void stop()
    {
        if (!m_process)
            return;
        TerminateProcess(m_process.get(), 0);
        WaitForSingleObject(m_process.get(), 10000);
        m_process.reset();
    }

private:
    static inline int s_count = 0;
    std::string m_ready;
    ScopedHandle m_process;
};

}

TEST_CHILD_ROUTINE(HoldFileOpen)
{
    const DWORD share = args[1] == "all" ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    HANDLE file = CreateFileW(toWide(args[0]).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    HANDLE ready = CreateFileW(toWide(args[2]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(ready);
    Sleep(60000);
    CloseHandle(file);
    return 0;
}

TEST(FileInUse, FallbackOpenFindsAFileHeldByAnotherProcess)
{
    ScratchFolder scratch;
    // Child routines get their arguments in the ANSI code page: ASCII only.
    const std::string path = scratch.file("held file.txt");
    ASSERT_TRUE(writeTestFile(path, "x"));
    ScriptedProbe noAnswer(InUseProbe::NoAnswer);

    EXPECT_FALSE(fileIsInUseW(toWide(path).c_str()));
    {
        FileHolder holder(path, "read", scratch);
        ASSERT_TRUE(holder.waitUntilHolding());
        EXPECT_TRUE(fileIsInUseW(toWide(path).c_str()));
        holder.stop();
        EXPECT_FALSE(fileIsInUseW(toWide(path).c_str()));
    }
    {
        // A holder that allows deletion does not stand in the way.
        FileHolder holder(path, "all", scratch);
        ASSERT_TRUE(holder.waitUntilHolding());
        EXPECT_FALSE(fileIsInUseW(toWide(path).c_str()));
    }
    EXPECT_EQ(noAnswer.asked.size(), 4u);
    EXPECT_EQ(noAnswer.asked[0], toWide(path));

    // A missing file is not in use.
    EXPECT_FALSE(fileIsInUseW(toWide(scratch.file("missing")).c_str()));
}

TEST(FileInUse, ProbeAnswerIsTakenWithoutOpeningTheFile)
{
    ScratchFolder scratch;
    const std::string path = scratch.file("closed.txt");
    ASSERT_TRUE(writeTestFile(path, "x"));
    {
        ScriptedProbe inUse(InUseProbe::InUse);
        EXPECT_TRUE(fileIsInUseW(toWide(path).c_str()));
    }
    {
        // The probe gets the form the system takes, prefix included.
        ScriptedProbe notInUse(InUseProbe::NotInUse);
        const std::string longOne = longPathUnder(scratch.path(), 300, "f.txt");
        EXPECT_FALSE(fileIsInUseW(toWide(longOne).c_str()));
        ASSERT_EQ(notInUse.asked.size(), 1u);
        EXPECT_EQ(notInUse.asked[0], prefixedWide(longOne));

        // An invalid path is not in use and asks nobody.
        EXPECT_FALSE(fileIsInUseW(L"\\\\?\\C:\\x"));
        EXPECT_FALSE(fileIsInUseW(nullptr));
        EXPECT_EQ(notInUse.asked.size(), 1u);
    }
}

TEST(FileInUse, RestartManagerNamesTheHoldingProcess)
{
    SKIP_UNDER_WINE("Wine's Restart Manager is a stub that never lists a process");
    ScratchFolder scratch;
    const std::string path = scratch.file("held.txt");
    ASSERT_TRUE(writeTestFile(path, "x"));
    EXPECT_FALSE(fileIsInUseW(toWide(path).c_str()));
    FileHolder holder(path, "all", scratch);
    ASSERT_TRUE(holder.waitUntilHolding());
    // Even a holder that shares everything is listed.
    EXPECT_TRUE(fileIsInUseW(toWide(path).c_str()));
    holder.stop();
    EXPECT_FALSE(fileIsInUseW(toWide(path).c_str()));
}
