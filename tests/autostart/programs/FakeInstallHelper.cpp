// Stands in for quibo-install-helper.exe in the autostart tests, copied
// under that name into the scratch folder the program file is pointed at.
// Each run appends its arguments (without its own name), joined by tabs, as
// one UTF-8 line to "helper-runs.txt" beside it, and exits with the code
// written in "helper-exit-code.txt" beside it (0 without that file). Only a
// run that exits with 0 changes the machine's "Quibo" values, as the real
// helper does: "--set-system" with a path writes the Run value (the path in
// double quotes) and the approval value; "--remove-system" deletes the Run
// value.

#include "fixtures/WideStrings.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovalKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr wchar_t kValueName[] = L"Quibo";

std::wstring ownFolder()
{
    wchar_t path[32768] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

int chosenExitCode(const std::wstring& folder)
{
    HANDLE file = CreateFileW((folder + L"helper-exit-code.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char text[16] = {};
    DWORD read = 0;
    ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
    CloseHandle(file);
    return atoi(text);
}

bool record(const std::wstring& folder, const std::string& line)
{
    HANDLE file = CreateFileW((folder + L"helper-runs.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return wrote && written == line.size();
}

bool setSystem(const wchar_t* path)
{
    const std::wstring quoted = std::wstring(L"\"") + path + L"\"";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const LSTATUS set = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(quoted.c_str()),
                                       static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (set != ERROR_SUCCESS)
        return false;
    static const BYTE kApproved[12] = {2};
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApprovalKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const LSTATUS approved = RegSetValueExW(key, kValueName, 0, REG_BINARY, kApproved, sizeof(kApproved));
    RegCloseKey(key);
    return approved == ERROR_SUCCESS;
}

bool removeSystem()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const LSTATUS deleted = RegDeleteValueW(key, kValueName);
    RegCloseKey(key);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring folder = ownFolder();
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr)
        return 90;
    std::string line;
    for (int i = 1; i < count; ++i)
        line += (i > 1 ? "\t" : "") + toUtf8(args[i]);
    if (!record(folder, line + "\n")) {
        LocalFree(args);
        return 91;
    }

    int exitCode = chosenExitCode(folder);
    if (exitCode == 0) {
        const std::wstring action = count > 1 ? args[1] : L"";
        if (action == L"--set-system" && count == 3)
            exitCode = setSystem(args[2]) ? 0 : 92;
        else if (action == L"--remove-system" && count == 2)
            exitCode = removeSystem() ? 0 : 93;
    }
    LocalFree(args);
    return exitCode;
}
