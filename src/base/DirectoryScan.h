#pragma once

#include "base/ScopedHandles.h"
#include "base/string/String.h"

#include <windows.h>

// Lists one folder, entry by entry. Belongs to one thread.
class DirectoryScan
{
public:
    // An empty mask lists everything ("*.*"); nothing is opened yet.
    DirectoryScan(const char* folder, const char* mask, bool skipDots);
    ~DirectoryScan() = default;
    DirectoryScan(const DirectoryScan&) = delete;
    DirectoryScan& operator=(const DirectoryScan&) = delete;

    // Moves to the next entry; 0 at the end or on failure.
    int advance();
    // The current entry's name as UTF-8; null when there is none (reading the
    // first entry when none was read yet) or it does not convert.
    const char* currentName();
    bool currentIsDirectory() const;
    bool currentIsDot() const;
    bool currentIsDotDot() const;
    // Why the listing ended (ERROR_NO_MORE_FILES at a normal end, or
    // ERROR_FILE_NOT_FOUND when nothing matched); 0 while it runs.
    DWORD endError() const { return m_error; }

private:
    bool hasEntry() const { return m_find.isValid(); }
    bool nextEntry();

    String m_folder;
    String m_mask;
    bool m_skipDots;
    bool m_firstCall = true;
    ScopedFindHandle m_find;
    WIN32_FIND_DATAW m_found = {};
    String m_name;
    bool m_nameValid = false;
    DWORD m_error = 0;
};
