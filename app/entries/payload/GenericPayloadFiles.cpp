/*
 * Persists generic clipboard entries as payload files holding the serialized content bytes. The
 * persisted variant writes a new payload file on first persist when there is content. Restoring
 * reads a file back and installs it with setGenericPayload; only after that does it delete a
 * different previous own file. loadMainPayload accepts a MAIN file only when its size and FNV-1a
 * hash match the recorded winner.
 */
#include "entries/classes/GenericClipboardEntry.h"

#include "base/Fnv1a.h"
#include "base/WholeFile.h"
#include "entries/folder/MainFile.h"
#include "entries/payload/PayloadFileNames.h"
#include "entries/payload/PayloadFileRead.h"

void GenericClipboardEntry::persistString(String& out)
{
    if (!payloadPath.isEmpty())
        out = payloadPath;
}

void PersistedGenericClipboardEntry::persistString(String& out)
{
    // The view state's byte count is used when a view state exists. With no bytes, no file is
    // written and out stays as given.
    const int size = viewState ? viewState->winnerBytes : winnerBytes;
    if (payloadPath.isEmpty() && size > 0) {
        ContentResult result;
        getContent(result, makeContentRequest(ContentPurpose::Serialize, ContentSurface::EntryModel));
        String created;
        // Content over 0x7FFFFFFF bytes is not written, and a failed write leaves the path empty.
        if (result.status == ContentOk && result.ref.byteSize() <= 0x7FFFFFFF &&
            writeNewPayloadFile(result.ref.bytes(), static_cast<int64_t>(result.ref.byteSize()), created))
            payloadPath = created;
    }
    if (!payloadPath.isEmpty())
        out = payloadPath;
}

void GenericClipboardEntry::restoreFromPersistString(const char* persisted)
{
    // A null or empty string leaves the entry and its current file as they are.
    if (!persisted || !*persisted)
        return;
    MemBlock bytes;
    if (!isFileReadable(persisted, bytes))
        return;
    const String previous = payloadPath;
    std::shared_ptr<ContentGeneration> generation =
        makeGenericGeneration(formatName.getValue(), bytes.getMemory(), bytes.getSize());
    if (!setGenericPayload(generation, formatName.getValue(), persisted))
        return;
    // Deleting only after the install succeeded keeps the old file when the new one cannot be
    // used.
    if (!previous.isEmpty() && !previous.equalsNoCase(persisted))
        deleteOwnPayloadFile(previous.getValue());
}

bool GenericClipboardEntry::payloadBytes(MemBlock& out)
{
    ContentResult result;
    getContent(result, makeContentRequest(ContentPurpose::Serialize, ContentSurface::EntryModel));
    // Sizes from 0x80000000 upward are refused so that the count fits an int.
    if (result.status != ContentOk || result.ref.byteSize() >= 0x80000000ULL)
        return false;
    const int size = static_cast<int>(result.ref.byteSize());
    MemBlock bytes(size, result.ref.bytes());
    if (bytes.getSize() != size)
        return false;
    out = std::move(bytes);
    return true;
}

bool GenericClipboardEntry::savePayloadToFile(const char* path)
{
    MemBlock bytes;
    if (!payloadBytes(bytes) || !writeWholeFile(path, bytes.getMemory(), bytes.getSize(), true))
        return false;
    payloadPath = path;
    return true;
}

bool GenericClipboardEntry::loadPayloadFromFile(const char* path, uint32_t& loadStatus)
{
    loadStatus = LoadOtherError;
    MemBlock bytes;
    int64_t size = 0;
    if (!readPayloadFile(path, bytes, false, &size, &loadStatus))
        return false;
    std::shared_ptr<ContentGeneration> generation =
        makeGenericGeneration(mainFormatName.getValue(), bytes.getMemory(), size);
    if (!generation || !setGenericPayload(generation, mainFormatName.getValue(), path)) {
        loadStatus = LoadNotInstalled;
        return false;
    }
    return true;
}

bool GenericClipboardEntry::setPayloadBytes(const void* bytes, int count)
{
    std::shared_ptr<ContentGeneration> generation = makeGenericGeneration(mainFormatName.getValue(), bytes, count);
    return setGenericPayload(generation, mainFormatName.getValue(), "");
}

void GenericClipboardEntry::loadMainPayload(std::shared_ptr<ContentGeneration>& generation, uint32_t& loadStatus)
{
    generation.reset();
    loadStatus = LoadOtherError;
    MemBlock bytes;
    if (!readMainFile(*this, bytes, loadStatus))
        return;
    // The bytes must be exactly winnerBytes long and, when a hash was recorded, must hash to
    // winnerHash; otherwise the load is reported as a mismatch.
    if (bytes.getSize() != winnerBytes ||
        (hashValid && fnv1a64(bytes.getMemory(), static_cast<size_t>(bytes.getSize())) != winnerHash)) {
        loadStatus = LoadMismatch;
        return;
    }
    generation = makeGenericGeneration(formatName.getValue(), bytes.getMemory(), bytes.getSize());
    if (!generation)
        loadStatus = LoadNotInstalled;
}

int GenericClipboardEntry::clear()
{
    // Only a file the program made is deleted, and the base clear runs afterwards.
    deleteOwnPayloadFile(payloadPath.getValue());
    payloadPath = "";
    return ClipboardEntry::clear();
}
