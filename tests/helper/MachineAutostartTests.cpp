/*
 * Runs the helper's --set-system and --remove-system switches against the real "Quibo" values
 * under the machine's Run and StartupApproved keys. Each test starts with both values removed and
 * relies on the fixture's scoped values to restore them afterwards.
 */
#include "HelperProcess.h"

#include "fixtures/UserRegistryValue.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

namespace {

// The exact twelve bytes --set-system is expected to leave in the approval value, whatever was
// there before.
const std::vector<BYTE> kApproved = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The machine's two "Quibo" values, put back as they were after the test.
class MachineAutostart : public testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_UNLESS_ELEVATED();
        ASSERT_TRUE(helper.ready());
        // Removing both first means each test sees only what it sets or what the helper writes;
        // the scoped values still restore the originals.
        ASSERT_TRUE(run.remove());
        ASSERT_TRUE(approval.remove());
    }

    HelperProcessRun runHelper(const std::wstring& arguments) const
    {
        return runHelperProcess(helper.helper(), arguments);
    }

    HelperFolder helper;
    ScopedRegistryValue run{HKEY_LOCAL_MACHINE, kMachineRunKey, L"Quibo"};
    ScopedRegistryValue approval{HKEY_LOCAL_MACHINE, kMachineApprovalKey, L"Quibo"};
};

TEST_F(MachineAutostart, SetSystemWritesTheQuotedPathAndTheApprovalValue)
{
    const HelperProcessRun result = runHelper(L"--set-system C:\\P\\q.exe");

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.boxes.empty());
    const ValueRead written = readMachineValue(kMachineRunKey);
    EXPECT_TRUE(written.present);
    EXPECT_EQ(written.type, static_cast<DWORD>(REG_SZ));
    // The Run value holds the path in quotes even though this path has no blanks.
    EXPECT_EQ(written.bytes, wideBytes(L"\"C:\\P\\q.exe\""));
    const ValueRead approved = readMachineValue(kMachineApprovalKey);
    EXPECT_EQ(approved.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(approved.bytes, kApproved);
}

TEST_F(MachineAutostart, SetSystemApprovesAnEntryTheUserHadTurnedOff)
{
    // Starting from different approval bytes shows the helper overwrites them rather than keeping
    // them.
    ASSERT_TRUE(approval.setBinary({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(runHelper(L"--set-system \"C:\\Program Files\\Quibo\\quibo.exe\"").exitCode, 0u);

    EXPECT_EQ(readMachineValue(kMachineRunKey).bytes, wideBytes(L"\"C:\\Program Files\\Quibo\\quibo.exe\""));
    EXPECT_EQ(readMachineValue(kMachineApprovalKey).bytes, kApproved);
}

TEST_F(MachineAutostart, RemoveSystemDeletesTheRunValueAndLeavesTheApproval)
{
    ASSERT_TRUE(run.setText(L"\"C:\\P\\q.exe\""));
    ASSERT_TRUE(approval.setBinary(kApproved));

    const HelperProcessRun removed = runHelper(L"--remove-system");
    EXPECT_EQ(removed.exitCode, 0u);
    EXPECT_FALSE(readMachineValue(kMachineRunKey).present);
    // Removing the Run value leaves the approval value as it was.
    EXPECT_EQ(readMachineValue(kMachineApprovalKey).bytes, kApproved);

    // Without a value there is nothing to do, and that is done too.
    const HelperProcessRun again = runHelper(L"--remove-system");
    EXPECT_EQ(again.exitCode, 0u);
    EXPECT_TRUE(removed.boxes.empty());
    EXPECT_TRUE(again.boxes.empty());
    EXPECT_EQ(readMachineValue(kMachineApprovalKey).bytes, kApproved);
}

} // namespace
