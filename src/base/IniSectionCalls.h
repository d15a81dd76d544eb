#pragma once

#include <windows.h>

#include <atomic>

// The system's private-profile calls that read, write and remove one whole
// section, as the INI write batch makes them. The program uses the system's;
// a test installs its own to count the calls or to make one refuse. They
// stand for the system functions, so they take the same UTF-16 arguments.
class IniSectionCalls
{
public:
    virtual ~IniSectionCalls() = default;
    // GetPrivateProfileSectionW: the answer's length, chars - 2 when it was
    // cut, 0 with the thread's last error for nothing read.
    virtual DWORD readSection(const wchar_t* section, wchar_t* buffer, DWORD chars, const wchar_t* file);
    // WritePrivateProfileSectionW: replaces the section with the block of
    // terminated "key=value" lines that ends with an empty line.
    virtual bool writeSection(const wchar_t* section, const wchar_t* block, const wchar_t* file);
    // WritePrivateProfileStringW with a null key.
    virtual bool deleteSection(const wchar_t* section, const wchar_t* file);

    // These calls were seen to write a block past the size the
    // documentation gives in full: they do not stop there, and later large
    // blocks need no check.
    std::atomic<bool> writeLargeBlocksWhole{false};
};

// The calls the batch makes now.
IniSectionCalls& iniSectionCalls();
// Installs calls (null: the system's again) and returns those it replaces,
// null for the system's. For tests; the program never changes them.
IniSectionCalls* setIniSectionCalls(IniSectionCalls* calls);
