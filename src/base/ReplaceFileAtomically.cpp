#include "base/ReplaceFileAtomically.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/ScopedHandles.h"

int replaceFileAtomically(const char* source, const char* target)
{
    flushIniCache(source);
    return replaceFileDurably(source, target);
}

int replaceFileDurably(const char* source, const char* target)
{
    // A file whose data might still sit in a cache must not replace the
    // target: after a crash the target could be left short.
    ScopedHandle file(fileCreate(source, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool flushed = file.isValid() && FlushFileBuffers(file.get()) != FALSE;
    file.reset();

    if (flushed && fileMoveEx(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 1;
    const DWORD error = GetLastError();
    fileDelete(source);
    SetLastError(error);
    return 0;
}
