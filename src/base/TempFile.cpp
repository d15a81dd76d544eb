/*
 * Creates a new empty temporary file with a unique name, trying up to 1024 names. The prefix is
 * converted to UTF-16 and cut to three characters by prefixUnits, which counts a surrogate pair as
 * one character. The folder becomes a LongPathName, and each candidate name joins the tick count
 * with a process-wide atomic counter. CREATE_NEW makes the create fail instead of opening an
 * existing file, so a name clash only moves on to the next attempt.
 */
#include "base/TempFile.h"

#include "base/LongPathName.h"
#include "base/ScopedHandles.h"
#include "base/SystemFolders.h"
#include "base/string/EncodedStr.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxAttempts = 1024;
constexpr int kPrefixCharacters = 3;

std::atomic<unsigned long> g_tempCounter{0};

bool isHighSurrogate(wchar_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(wchar_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The first three characters of the prefix, in code units; -1 for a broken
// surrogate.
int prefixUnits(const wchar_t* prefix)
{
    int units = 0;
    // Example: for a prefix of 'a', 'b', a surrogate pair and 'x', units ends at 4. The letters
    // add 1 each and the pair adds 2, and the loop stops after three characters.
    for (int characters = 0; characters < kPrefixCharacters && prefix[units] != L'\0'; ++characters) {
        if (isHighSurrogate(prefix[units])) {
            // A high surrogate followed by the terminator also fails here, because 0 is not a low
            // surrogate, so the read never goes past the end.
            if (!isLowSurrogate(prefix[units + 1]))
                return -1;
            units += 2;
        } else if (isLowSurrogate(prefix[units])) {
            return -1;
        } else {
            ++units;
        }
    }
    return units;
}

}

int fileCreateTemp(char* outPath, const char* prefix, const char* folder)
{
    EncodedStr widePrefix(prefix != nullptr && *prefix != '\0' ? prefix : "WT");
    if (widePrefix.buffer() == nullptr) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const int units = prefixUnits(widePrefix.wideOrDefault(L""));
    if (units < 0) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }

    String folderPath(folder);
    if (folderPath.isEmpty() && !getTempDirString(folderPath))
        return 0;
    LongPathName directory(folderPath.getValue());
    if (!directory.isValid())
        return 0;

    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const unsigned long counter = ++g_tempCounter;
        wchar_t name[64];
        // %.*ls takes units code units, so a surrogate pair is never split. For tick 123456 and
        // counter 42 the name is 'WT-0001E240-002A.tmp': eight hex digits of the tick count, then
        // the counter's low 16 bits.
        std::swprintf(name, sizeof(name) / sizeof(name[0]), L"%.*ls-%08lX-%04lX.tmp", units, widePrefix.wideOrDefault(L""),
                      static_cast<unsigned long>(GetTickCount()), counter & 0xFFFFul);
        LongPathName path = directory.child(name);
        if (!path.isValid())
            return 0;
        ScopedHandle file(CreateFileW(path.wideForm(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return 0;
        }
        // The handle is closed at once; the file existing on disk is what reserves the name.
        file.reset();

        const int length = path.utf8().len();
        // The new file is removed when its path would not fit the caller's kTempPathBytes buffer,
        // so no file is left behind that the caller cannot name.
        if (length + 1 > kTempPathBytes) {
            DeleteFileW(path.wideForm());
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (outPath != nullptr)
            std::memcpy(outPath, path.utf8().getValueSafe(), static_cast<size_t>(length) + 1);
        return 1;
    }
    // Every attempt hit an existing file.
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
