/*
 * Implements the helpers the autostart tests share: registry redirection, value reads and writes,
 * the pointed program file, a scratch program folder holding the fake helper, scripted message
 * boxes and SDDL-based descriptors. The classes that hook into the program take over a global
 * setting in their constructor and hand back the previous one in their destructor. Instances
 * therefore have to be destroyed in the reverse order of their creation.
 */
#include "AutostartTestSupport.h"

#include "autostart/AutostartProgramFile.h"
#include "base/ScopedHandles.h"
#include "fixtures/TestProgramFolder.h"
#include "fixtures/WideStrings.h"

#include <sddl.h>

#include <atomic>
#include <sstream>

RedirectedRegistryRoots::RedirectedRegistryRoots()
{
    // The process id keeps concurrent runs of the suite apart, and the counter keeps apart the
    // instances within one run, such as one per table row.
    static std::atomic<unsigned> counter{0};
    m_base = L"Software\\Quibo autostart tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-"
             + std::to_wstring(counter++);
    const std::wstring user = m_base + L"\\user";
    const std::wstring machine = m_base + L"\\machine";
    // Both fresh keys lie under the real HKCU, so writing the redirected machine root needs no
    // admin rights. If either creation fails, m_ready stays false and no override is made.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, user.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr)
            != ERROR_SUCCESS
        || RegCreateKeyExW(HKEY_CURRENT_USER, machine.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_machine,
                           nullptr)
               != ERROR_SUCCESS)
        return;
    // ready() needs both overrides to succeed.
    m_ready = RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine) == ERROR_SUCCESS
              && RegOverridePredefKey(HKEY_CURRENT_USER, m_user) == ERROR_SUCCESS;
}

RedirectedRegistryRoots::~RedirectedRegistryRoots()
{
    // The overrides are lifted before the keys they point at are closed and deleted.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (m_user != nullptr)
        RegCloseKey(m_user);
    if (m_machine != nullptr)
        RegCloseKey(m_machine);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_base.c_str());
    // The parent goes when no other run of the suite still uses it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Quibo autostart tests");
}

AutostartValues::AutostartValues()
    : m_userRun(HKEY_CURRENT_USER, kAutostartRunKey, kAutostartValueName),
      m_userApproval(HKEY_CURRENT_USER, kAutostartApprovalKey, kAutostartValueName),
      m_machineRun(HKEY_LOCAL_MACHINE, kAutostartRunKey, kAutostartValueName),
      m_machineApproval(HKEY_LOCAL_MACHINE, kAutostartApprovalKey, kAutostartValueName)
{
}

bool AutostartValues::clear() const
{
    // The && stops at the first removal that fails and leaves the later values in place.
    return m_userRun.remove() && m_userApproval.remove() && m_machineRun.remove() && m_machineApproval.remove();
}

bool AutostartValues::setEntry(HKEY root, const std::string& programFile, const std::vector<BYTE>& approvalBytes) const
{
    // The Run value holds the program file in double quotes, the same form setUserAutostart
    // writes.
    if (!run(root).setText(toWide("\"" + programFile + "\"").c_str()))
        return false;
    // Empty approval bytes write no approval value and still count as success.
    return approvalBytes.empty() || approval(root).setBinary(approvalBytes);
}

bool writeRegistryValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes)
{
    ScopedRegistryKey created;
    // Missing keys along the path are created, so a test does not have to build them first.
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, created.receive(), nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(created.get(), name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

RegistryValueRead readRegistryValue(HKEY root, const wchar_t* key, const wchar_t* name)
{
    RegistryValueRead value;
    ScopedRegistryKey opened;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, opened.receive()) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    // The first query only asks for the size; a missing key or value leaves present false with
    // empty bytes.
    if (RegQueryValueExW(opened.get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.bytes.resize(size);
    value.present =
        RegQueryValueExW(opened.get(), name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS;
    // The second query can report a smaller size, so the buffer is cut down to the bytes actually
    // returned.
    value.bytes.resize(size);
    return value;
}

std::vector<BYTE> wideTextBytes(const std::wstring& text)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // The terminating zero is included: L"x" gives (1 + 1) * 2 = 4 bytes with the two-byte wchar_t
    // of Windows.
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

PointedProgramFile::PointedProgramFile(const char* path)
{
    setAutostartProgramFile(path);
}

PointedProgramFile::~PointedProgramFile()
{
    setAutostartProgramFile(nullptr);
}

// m_programFile is declared before m_pointed, so it holds the path before m_pointed takes its
// c_str(). Reordering these members would hand a pointer to an empty string.
StandInProgramFolder::StandInProgramFolder()
    : m_programFile(m_scratch.file("quibo.exe")), m_pointed(m_programFile.c_str())
{
    const std::string helper = testProgramFolder() + "\\autostart_fake_helper.exe";
    // FALSE lets the copy overwrite an existing file; ready() depends only on this copy.
    m_ready = CopyFileW(toWide(helper).c_str(), toWide(m_scratch.file(kInstallHelperFileName)).c_str(), FALSE) != FALSE;
}

void StandInProgramFolder::setHelperExitCode(int code) const
{
    // The helper reads this file on each run, so a new code applies from the next run on.
    writeTestFile(m_scratch.file("helper-exit-code.txt"), std::to_string(code));
}

std::vector<std::string> StandInProgramFolder::helperRuns() const
{
    std::string text;
    std::vector<std::string> runs;
    // With no log file, no run has happened yet, and the result is empty.
    if (!readTestFile(m_scratch.file("helper-runs.txt"), &text))
        return runs;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        runs.push_back(line);
    return runs;
}

void StandInProgramFolder::forgetHelperRuns() const
{
    DeleteFileW(toWide(m_scratch.file("helper-runs.txt")).c_str());
}

ScriptedMessageBoxes::ScriptedMessageBoxes() : m_previous(setMessageBoxSink(this)) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    setMessageBoxSink(m_previous);
}

int ScriptedMessageBoxes::show(HWND owner, const char* text, const char* caption, unsigned style)
{
    boxes.push_back({owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
    // Boxes that are not OK/Cancel, such as warnings and failures, are answered IDOK and do not
    // use up a scripted answer.
    if ((style & MB_TYPEMASK) != MB_OKCANCEL)
        return IDOK;
    const size_t asked = m_questions++;
    // With answers {IDCANCEL}, the first question gets IDCANCEL and every later one gets IDOK.
    return asked < answers.size() ? answers[asked] : IDOK;
}

SddlDescriptors::SddlDescriptors(const wchar_t* defaultSddl)
    : m_default(defaultSddl), m_previous(setSecurityDescriptorReader(this))
{
}

SddlDescriptors::~SddlDescriptors()
{
    setSecurityDescriptorReader(m_previous);
}

bool SddlDescriptors::read(const char* path, ScopedLocalMemory& descriptor)
{
    // Every path asked for is recorded, even when the conversion below fails.
    paths.push_back(path);
    const auto found = byPath.find(path);
    const std::wstring& sddl = found != byPath.end() ? found->second : m_default;
    PSECURITY_DESCRIPTOR built = nullptr;
    // On a failed conversion, descriptor keeps what it held and false is returned.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &built, nullptr))
        return false;
    descriptor.reset(built);
    return true;
}
