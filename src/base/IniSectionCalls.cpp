/*
 * Routes the section read, write and delete calls through a replaceable object. The default object
 * forwards each call to the Win32 private-profile functions, and setIniSectionCalls swaps in
 * another object globally.
 */
#include "base/IniSectionCalls.h"

namespace {

IniSectionCalls g_systemSectionCalls;
IniSectionCalls* g_installedSectionCalls = nullptr;

}

DWORD IniSectionCalls::readSection(const wchar_t* section, wchar_t* buffer, DWORD chars, const wchar_t* file)
{
    return GetPrivateProfileSectionW(section, buffer, chars, file);
}

bool IniSectionCalls::writeSection(const wchar_t* section, const wchar_t* block, const wchar_t* file)
{
    return WritePrivateProfileSectionW(section, block, file) != FALSE;
}

bool IniSectionCalls::deleteSection(const wchar_t* section, const wchar_t* file)
{
    // A null key and a null value make the system remove the whole section.
    return WritePrivateProfileStringW(section, nullptr, nullptr, file) != FALSE;
}

IniSectionCalls& iniSectionCalls()
{
    // Without an installed object, the built-in one that calls the system is used.
    return g_installedSectionCalls != nullptr ? *g_installedSectionCalls : g_systemSectionCalls;
}

IniSectionCalls* setIniSectionCalls(IniSectionCalls* calls)
{
    // The replaced object is returned so that a caller can install it again afterwards.
    IniSectionCalls* previous = g_installedSectionCalls;
    g_installedSectionCalls = calls;
    return previous;
}
