/*
 * Persists bitmap entries through payload files whose path is the persist string. Restoring reads
 * that file into a movable global block and installs it as a DIB. The persisted variant creates
 * its file in the history folder on first persist. Loading from a named file checks the layout
 * with dibFits. loadMainPayload accepts a MAIN file only when its dimensions and pixel hash match
 * what the entry recorded.
 */
#include "entries/classes/ClipboardBitmapEntry.h"

#include "base/ScopedHandles.h"
#include "base/WholeFile.h"
#include "entries/classes/ShellValues.h"
#include "entries/folder/MainFile.h"
#include "entries/payload/PayloadFileNames.h"
#include "entries/payload/PayloadFileRead.h"

#include <cstring>

namespace {

// The rules every reader of the persisted bitmap form applies before the
// bytes become pixels.
bool dibFits(const unsigned char* data, int64_t size)
{
    if (size < 40)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t colours = 0;
    std::memcpy(&width, data + 4, 4);
    std::memcpy(&height, data + 8, 4);
    std::memcpy(&colours, data + 32, 4);
    // Negated in 64 bits, so a height of INT32_MIN does not overflow. Every pixel is counted as
    // four bytes.
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    // Bounding the colour count by the bytes after the header keeps 4 * colours within size. A 2 x
    // 3 image with no colour table needs 24 bytes after the header, so 64 bytes in all.
    if (width < 1 || rows < 1 || colours > static_cast<uint64_t>(size - 40) / 4)
        return false;
    return rows * width * 4 <= size - 40 - 4 * static_cast<int64_t>(colours);
}

} // namespace

void ClipboardBitmapEntry::persistString(String& out)
{
    if (!payloadPath.isEmpty())
        out = payloadPath;
}

bool ClipboardBitmapEntry::restoreBitmapFromFile(const char* persisted)
{
    const char* path = persisted ? persisted : "";
    // The previous file is deleted only when the path changes (compared ignoring case), and only
    // if it is one of the program's own payload files.
    if (!payloadPath.isEmpty() && !payloadPath.equalsNoCase(path))
        deleteOwnPayloadFile(payloadPath.getValue());
    // The path is recorded even when the file then fails to read.
    payloadPath = path;
    if (!*path)
        return false;
    MemBlock bytes;
    if (!isFileReadable(path, bytes))
        return false;
    ScopedGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes.getSize())));
    if (!memory)
        return false;
    {
        ScopedGlobalLock locked(memory.get());
        if (!locked)
            return false;
        std::memcpy(locked.get(), bytes.getMemory(), static_cast<size_t>(bytes.getSize()));
    }
    // The lock scope closes before setFromDib receives the block.
    return setFromDib(memory.get());
}

void ClipboardBitmapEntry::restoreFromPersistString(const char* persisted)
{
    restoreBitmapFromFile(persisted);
}

void PersistedClipboardBitmapEntry::restoreFromPersistString(const char* persisted)
{
    const bool read = restoreBitmapFromFile(persisted);
    if (payloadPath.isEmpty() || !shellValues().legacySettingsCopied)
        return;
    // After settings were copied from an older location the payload moves
    // into a new file of this history folder. A payload that could not be
    // read stays where it is: deleting it would lose the picture for good.
    if (!read)
        return;
    const String old = payloadPath;
    // Clearing the path makes persistString write a fresh file from the current bytes. If the path
    // is still empty afterwards, the write failed and the old path is kept.
    payloadPath = "";
    String rewritten;
    persistString(rewritten);
    if (payloadPath.isEmpty()) {
        payloadPath = old;
        return;
    }
    deleteOwnPayloadFile(old.getValue());
}

void PersistedClipboardBitmapEntry::persistString(String& out)
{
    // Created once; later calls reuse the recorded path.
    if (payloadPath.isEmpty()) {
        MemBlock dib;
        String created;
        if (payloadBytes(dib) && writeNewPayloadFile(dib.getMemory(), dib.getSize(), created))
            payloadPath = created;
    }
    if (!payloadPath.isEmpty())
        out = payloadPath;
}

bool PersistedClipboardBitmapEntry::savePayloadToFile(const char* path)
{
    MemBlock dib;
    if (!payloadBytes(dib) || !writeWholeFile(path, dib.getMemory(), dib.getSize(), true))
        return false;
    // Recorded only after writeWholeFile succeeds.
    payloadPath = path;
    return true;
}

bool ClipboardBitmapEntry::loadPayloadFromFile(const char* path, uint32_t& loadStatus)
{
    loadStatus = LoadOtherError;
    const char* file = path ? path : "";
    if (!payloadPath.isEmpty() && !payloadPath.equalsNoCase(file))
        deleteOwnPayloadFile(payloadPath.getValue());
    payloadPath = file;
    MemBlock bytes;
    int64_t size = 0;
    if (!readPayloadFile(file, bytes, false, &size, &loadStatus))
        return false;
    if (!dibFits(static_cast<const unsigned char*>(bytes.getMemory()), size)) {
        loadStatus = LoadMismatch;
        return false;
    }
    if (!setPayloadBytes(bytes.getMemory(), static_cast<int>(size))) {
        loadStatus = LoadNotInstalled;
        return false;
    }
    return true;
}

void ClipboardBitmapEntry::loadMainPayload(std::shared_ptr<ContentGeneration>& generation, uint32_t& loadStatus)
{
    generation.reset();
    loadStatus = LoadOtherError;
    MemBlock bytes;
    if (!readMainFile(*this, bytes, loadStatus))
        return;
    PixelCopy copy;
    if (!copyDibPixels(bytes.getMemory(), static_cast<size_t>(bytes.getSize()), copy)) {
        loadStatus = LoadMismatch;
        return;
    }
    const bool viewHasSize = viewState && viewState->bitmapWidth > 0 && viewState->bitmapHeight > 0;
    // A MAIN file with other dimensions or another pixel hash is reported as a mismatch and not
    // installed.
    if ((viewHasSize && (static_cast<int>(copy.width) != viewState->bitmapWidth ||
                         static_cast<int>(copy.height) != viewState->bitmapHeight)) ||
        (hashValid && copy.hash != pixelHash)) {
        loadStatus = LoadMismatch;
        return;
    }
    generation = makeBitmapGeneration(static_cast<int>(copy.width), static_cast<int>(copy.height), copy.data());
    if (!generation)
        loadStatus = LoadNotInstalled;
}

int ClipboardBitmapEntry::clear()
{
    deleteOwnPayloadFile(payloadPath.getValue());
    payloadPath = "";
    return ClipboardEntry::clear();
}
