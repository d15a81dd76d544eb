#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>

// A machine-wide Run value starts the program at every user's logon with
// that user's rights, so it may only name a file that no ordinary user can
// replace: the program file and every folder above it must be owned by, and
// let only SYSTEM, Administrators or TrustedInstaller write, delete or change
// permissions.

// Where a descriptor sits on the program's path. Creating files or folders
// counts on the program file and in its own folder (a file put beside the
// program, a library among them, is loaded by it); further up it replaces
// nothing, and the root of the system drive lets every signed-in user create
// folders.
enum class ProgramPathLevel
{
    ProgramFile,
    ProgramFolder,
    FolderAbove,
};

// The rule over one descriptor (owner and DACL). A missing owner, a null or
// missing DACL (open to all) and an allowing entry of a kind it cannot read
// fail it; entries that only pass down to new children (inherit-only) grant
// nothing here.
bool onlyAdministratorsCanChange(PSECURITY_DESCRIPTOR descriptor, ProgramPathLevel level);

// The rule over the program file and each folder above it up to the root of
// its drive or share; false for a path without such a root or a descriptor
// that cannot be read.
bool onlyAdministratorsCanChangeProgramFile(const char* programFile);

// Where the descriptors come from: the file system, or in tests descriptors
// built from SDDL (Wine keeps no NTFS permissions).
class SecurityDescriptorReader
{
public:
    virtual ~SecurityDescriptorReader() = default;
    // The owner and DACL of the file or folder at path; false when they
    // cannot be read.
    virtual bool read(const char* path, ScopedLocalMemory& descriptor) = 0;
};

// Null puts the file system's back; returns the one installed before (null
// for the file system's).
SecurityDescriptorReader* setSecurityDescriptorReader(SecurityDescriptorReader* reader);
