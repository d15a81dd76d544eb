/*
 * Implements ClipboardEntry's text payload persistence: a URL-encoded persist string, payload
 * bytes to and from a file, and a content generation rebuilt from the main file. Failed loads set
 * loadStatus to LoadMismatch for bytes that are not valid UTF-8 or disagree with the recorded size
 * or hash. They set LoadNotInstalled when the text or generation cannot be made, and
 * LoadOtherError otherwise.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/Fnv1a.h"
#include "base/ParsedUrl.h"
#include "base/WholeFile.h"
#include "base/string/Utf8Text.h"
#include "entries/folder/MainFile.h"
#include "entries/payload/PayloadFileRead.h"

#include <cstring>

namespace {

// restoreFromPersistString ignores a string carrying an encoded NUL, leaving the entry's text as
// it was.
bool holdsEncodedNul(const char* text)
{
    return text && std::strstr(text, "%00") != nullptr;
}

} // namespace

void ClipboardEntry::persistString(String& out)
{
    out = textValue();
    ParsedUrl::encode(out);
}

void ClipboardEntry::restoreFromPersistString(const char* persisted)
{
    if (holdsEncodedNul(persisted))
        return;
    String decoded(persisted);
    ParsedUrl::decode(decoded, false);
    setTextBytes(decoded.getValue(), decoded.len(), 0);
}

bool ClipboardEntry::payloadBytes(MemBlock& out)
{
    ContentResult result;
    getContent(result, makeContentRequest(ContentPurpose::Serialize, ContentSurface::EntryModel));
    if (result.status != ContentOk)
        return false;
    const char* payload = result.ref.text();
    // strlen ends the payload at its first NUL byte; a null text gives an empty block.
    const int length = payload ? static_cast<int>(std::strlen(payload)) : 0;
    MemBlock bytes(length, payload);
    // A block whose size differs from length means the copy could not be made.
    if (bytes.getSize() != length)
        return false;
    out = std::move(bytes);
    return true;
}

bool ClipboardEntry::savePayloadToFile(const char* path)
{
    MemBlock bytes;
    if (!payloadBytes(bytes))
        return false;
    return writeWholeFile(path, bytes.getMemory(), bytes.getSize(), true);
}

bool ClipboardEntry::loadPayloadFromFile(const char* path, uint32_t& loadStatus)
{
    loadStatus = LoadOtherError;
    MemBlock bytes;
    int64_t size = 0;
    // allowEmpty is true, so an existing empty file loads as empty text.
    if (!readPayloadFile(path, bytes, true, &size, &loadStatus))
        return false;
    if (!isValidUtf8Bytes(bytes.getMemory(), size)) {
        loadStatus = LoadMismatch;
        return false;
    }
    if (!setTextBytes(static_cast<const char*>(bytes.getMemory()), size, 0)) {
        loadStatus = LoadNotInstalled;
        return false;
    }
    return true;
}

bool ClipboardEntry::setPayloadBytes(const void* bytes, int count)
{
    return setTextBytes(static_cast<const char*>(bytes), count, 0);
}

void ClipboardEntry::loadMainPayload(std::shared_ptr<ContentGeneration>& generation, uint32_t& loadStatus)
{
    generation.reset();
    loadStatus = LoadOtherError;
    if (typeCode() != TextEntryType) {
        loadStatus = LoadMismatch;
        return;
    }
    // An entry that never had a payload file still holds its text.
    if (winnerBytes == 0 && storageClass == StorageClass::Undecided && !mainFileWritten) {
        generation = makeTextGenerationFromString(textValue().getValue());
        if (!generation)
            loadStatus = LoadNotInstalled;
        return;
    }
    MemBlock bytes;
    if (!readMainFile(*this, bytes, loadStatus))
        return;
    const int64_t count = bytes.getSize();
    // The file must hold exactly the recorded winnerBytes, match winnerHash when hashValid, and be
    // valid UTF-8. For example, a recorded 10 bytes against a 12-byte file is a mismatch.
    if (count != winnerBytes ||
        (hashValid && fnv1a64(bytes.getMemory(), static_cast<size_t>(count)) != winnerHash) ||
        !isValidUtf8Bytes(bytes.getMemory(), count)) {
        loadStatus = LoadMismatch;
        return;
    }
    std::shared_ptr<ContentGeneration> made = makeTextGeneration(static_cast<const char*>(bytes.getMemory()), count);
    if (!made) {
        loadStatus = LoadNotInstalled;
        return;
    }
    // A generation whose size differs from the bytes read is treated as a mismatch and is not
    // handed out.
    if (made->byteSize() != static_cast<uint64_t>(count)) {
        loadStatus = LoadMismatch;
        return;
    }
    generation = std::move(made);
}
