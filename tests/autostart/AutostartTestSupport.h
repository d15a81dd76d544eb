#pragma once

#include "autostart/AutostartEntries.h"
#include "autostart/InstallHelperLaunch.h"
#include "autostart/ProgramFileProtection.h"
#include "clipui/MessageBoxSink.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/UserRegistryValue.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this process redirected to two
// fresh keys for the life of the scope (removed afterwards), so that a test
// can leave a key out without touching the prefix's own. A program this
// process starts still sees the real roots.
class RedirectedRegistryRoots
{
public:
    RedirectedRegistryRoots();
    ~RedirectedRegistryRoots();
    RedirectedRegistryRoots(const RedirectedRegistryRoots&) = delete;
    RedirectedRegistryRoots& operator=(const RedirectedRegistryRoots&) = delete;

    bool ready() const { return m_ready; }

private:
    std::wstring m_base;
    HKEY m_user = nullptr;
    HKEY m_machine = nullptr;
    bool m_ready = false;
};

// The four "Quibo" values (Run and approval, of the user and of the
// machine), saved before the test and put back after it.
class AutostartValues
{
public:
    AutostartValues();

    // Removes all four.
    bool clear() const;
    // A Run value naming programFile and an approval value of these bytes
    // (none when empty) under root.
    bool setEntry(HKEY root, const std::string& programFile, const std::vector<BYTE>& approval) const;

    const ScopedRegistryValue& run(HKEY root) const { return root == HKEY_LOCAL_MACHINE ? m_machineRun : m_userRun; }
    const ScopedRegistryValue& approval(HKEY root) const
    {
        return root == HKEY_LOCAL_MACHINE ? m_machineApproval : m_userApproval;
    }

private:
    ScopedRegistryValue m_userRun;
    ScopedRegistryValue m_userApproval;
    ScopedRegistryValue m_machineRun;
    ScopedRegistryValue m_machineApproval;
};

// Writes a value under a key of root, creating the key.
bool writeRegistryValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes);

// A value as it is now: present, its type and bytes.
struct RegistryValueRead
{
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};
RegistryValueRead readRegistryValue(HKEY root, const wchar_t* key, const wchar_t* name);
// The bytes of a REG_SZ value holding text, its terminating zero included.
std::vector<BYTE> wideTextBytes(const std::wstring& text);

inline const std::vector<BYTE> kApprovedBytes = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline const std::vector<BYTE> kDisabledBytes = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The program file pointed at path for the life of the scope; the module's
// own path afterwards (scopes do not nest).
class PointedProgramFile
{
public:
    explicit PointedProgramFile(const char* path);
    ~PointedProgramFile();
    PointedProgramFile(const PointedProgramFile&) = delete;
    PointedProgramFile& operator=(const PointedProgramFile&) = delete;
};

// A scratch folder standing for the program's: the program file is pointed
// at "quibo.exe" in it (which need not exist), and the stand-in helper lies
// beside it under the real helper's name.
class StandInProgramFolder
{
public:
    StandInProgramFolder();
    StandInProgramFolder(const StandInProgramFolder&) = delete;
    StandInProgramFolder& operator=(const StandInProgramFolder&) = delete;

    bool ready() const { return m_ready; }
    const std::string& programFile() const { return m_programFile; }
    const std::string& folder() const { return m_scratch.path(); }
    // The code the helper exits with from its next run on.
    void setHelperExitCode(int code) const;
    // The arguments of each run of the helper so far, joined by tabs.
    std::vector<std::string> helperRuns() const;
    void forgetHelperRuns() const;

private:
    ScratchFolder m_scratch;
    std::string m_programFile;
    PointedProgramFile m_pointed;
    bool m_ready = false;
};

// The message boxes shown; the questions (OK and Cancel) answered from a
// script, IDOK once it runs out.
class ScriptedMessageBoxes : public MessageBoxSink
{
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;

    struct Box
    {
        HWND owner = nullptr;
        std::string text;
        std::string caption;
        unsigned style = 0;
    };

    int show(HWND owner, const char* text, const char* caption, unsigned style) override;

    std::vector<int> answers;
    std::vector<Box> boxes;

private:
    MessageBoxSink* m_previous = nullptr;
    size_t m_questions = 0;
};

// Descriptors from SDDL texts: one per path, else the default one.
class SddlDescriptors : public SecurityDescriptorReader
{
public:
    explicit SddlDescriptors(const wchar_t* defaultSddl);
    ~SddlDescriptors() override;

    bool read(const char* path, ScopedLocalMemory& descriptor) override;

    std::map<std::string, std::wstring> byPath;
    std::vector<std::string> paths;

private:
    std::wstring m_default;
    SecurityDescriptorReader* m_previous = nullptr;
};

// Owned by and only changed by SYSTEM and Administrators, read by users: a
// folder under Program Files.
inline constexpr wchar_t kAdministratorsOnlySddl[] = L"O:BAG:SYD:(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)";

// Installs a starter for the helper in place of the shell's, for the life of
// the scope.
class InstalledHelperStarter
{
public:
    explicit InstalledHelperStarter(InstallHelperStarter& starter) : m_previous(setInstallHelperStarter(&starter)) {}
    ~InstalledHelperStarter() { setInstallHelperStarter(m_previous); }
    InstalledHelperStarter(const InstalledHelperStarter&) = delete;
    InstalledHelperStarter& operator=(const InstalledHelperStarter&) = delete;

private:
    InstallHelperStarter* m_previous;
};

// A start that the system refuses with error (ERROR_CANCELLED: the user
// declined the elevation prompt).
class RefusedStart : public InstallHelperStarter
{
public:
    explicit RefusedStart(DWORD error) : m_error(error) {}
    bool start(HWND, const char*, const char*, const char*, const char*, int, HANDLE* process) override
    {
        ++starts;
        *process = nullptr;
        SetLastError(m_error);
        return false;
    }
    int starts = 0;

private:
    DWORD m_error;
};
