/*
 * Reads and writes the logon Run value and its StartupApproved companion in the registry.
 * queryAutostartMode checks the machine root before the user root. An entry counts only when its
 * Run value exists and its approval value does not mark it off. Setting the user's mode writes the
 * quoted program file and then a fixed enabled approval value; removing it deletes only the Run
 * value.
 */
#include "autostart/AutostartEntries.h"

#include "autostart/AutostartProgramFile.h"
#include "base/ScopedHandles.h"
#include "base/string/EncodedStr.h"

namespace {

bool runValueExists(HKEY root)
{
    ScopedRegistryKey run;
    if (RegOpenKeyExW(root, kAutostartRunKey, 0, KEY_QUERY_VALUE, run.receive()) != ERROR_SUCCESS)
        return false;
    return RegQueryValueExW(run.get(), kAutostartValueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Only a readable value of at most 12 bytes whose first byte has bit 0 set
// says "turned off"; anything else leaves the entry approved, as Windows'
// own start-up list treats it.
bool approved(HKEY root)
{
    ScopedRegistryKey approval;
    if (RegOpenKeyExW(root, kAutostartApprovalKey, 0, KEY_QUERY_VALUE, approval.receive()) != ERROR_SUCCESS)
        return true;
    BYTE value[sizeof(kAutostartApprovedValue)] = {};
    DWORD size = sizeof(value);
    if (RegQueryValueExW(approval.get(), kAutostartValueName, nullptr, nullptr, value, &size) != ERROR_SUCCESS)
        return true;
    // size is the count of bytes read. A value longer than the 12-byte buffer makes the query fail
    // with ERROR_MORE_DATA, so it is treated as approved above. For example, a first byte of 3
    // gives off and a first byte of 2 gives on.
    return size == 0 || (value[0] & 1) == 0;
}

void writeUserRunValue()
{
    ScopedRegistryKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAutostartRunKey, 0, KEY_SET_VALUE, run.receive()) != ERROR_SUCCESS)
        return;
    String programFile;
    if (!autostartProgramFile(programFile))
        return;
    // The path is wrapped in double quotes so that a folder with blanks reads as one program name;
    // an empty result writes nothing.
    const EncodedStr quoted(StringPrintf("\"%s\"", programFile.getValue()).getValue());
    if (quoted.isEmpty())
        return;
    // REG_SZ data counts its terminating zero.
    const DWORD bytes = static_cast<DWORD>((quoted.wideLength() + 1) * sizeof(wchar_t));
    RegSetValueExW(run.get(), kAutostartValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.wideOrDefault(L"")),
                   bytes);
}

}

bool isAutostartEntryActive(HKEY root)
{
    return runValueExists(root) && approved(root);
}

AutostartMode queryAutostartMode()
{
    if (isAutostartEntryActive(HKEY_LOCAL_MACHINE))
        return AutostartMode::ForEveryone;
    if (isAutostartEntryActive(HKEY_CURRENT_USER))
        return AutostartMode::ForMe;
    return AutostartMode::Off;
}

LSTATUS setUserAutostart()
{
    // Failures of the Run write are not reported: the result comes from the approval write alone.
    writeUserRunValue();

    ScopedRegistryKey approval;
    const LSTATUS created = RegCreateKeyExW(HKEY_CURRENT_USER, kAutostartApprovalKey, 0, nullptr, 0, KEY_SET_VALUE,
                                            nullptr, approval.receive(), nullptr);
    if (created != ERROR_SUCCESS)
        return created;
    return RegSetValueExW(approval.get(), kAutostartValueName, 0, REG_BINARY, kAutostartApprovedValue,
                          sizeof(kAutostartApprovedValue));
}

LSTATUS removeUserAutostart()
{
    ScopedRegistryKey run;
    const LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, kAutostartRunKey, 0, KEY_SET_VALUE, run.receive());
    if (opened != ERROR_SUCCESS)
        return opened;
    return RegDeleteValueW(run.get(), kAutostartValueName);
}
