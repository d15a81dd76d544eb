#include "autostart/ProgramFileProtection.h"

#include "base/InstalledSeam.h"
#include "base/LongPathName.h"
#include "base/PathText.h"

#include <aclapi.h>

#include <cstring>
#include <vector>

namespace {

class FileSystemDescriptors : public SecurityDescriptorReader
{
public:
    bool read(const char* path, ScopedLocalMemory& descriptor) override
    {
        const LongPathName name(path);
        if (!name.isValid())
            return false;
        PSECURITY_DESCRIPTOR read = nullptr;
        if (GetNamedSecurityInfoW(name.wideForm(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                  nullptr, &read)
            != ERROR_SUCCESS)
            return false;
        descriptor.reset(read);
        return true;
    }
};

FileSystemDescriptors g_fileSystemDescriptors;
InstalledSeam<SecurityDescriptorReader> g_readerSeam(g_fileSystemDescriptors);

// S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464, the
// service SID of "NT SERVICE\TrustedInstaller", which owns the system's own
// folders.
bool isTrustedInstaller(PSID sid)
{
    static constexpr DWORD kSubAuthorities[] = {80, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};
    static constexpr SID_IDENTIFIER_AUTHORITY kNtAuthority = SECURITY_NT_AUTHORITY;
    constexpr UCHAR kCount = sizeof(kSubAuthorities) / sizeof(kSubAuthorities[0]);
    if (std::memcmp(GetSidIdentifierAuthority(sid), &kNtAuthority, sizeof(kNtAuthority)) != 0
        || *GetSidSubAuthorityCount(sid) != kCount)
        return false;
    for (UCHAR i = 0; i < kCount; ++i) {
        if (*GetSidSubAuthority(sid, i) != kSubAuthorities[i])
            return false;
    }
    return true;
}

bool isAdministration(PSID sid)
{
    return sid != nullptr && IsValidSid(sid)
           && (IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
               || isTrustedInstaller(sid));
}

// The rights by which a holder could put another file where the program's
// is: on every level, deleting or renaming it or a folder above it, and
// taking over its permissions; on the file and in its folder also writing.
ACCESS_MASK changingRights(ProgramPathLevel level)
{
    const ACCESS_MASK replacing = DELETE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER;
    if (level == ProgramPathLevel::FolderAbove)
        return replacing;
    return replacing | FILE_WRITE_DATA | FILE_APPEND_DATA;
}

// An allowing entry of a kind whose grantee cannot be read here (object and
// compound entries) counts as granting everything to anyone.
bool grantsChangeToOthers(const ACE_HEADER* header, ProgramPathLevel level)
{
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0)
        return false;
    switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
        // Both kinds start with the mask and then the SID.
        const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
        ACCESS_MASK mask = ace->Mask;
        GENERIC_MAPPING fileMapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
        MapGenericMask(&mask, &fileMapping);
        if ((mask & changingRights(level)) == 0)
            return false;
        return !isAdministration(const_cast<DWORD*>(&ace->SidStart));
    }
    case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        return true;
    default:
        // Denying, auditing and label entries grant nothing.
        return false;
    }
}

// The length of the drive root ("X:\") or share root ("\\server\share\")
// that starts path; 0 for any other form.
size_t rootLength(const char* path)
{
    const size_t length = std::strlen(path);
    if (length >= 3 && path[1] == ':' && isDirSeparator(path[2], true))
        return 3;
    if (length < 3 || !isDirSeparator(path[0], true) || !isDirSeparator(path[1], true))
        return 0;
    size_t at = 2;
    for (int part = 0; part < 2; ++part) {
        const size_t start = at;
        while (at < length && !isDirSeparator(path[at], true))
            ++at;
        if (at == start)
            return 0;
        ++at;
    }
    return at;
}

// The program file, its folder, and each folder above up to and with the
// root (written with its separator).
bool pathLevels(const char* programFile, std::vector<String>& levels)
{
    const size_t root = rootLength(programFile);
    if (root == 0 || std::strlen(programFile) <= root)
        return false;
    String current(programFile);
    levels.push_back(current);
    while (static_cast<size_t>(current.len()) > root) {
        String parent = parentPath(current.getValue());
        if (static_cast<size_t>(parent.len()) < root)
            parent.setN(programFile, root);
        if (static_cast<size_t>(parent.len()) >= static_cast<size_t>(current.len()))
            return false;
        levels.push_back(parent);
        current = parent;
    }
    return true;
}

}

bool onlyAdministratorsCanChange(PSECURITY_DESCRIPTOR descriptor, ProgramPathLevel level)
{
    if (descriptor == nullptr || !IsValidSecurityDescriptor(descriptor))
        return false;
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) || !isAdministration(owner))
        return false;
    BOOL present = FALSE;
    PACL dacl = nullptr;
    BOOL daclDefaulted = FALSE;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &daclDefaulted) || !present || dacl == nullptr)
        return false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace) || grantsChangeToOthers(static_cast<const ACE_HEADER*>(ace), level))
            return false;
    }
    return true;
}

bool onlyAdministratorsCanChangeProgramFile(const char* programFile)
{
    std::vector<String> levels;
    if (programFile == nullptr || !pathLevels(programFile, levels))
        return false;
    for (size_t i = 0; i < levels.size(); ++i) {
        const ProgramPathLevel level = i == 0   ? ProgramPathLevel::ProgramFile
                                       : i == 1 ? ProgramPathLevel::ProgramFolder
                                                : ProgramPathLevel::FolderAbove;
        ScopedLocalMemory descriptor;
        if (!g_readerSeam.get().read(levels[i].getValue(), descriptor)
            || !onlyAdministratorsCanChange(descriptor.get(), level))
            return false;
    }
    return true;
}

SecurityDescriptorReader* setSecurityDescriptorReader(SecurityDescriptorReader* reader)
{
    return g_readerSeam.install(reader);
}
