/*
 * Walks one folder's entries lazily. The first nextEntry builds the search pattern and opens a
 * find handle, and later calls step that handle. advance filters out . and .. when asked. The
 * current entry's find data stays in the object, and currentName converts its wide name to UTF-8
 * once per entry.
 */
#include "base/DirectoryScan.h"

#include "base/LongPathName.h"
#include "base/Utf8FromWide.h"

#include <cwchar>

DirectoryScan::DirectoryScan(const char* folder, const char* mask, bool skipDots)
    : m_folder(folder), m_mask(mask != nullptr && *mask != '\0' ? mask : "*.*"), m_skipDots(skipDots)
{
}

bool DirectoryScan::nextEntry()
{
    if (m_firstCall) {
        m_firstCall = false;
        // Forward slashes become backslashes. An empty folder adds no separator, so the mask alone
        // is searched, relative to the current directory.
        m_folder.replace("/", "\\");
        String pattern(m_folder);
        if (!pattern.isEmpty() && pattern.lastChar() != '\\')
            pattern.cat("\\");
        pattern.cat(m_mask.getValue());
        LongPathName name(pattern.getValue());
        if (!name.isValid()) {
            m_error = GetLastError();
            return false;
        }
        m_find.reset(FindFirstFileW(name.wideForm(), &m_found));
        if (!m_find.isValid())
            m_error = GetLastError();
        return m_find.isValid();
    }
    if (!m_find)
        return false;
    if (!FindNextFileW(m_find.get(), &m_found)) {
        m_error = GetLastError();
        // Closing the handle here makes hasEntry false, so every current* query reports no entry
        // after the end.
        m_find.reset();
        return false;
    }
    return true;
}

int DirectoryScan::advance()
{
    m_nameValid = false;
    for (;;) {
        if (!nextEntry())
            return 0;
        if (!m_skipDots || (!currentIsDot() && !currentIsDotDot()))
            return 1;
    }
}

const char* DirectoryScan::currentName()
{
    // A name asked for before any advance reads the first entry first.
    if (m_firstCall && !advance())
        return nullptr;
    if (!hasEntry())
        return nullptr;
    if (!m_nameValid) {
        if (!utf8FromWide(m_found.cFileName, m_name))
            return nullptr;
        m_nameValid = true;
    }
    return m_name.getValue();
}

bool DirectoryScan::currentIsDirectory() const
{
    return hasEntry() && (m_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool DirectoryScan::currentIsDot() const
{
    return hasEntry() && std::wcscmp(m_found.cFileName, L".") == 0;
}

bool DirectoryScan::currentIsDotDot() const
{
    return hasEntry() && std::wcscmp(m_found.cFileName, L"..") == 0;
}
