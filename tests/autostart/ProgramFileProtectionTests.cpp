/*
 * Tests the rule that only administrators can change the program file. It first checks single
 * security descriptors built from SDDL, then the path from the program file up to its root.
 * onlyAdministratorsCanChange judges one descriptor at a given level, and the same descriptor can
 * pass at the file and folder yet fail further up, or the reverse.
 * onlyAdministratorsCanChangeProgramFile walks the path. SddlDescriptors records every path it is
 * asked for and answers with per-path SDDL, so each case checks both the verdict and where the
 * walk stopped. Real files are judged last, except under Wine.
 */
#include "AutostartTestSupport.h"

#include "autostart/ProgramFileProtection.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/Wine.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Returns an empty ScopedLocalMemory when the SDDL does not parse; the tests assert against that
// before judging.
ScopedLocalMemory descriptorFrom(const std::wstring& sddl)
{
    PSECURITY_DESCRIPTOR built = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &built, nullptr))
        return ScopedLocalMemory();
    return ScopedLocalMemory(built);
}

const std::wstring kUser = L"S-1-5-21-1004336348-1177238915-682003330-1001";
const std::wstring kTrustedInstaller = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// SYSTEM and Administrators in full, users reading and running.
const std::wstring kAdministration = L"(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";

// The root of the system drive as Windows sets it up: owned by
// TrustedInstaller, every signed-in user may create folders in it and gets
// changing rights in what they create.
const std::wstring kSystemDriveRoot = L"O:" + kTrustedInstaller + L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"
                                      L"(A;OICI;0x1200a9;;;BU)(A;OICIIO;SDGRGWGX;;;AU)(A;;0x4;;;AU)";

} // namespace

TEST(ProgramFileProtection, TheRuleOverOneDescriptor)
{
    // Read across a row. A user with write, or signed-in users who may create folders, fail at the
    // file and its folder but pass further up. WRITE_DAC, taking ownership, delete, delete
    // children and generic all fail at every level. Inherit-only and deny entries do not count. An
    // owner that is a user, the users group, or no owner at all fails everywhere. An empty DACL
    // passes but a missing DACL fails.
    const struct
    {
        const char* name;
        std::wstring sddl;
        // At the program file, in its folder, further up.
        bool file;
        bool folder;
        bool above;
    } cases[] = {
        {"Administrators and SYSTEM only", L"O:BAD:" + kAdministration, true, true, true},
        {"owned by SYSTEM", L"O:SYD:" + kAdministration, true, true, true},
        {"owned by TrustedInstaller", L"O:" + kTrustedInstaller + L"D:(A;;FA;;;" + kTrustedInstaller + L")" + kAdministration,
         true, true, true},
        {"an empty DACL", L"O:BAD:", true, true, true},
        {"owner a user", L"O:" + kUser + L"D:" + kAdministration, false, false, false},
        {"owner the users", L"O:BUD:" + kAdministration, false, false, false},
        {"no owner", L"D:" + kAdministration, false, false, false},
        {"a user with write", L"O:BAD:" + kAdministration + L"(A;;FW;;;" + kUser + L")", false, false, true},
        {"the users with write data", L"O:BAD:" + kAdministration + L"(A;;0x2;;;BU)", false, false, true},
        {"a user with WRITE_DAC", L"O:BAD:" + kAdministration + L"(A;;WD;;;" + kUser + L")", false, false, false},
        {"a user who may take ownership", L"O:BAD:" + kAdministration + L"(A;;WO;;;" + kUser + L")", false, false,
         false},
        {"signed-in users who may delete", L"O:BAD:" + kAdministration + L"(A;;SD;;;AU)", false, false, false},
        {"signed-in users who may delete children", L"O:BAD:" + kAdministration + L"(A;;0x40;;;AU)", false, false,
         false},
        {"signed-in users who may create folders", L"O:BAD:" + kAdministration + L"(A;;0x4;;;AU)", false, false, true},
        {"everyone with generic all", L"O:BAD:" + kAdministration + L"(A;;GA;;;WD)", false, false, false},
        {"an inherit-only CREATOR OWNER entry", L"O:BAD:" + kAdministration + L"(A;OICIIO;GA;;;CO)", true, true, true},
        {"an inherit-only entry for users", L"O:BAD:" + kAdministration + L"(A;OICIIO;FA;;;BU)", true, true, true},
        {"a denying entry for users", L"O:BAD:(D;;FA;;;BU)" + kAdministration, true, true, true},
        {"no DACL", L"O:BA", false, false, false},
        {"the root of the system drive", kSystemDriveRoot, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLocalMemory descriptor = descriptorFrom(c.sddl);
        ASSERT_TRUE(descriptor.isValid());
        EXPECT_EQ(onlyAdministratorsCanChange(descriptor.get(), ProgramPathLevel::ProgramFile), c.file);
        EXPECT_EQ(onlyAdministratorsCanChange(descriptor.get(), ProgramPathLevel::ProgramFolder), c.folder);
        EXPECT_EQ(onlyAdministratorsCanChange(descriptor.get(), ProgramPathLevel::FolderAbove), c.above);
    }
    // A null descriptor is never judged protected.
    EXPECT_FALSE(onlyAdministratorsCanChange(nullptr, ProgramPathLevel::ProgramFile));
}

TEST(ProgramFileProtection, ANullDaclIsOpenToAll)
{
    // Built by hand: Wine's SDDL parser reads "D:NO_ACCESS_CONTROL" as an
    // empty DACL, which lets nobody in.
    static BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(administrators);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize));
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
    // A present DACL given as a null pointer is a null DACL, unlike the empty DACL above, so every
    // level must refuse it.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));

    for (ProgramPathLevel level :
         {ProgramPathLevel::ProgramFile, ProgramPathLevel::ProgramFolder, ProgramPathLevel::FolderAbove})
        EXPECT_FALSE(onlyAdministratorsCanChange(&descriptor, level));
}

TEST(ProgramFileProtection, TheProgramFileAndEveryFolderAboveItAreJudged)
{
    const std::wstring administration = L"O:BAD:" + kAdministration;
    const std::wstring createFolders = L"O:BAD:" + kAdministration + L"(A;;0x4;;;AU)";
    const std::wstring deleteChildren = L"O:BAD:" + kAdministration + L"(A;;0x40;;;AU)";
    // paths is the exact order of descriptor lookups: the file, its folder, then each folder up to
    // the drive root or the share.
    const struct
    {
        const char* name;
        const char* programFile;
        // A descriptor other than the administrators' one, at one path.
        const char* otherPath;
        std::wstring otherSddl;
        bool protectedFile;
        std::vector<std::string> paths;
    } cases[] = {
        {"Program Files", "C:\\Program Files\\Quibo\\quibo.exe", "C:\\", kSystemDriveRoot, true,
         {"C:\\Program Files\\Quibo\\quibo.exe", "C:\\Program Files\\Quibo", "C:\\Program Files", "C:\\"}},
        {"users may add files beside the program", "C:\\Program Files\\Quibo\\quibo.exe", "C:\\Program Files\\Quibo",
         createFolders, false, {"C:\\Program Files\\Quibo\\quibo.exe", "C:\\Program Files\\Quibo"}},
        {"users may delete the program's folder", "C:\\Program Files\\Quibo\\quibo.exe", "C:\\Program Files",
         deleteChildren, false,
         {"C:\\Program Files\\Quibo\\quibo.exe", "C:\\Program Files\\Quibo", "C:\\Program Files"}},
        {"a descriptor that cannot be read", "C:\\Tools\\quibo.exe", "C:\\Tools", L"not SDDL", false,
         {"C:\\Tools\\quibo.exe", "C:\\Tools"}},
        {"at the root", "D:\\quibo.exe", nullptr, L"", true, {"D:\\quibo.exe", "D:\\"}},
        {"on a share", "\\\\server\\share\\Quibo\\quibo.exe", nullptr, L"", true,
         {"\\\\server\\share\\Quibo\\quibo.exe", "\\\\server\\share\\Quibo", "\\\\server\\share\\"}},
        {"a relative path", "Quibo\\quibo.exe", nullptr, L"", false, {}},
        {"a bare file name", "quibo.exe", nullptr, L"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every path without its own entry gets the administrators' descriptor. The walk stops at
        // the first path that fails. For example, with create-folder rights on the program folder
        // it ends there after two lookups, and a relative path or bare name makes no lookup at
        // all.
        SddlDescriptors descriptors(administration.c_str());
        if (c.otherPath != nullptr)
            descriptors.byPath[c.otherPath] = c.otherSddl;

        EXPECT_EQ(onlyAdministratorsCanChangeProgramFile(c.programFile), c.protectedFile);

        EXPECT_EQ(descriptors.paths, c.paths);
    }
}

TEST(ProgramFileProtection, ReadsTheDescriptorsOfRealFiles)
{
    SKIP_UNDER_WINE("Wine keeps no NTFS permissions, so real files have no descriptors to judge");
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    // The system's cmd.exe serves as a file only administrators may change. A file the test writes
    // itself has the running user as owner and so fails.
    EXPECT_TRUE(onlyAdministratorsCanChangeProgramFile(toUtf8(std::wstring(system) + L"\\cmd.exe").c_str()));

    // Whoever made it owns it.
    ScratchFolder scratch;
    ASSERT_TRUE(writeTestFile(scratch.file("quibo.exe"), "MZ"));
    EXPECT_FALSE(onlyAdministratorsCanChangeProgramFile(scratch.file("quibo.exe").c_str()));
}
