/*
 * Tests the query and the user-side writes of the autostart entries against a registry redirected
 * by RedirectedRegistryRoots, so each case starts from empty user and machine roots. writeEntry
 * builds one root's Run value and approval value as a case describes. The tests then check
 * isAutostartEntryActive and queryAutostartMode, or call setUserAutostart and removeUserAutostart
 * and read the values back. Each case makes its own RedirectedRegistryRoots inside the loop, so
 * nothing written by one case is seen by the next.
 */
#include "AutostartTestSupport.h"

#include "autostart/AutostartEntries.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// What stands under a root's approval key.
enum class Approval
{
    // The approval key itself is absent, so neither the key nor the value exists.
    KeyMissing,
    // The approval key exists but holds no value of this name.
    ValueMissing,
    // A REG_BINARY value of zero bytes.
    Empty,
    Enabled,
    Disabled,
    // The disabled bytes with one extra zero byte, which makes thirteen bytes.
    ThirteenBytes,
};

struct RootCase
{
    const char* name;
    bool runValue;
    Approval approval;
    // Whether the root's entry should count as active; the table below shows that only the exact
    // twelve disabled bytes turn an existing Run value off.
    bool active;
};

// A Run value is written only when runValue is set, so a case can have an approval value with no
// Run value. The ASSERT macros return from this void function only, so the caller goes on after a
// failed write and its own expectations then fail.
void writeEntry(HKEY root, bool runValue, Approval approval)
{
    if (runValue) {
        ASSERT_TRUE(writeRegistryValue(root, kAutostartRunKey, kAutostartValueName, REG_SZ,
                                       wideTextBytes(L"\"C:\\Program Files\\Quibo\\quibo.exe\"")));
    }
    std::vector<BYTE> bytes;
    // KeyMissing and ValueMissing return early, because no value is written for them; the other
    // cases fall through to a single REG_BINARY write.
    switch (approval) {
    case Approval::KeyMissing:
        return;
    case Approval::ValueMissing: {
        HKEY key = nullptr;
        // Creating the key and closing it right away leaves the key in place with no values under
        // it.
        ASSERT_EQ(RegCreateKeyExW(root, kAutostartApprovalKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        return;
    }
    case Approval::Empty:
        // bytes stays empty, so the value is written with a size of zero.
        break;
    case Approval::Enabled:
        bytes = kApprovedBytes;
        break;
    case Approval::Disabled:
        bytes = kDisabledBytes;
        break;
    case Approval::ThirteenBytes:
        // Turned off in its first byte, but not a value Windows wrote.
        bytes = kDisabledBytes;
        bytes.push_back(0);
        break;
    }
    ASSERT_TRUE(writeRegistryValue(root, kAutostartApprovalKey, kAutostartValueName, REG_BINARY, bytes));
}

// Each row runs once under HKCU and once under HKLM. For example, "approval of 13 bytes" still
// expects an active entry, so a longer value that begins with the disabled byte does not turn the
// entry off.
const RootCase kRootCases[] = {
    {"no Run value", false, Approval::Enabled, false},
    {"approval key missing", true, Approval::KeyMissing, true},
    {"approval value missing", true, Approval::ValueMissing, true},
    {"approval value empty", true, Approval::Empty, true},
    {"approved (02 00 ...)", true, Approval::Enabled, true},
    {"turned off (03 00 ...)", true, Approval::Disabled, false},
    {"approval of 13 bytes", true, Approval::ThirteenBytes, true},
};

} // namespace

TEST(AutostartEntries, QueryReadsTheRunAndApprovalValuesOfEachRoot)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const bool machine = root == HKEY_LOCAL_MACHINE;
        for (const RootCase& c : kRootCases) {
            SCOPED_TRACE(std::string(machine ? "machine: " : "user: ") + c.name);
            // A new redirection for each case, so the keys of the case before are already removed.
            RedirectedRegistryRoots roots;
            ASSERT_TRUE(roots.ready());
            writeEntry(root, c.runValue, c.approval);
            EXPECT_EQ(isAutostartEntryActive(root), c.active);
            // A case with only one root written gives Off when that entry is inactive; otherwise
            // it gives ForEveryone for HKLM and ForMe for HKCU.
            const AutostartMode expected = !c.active ? AutostartMode::Off
                                           : machine ? AutostartMode::ForEveryone
                                                     : AutostartMode::ForMe;
            EXPECT_EQ(queryAutostartMode(), expected);
        }
    }
}

// Both roots carry an entry here. The machine entry decides the mode only while it is approved;
// once it is turned off, the user's approved entry gives ForMe.
TEST(AutostartEntries, TheMachineEntryWinsOnlyWhileItIsActive)
{
    const struct
    {
        const char* name;
        Approval machine;
        AutostartMode expected;
    } cases[] = {
        {"machine active", Approval::Enabled, AutostartMode::ForEveryone},
        {"machine turned off", Approval::Disabled, AutostartMode::ForMe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RedirectedRegistryRoots roots;
        ASSERT_TRUE(roots.ready());
        writeEntry(HKEY_CURRENT_USER, true, Approval::Enabled);
        writeEntry(HKEY_LOCAL_MACHINE, true, c.machine);
        EXPECT_EQ(queryAutostartMode(), c.expected);
    }
}

TEST(AutostartEntries, SetUserWritesTheQuotedProgramFileAndApprovesIt)
{
    // The second path holds a space and a non-ASCII character encoded in UTF-8, so the check at
    // the end also covers the conversion to wide text.
    for (const char* programFile : {"C:\\Program Files\\Quibo\\quibo.exe", "D:\\Werkzeuge\\Zwischenablage \xC3\xBC\\quibo.exe"}) {
        SCOPED_TRACE(programFile);
        RedirectedRegistryRoots roots;
        ASSERT_TRUE(roots.ready());
        PointedProgramFile pointed(programFile);
        // Turned off in Windows' list before: choosing it again turns it on.
        ASSERT_TRUE(writeRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, L"Other", REG_SZ, wideTextBytes(L"x")));
        ASSERT_TRUE(writeRegistryValue(HKEY_CURRENT_USER, kAutostartApprovalKey, kAutostartValueName, REG_BINARY,
                                       kDisabledBytes));

        EXPECT_EQ(setUserAutostart(), ERROR_SUCCESS);

        const RegistryValueRead run = readRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, kAutostartValueName);
        ASSERT_TRUE(run.present);
        EXPECT_EQ(run.type, static_cast<DWORD>(REG_SZ));
        // The Run value must be the program file wrapped in double quotes, stored with its
        // terminating zero.
        EXPECT_EQ(run.bytes, wideTextBytes(L"\"" + toWide(programFile) + L"\""));
        const RegistryValueRead approval =
            readRegistryValue(HKEY_CURRENT_USER, kAutostartApprovalKey, kAutostartValueName);
        ASSERT_TRUE(approval.present);
        EXPECT_EQ(approval.type, static_cast<DWORD>(REG_BINARY));
        EXPECT_EQ(approval.bytes, kApprovedBytes);
        EXPECT_EQ(queryAutostartMode(), AutostartMode::ForMe);
    }
}

// Nothing creates the user's Run key in the fresh root. setUserAutostart still reports success and
// writes the approval, but no Run value appears, so the mode stays Off.
TEST(AutostartEntries, SetUserApprovesEvenWhenTheRunKeyCannotBeOpened)
{
    RedirectedRegistryRoots roots;
    ASSERT_TRUE(roots.ready());
    PointedProgramFile pointed("C:\\Program Files\\Quibo\\quibo.exe");

    EXPECT_EQ(setUserAutostart(), ERROR_SUCCESS);

    EXPECT_FALSE(readRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, kAutostartValueName).present);
    EXPECT_EQ(readRegistryValue(HKEY_CURRENT_USER, kAutostartApprovalKey, kAutostartValueName).bytes, kApprovedBytes);
    EXPECT_EQ(queryAutostartMode(), AutostartMode::Off);
}

// Removing the user's entry deletes only the value named kAutostartValueName. The unrelated Other
// value stays, and the approval bytes stay approved.
TEST(AutostartEntries, RemoveUserDeletesTheRunValueAndLeavesTheApproval)
{
    RedirectedRegistryRoots roots;
    ASSERT_TRUE(roots.ready());
    PointedProgramFile pointed("C:\\Program Files\\Quibo\\quibo.exe");
    ASSERT_TRUE(writeRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, L"Other", REG_SZ, wideTextBytes(L"x")));
    ASSERT_EQ(setUserAutostart(), ERROR_SUCCESS);
    ASSERT_EQ(queryAutostartMode(), AutostartMode::ForMe);

    EXPECT_EQ(removeUserAutostart(), ERROR_SUCCESS);

    EXPECT_FALSE(readRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, kAutostartValueName).present);
    EXPECT_TRUE(readRegistryValue(HKEY_CURRENT_USER, kAutostartRunKey, L"Other").present);
    EXPECT_EQ(readRegistryValue(HKEY_CURRENT_USER, kAutostartApprovalKey, kAutostartValueName).bytes, kApprovedBytes);
    EXPECT_EQ(queryAutostartMode(), AutostartMode::Off);
}
