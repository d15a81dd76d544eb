/*
 * Reads a payload file whole and reports failures as a load status. When empty payloads are
 * allowed, a bad-size read is checked against the file's attributes so that a real empty file
 * still succeeds.
 */
#include "entries/payload/PayloadFileRead.h"

#include "base/FileOperations.h"
#include "base/WholeFile.h"
#include "entries/content/PayloadLoadStatus.h"

#include <windows.h>

bool readPayloadFile(const char* path, MemBlock& out, bool allowEmpty, int64_t* size, uint32_t* loadStatus)
{
    *size = 0;
    const WholeFileRead read = readWholeFile(path, out);
    if (read.status == ReadOk) {
        *size = out.getSize();
        return true;
    }
    // A bad-size read counts as success only for an existing non-directory whose high and low size
    // words are both zero. In that case *size stays 0 and *loadStatus is left untouched.
    if (allowEmpty && read.status == ReadBadSize) {
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        if (fileGetAttributesEx(path, GetFileExInfoStandard, &attributes) &&
            !(attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && attributes.nFileSizeHigh == 0 &&
            attributes.nFileSizeLow == 0)
            return true;
    }
    *loadStatus = loadStatusFromReadStatus(read.status);
    return false;
}
