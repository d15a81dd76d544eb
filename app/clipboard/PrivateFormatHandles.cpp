#include "clipboard/PrivateFormatHandles.h"

#include <vector>

namespace {

// Wine says by a name of its ntdll that it runs the program.
bool runsOnWine()
{
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

class SystemPrivateFormatRelease : public PrivateFormatRelease
{
public:
    bool freedBySystem() override { return runsOnWine(); }
    void freeHandle(HANDLE handle) override { GlobalFree(handle); }
};

SystemPrivateFormatRelease g_systemRelease;
PrivateFormatRelease* g_release = nullptr;
// The handles of private formats the clipboard holds from the program. UI
// thread only, as every clipboard write of the program.
std::vector<HANDLE> g_noted;

PrivateFormatRelease& currentRelease()
{
    return g_release != nullptr ? *g_release : g_systemRelease;
}

} // namespace

bool isPrivateClipboardFormat(uint32_t format)
{
    return format >= kFirstPrivateClipboardFormat && format <= kLastPrivateClipboardFormat;
}

void notePrivateFormatHandle(uint32_t format, HANDLE handle)
{
    if (isPrivateClipboardFormat(format) && handle != nullptr)
        g_noted.push_back(handle);
}

void releasePrivateFormatHandles()
{
    std::vector<HANDLE> noted;
    noted.swap(g_noted);
    PrivateFormatRelease& release = currentRelease();
    if (release.freedBySystem())
        return;
    for (HANDLE handle : noted)
        release.freeHandle(handle);
}

PrivateFormatRelease* setPrivateFormatRelease(PrivateFormatRelease* release)
{
    PrivateFormatRelease* previous = g_release;
    g_release = release;
    return previous;
}
