#pragma once

#include <windows.h>

// A Win32 critical section in an object. It is recursive: the thread that
// holds it may enter it again.
class CriticalSection
{
public:
    CriticalSection() { InitializeCriticalSection(&m_section); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { EnterCriticalSection(&m_section); }
    void leave() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

// Holds a critical section for the life of the scope.
class CriticalSectionHold
{
public:
    explicit CriticalSectionHold(CriticalSection& section) : m_section(section) { m_section.enter(); }
    ~CriticalSectionHold() { m_section.leave(); }
    CriticalSectionHold(const CriticalSectionHold&) = delete;
    CriticalSectionHold& operator=(const CriticalSectionHold&) = delete;

private:
    CriticalSection& m_section;
};
