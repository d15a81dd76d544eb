#pragma once

#include "base/IniSectionCalls.h"

// Counts the section calls of the INI write batch while it is installed and
// passes them on to the system.
class SectionCallCounter : public IniSectionCalls
{
public:
    SectionCallCounter() : m_previous(setIniSectionCalls(this)) {}
    ~SectionCallCounter() override { setIniSectionCalls(m_previous); }
    SectionCallCounter(const SectionCallCounter&) = delete;
    SectionCallCounter& operator=(const SectionCallCounter&) = delete;

    DWORD readSection(const wchar_t* section, wchar_t* buffer, DWORD chars, const wchar_t* file) override
    {
        ++reads;
        return IniSectionCalls::readSection(section, buffer, chars, file);
    }
    bool writeSection(const wchar_t* section, const wchar_t* block, const wchar_t* file) override
    {
        ++writes;
        return IniSectionCalls::writeSection(section, block, file);
    }
    bool deleteSection(const wchar_t* section, const wchar_t* file) override
    {
        ++writes;
        return IniSectionCalls::deleteSection(section, file);
    }

    int reads = 0;
    // Section writes and removals.
    int writes = 0;

private:
    IniSectionCalls* m_previous;
};
