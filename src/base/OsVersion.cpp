/*
 * Reads the running Windows version once through RtlGetVersion, looked up in ntdll at run time,
 * and hands the cached numbers to every later call.
 */
#include "base/OsVersion.h"

#include <mutex>

namespace {

struct OsVersionNumbers
{
    bool available = false;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
};

const OsVersionNumbers& cachedVersion()
{
    static OsVersionNumbers numbers;
    static std::once_flag once;
    // call_once makes the first caller do the lookup while concurrent callers wait. A failure
    // leaves available false and every number 0, and it is not retried.
    std::call_once(once, [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (ntdll == nullptr)
            return;
        using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
        auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        OSVERSIONINFOW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        // RtlGetVersion returns 0 on success; any other status counts as unavailable.
        if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0)
            return;
        numbers.available = true;
        numbers.major = info.dwMajorVersion;
        numbers.minor = info.dwMinorVersion;
        numbers.build = info.dwBuildNumber;
    });
    return numbers;
}

}

int getOsVersion(DWORD* major, DWORD* minor, DWORD* build)
{
    const OsVersionNumbers& numbers = cachedVersion();
    if (major != nullptr)
        *major = numbers.major;
    if (minor != nullptr)
        *minor = numbers.minor;
    if (build != nullptr)
        *build = numbers.build;
    return numbers.available ? 1 : 0;
}
