/*
 * Decides bundle or INI history by comparing the first four bytes with the zip signature; a file
 * that is unreadable or shorter than four bytes is no bundle.
 */
#include "clipmon/bundle/ZipBundleSignature.h"

#include "base/FileOperations.h"
#include "base/ScopedHandles.h"

#include <cstring>

bool isZipBundle(const char* path)
{
    static const unsigned char kLocalHeaderSignature[4] = {0x50, 0x4B, 0x03, 0x04};
    // Write sharing is allowed so that a file held open elsewhere can still be checked.
    ScopedHandle file(fileCreate(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    unsigned char head[4] = {};
    DWORD got = 0;
    return ReadFile(file.get(), head, sizeof head, &got, nullptr) && got == sizeof head &&
           std::memcmp(head, kLocalHeaderSignature, sizeof head) == 0;
}
