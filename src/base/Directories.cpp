/*
 * Creates and removes directories on UTF-8 and UTF-16 paths, each first turned by LongPathName
 * into the wide form the system takes. Tree creation walks that wide form level by level past its
 * root. At each separator it briefly cuts the text, then creates or accepts that prefix.
 * createLevel and ensureDirectoryW are the two per-level steps, and the second also fails when a
 * file sits in the way. Removal runs through removeLong and removeDirectoryContents, which call
 * each other for every subfolder, so deletion goes depth first and stops at the first failure.
 */
#include "base/Directories.h"

#include "base/LongPathName.h"
#include "base/ScopedHandles.h"
#include "base/WideText.h"

#include <cwchar>

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool isExistingDirectory(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Index of the first character after the root of a wide form, so that the
// walk never tries to create a drive, a server or a share.
int rootLength(const wchar_t* path, int length)
{
    // Returns the index after the second separator from start. For \\server\share\dir, starting at
    // 2, the separators at 8 and 14 give 15. With fewer than two it returns length, so no level
    // inside is walked.
    auto afterShare = [&](int start) {
        int separatorsSeen = 0;
        for (int i = start; i < length; ++i) {
            if (isSeparator(path[i]) && ++separatorsSeen == 2)
                return i + 1;
        }
        return length;
    };
    // Checked before the plain double-separator case, which would also match this prefix and count
    // ? and UNC as server and share.
    if (length >= 8 && std::wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0)
        return afterShare(8);
    if (length >= 7 && std::wcsncmp(path, L"\\\\?\\", 4) == 0 && path[5] == L':' && isSeparator(path[6]))
        return 7;
    if (length >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
        return afterShare(2);
    if (length >= 3 && path[1] == L':' && isSeparator(path[2]))
        return 3;
    if (length >= 1 && isSeparator(path[0]))
        return 1;
    return 0;
}

bool createLevel(const wchar_t* path)
{
    if (isExistingDirectory(path))
        return true;
    if (CreateDirectoryW(path, nullptr))
        return true;
    // Another thread or process may have made it in between.
    return isExistingDirectory(path);
}

// Calls create on every prefix of the wide form that ends before a
// separator after the root; with includeLast, on the whole path too.
template <typename CreateFn>
bool walkLevels(const LongPathName& path, bool includeLast, CreateFn create)
{
    // A copy, because each level is made by writing a terminator into the text.
    WideText copy = WideText::fromWide(path.wideForm());
    wchar_t* text = copy.data();
    if (text == nullptr)
        return false;
    const int length = copy.length();
    for (int i = rootLength(text, length); i < length; ++i) {
        if (!isSeparator(text[i]) || i == 0 || isSeparator(text[i - 1]))
            continue;
        const wchar_t separator = text[i];
        // The separator is restored before the result is tested, so the text is whole again for
        // the next level and for the last call.
        text[i] = L'\0';
        const bool ok = create(text);
        text[i] = separator;
        if (!ok)
            return false;
    }
    return !includeLast || create(text);
}

// Declared ahead because it and removeLong call each other for nested folders.
bool removeDirectoryContents(const LongPathName& directory);

bool removeLong(const LongPathName& directory, bool recursive)
{
    const DWORD attributes = GetFileAttributesW(directory.wideForm());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    // A reparse point's target is not walked, so a link into another tree loses only the link
    // itself.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && recursive && !removeDirectoryContents(directory))
        return false;
    return RemoveDirectoryW(directory.wideForm()) != FALSE;
}

bool removeDirectoryContents(const LongPathName& directory)
{
    LongPathName pattern = directory.child(L"*");
    if (!pattern.isValid())
        return false;
    WIN32_FIND_DATAW found;
    ScopedFindHandle find(FindFirstFileW(pattern.wideForm(), &found));
    // ERROR_FILE_NOT_FOUND here means the folder has no entries, which counts as emptied.
    if (!find)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        // In a do-while, continue still goes on to FindNextFileW, so these two entries are skipped
        // without ending the walk.
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        LongPathName entry = directory.child(found.cFileName);
        if (!entry.isValid())
            return false;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (!removeLong(entry, true))
                return false;
            continue;
        }
        // DeleteFileW fails on a read-only file, so that one attribute is cleared first and the
        // others are kept.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
            !SetFileAttributesW(entry.wideForm(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY))
            return false;
        if (!DeleteFileW(entry.wideForm()))
            return false;
    } while (FindNextFileW(find.get(), &found));
    // The loop also ends when FindNextFileW fails for another reason; only ERROR_NO_MORE_FILES
    // means every entry was handled.
    return GetLastError() == ERROR_NO_MORE_FILES;
}

}

// Both overloads check against the 248 limit and pass security through; unlike the tree functions,
// an already existing folder makes them return 0.
int createDirectory(const char* path, SECURITY_ATTRIBUTES* security)
{
    LongPathName name(path, LongPathName::kDirectoryLimit);
    if (!name.isValid())
        return 0;
    return CreateDirectoryW(name.wideForm(), security) ? 1 : 0;
}

int createDirectory(const wchar_t* path, SECURITY_ATTRIBUTES* security)
{
    LongPathName name(path, LongPathName::kDirectoryLimit);
    if (!name.isValid())
        return 0;
    return CreateDirectoryW(name.wideForm(), security) ? 1 : 0;
}

bool createDirectoryTree(const char* path)
{
    LongPathName name(path, LongPathName::kDirectoryLimit);
    if (!name.isValid())
        return false;
    return walkLevels(name, true, createLevel);
}

bool createParentDirectoriesLong(const LongPathName& path)
{
    if (!path.isValid())
        return false;
    return walkLevels(path, false, ensureDirectoryW);
}

bool ensureDirectoryW(const wchar_t* path)
{
    if (path == nullptr || *path == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Two rounds cover one race. If the create fails because another made the path meanwhile, the
    // second round looks at what is there: a folder gives true, a file false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD attributes = GetFileAttributesW(path);
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return true;
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
        if (CreateDirectoryW(path, nullptr))
            return true;
        // Made by someone else in between: look again what it is.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

bool removeDirectory(const char* path, bool recursive)
{
    if (path == nullptr || *path == '\0')
        return false;
    LongPathName name(path);
    if (!name.isValid())
        return false;
    return removeLong(name, recursive);
}

bool isDirectory(const char* path)
{
    LongPathName name(path);
    if (!name.isValid())
        return false;
    const DWORD attributes = GetFileAttributesW(name.wideForm());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}
