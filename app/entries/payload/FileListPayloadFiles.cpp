/*
 * Persists a file list as one string of ParsedUrl-encoded names joined by '|'. The same string
 * serves as the persist string and as the payload file's bytes.
 */
#include "entries/classes/ClipboardFileListEntry.h"

#include "base/ParsedUrl.h"
#include "base/WholeFile.h"
#include "entries/payload/PayloadFileRead.h"

#include <cstring>
#include <string>

namespace {

constexpr int kMaxPersistedNames = 8192;

} // namespace

void ClipboardFileListEntry::persistString(String& out)
{
    std::string joined;
    for (int i = 0; i < names.getNumItems(); ++i) {
        String encoded(*names.enumItem(i));
        ParsedUrl::encode(encoded);
        if (i > 0)
            joined += '|';
        joined += encoded.getValueSafe();
    }
    out = joined.c_str();
}

void ClipboardFileListEntry::restoreFromPersistString(const char* persisted)
{
    removeAllNames();
    std::string text = persisted ? persisted : "";
    // Only bars that end a non-empty name count towards the limit.
    int bars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Cutting at the 8192nd counted bar keeps at most 8192 non-empty names. For example,
        // "a||b" counts only one bar.
        if (text[i] == '|' && i > 0 && text[i - 1] != '|' && ++bars == kMaxPersistedNames) {
            text.resize(i);
            break;
        }
    }
    int parts = 0;
    size_t start = 0;
    // Empty parts from doubled or trailing bars, and parts holding "%00", add no name. "a||b|"
    // adds a and b, and empty text gives a single empty part.
    while (start <= text.size() && parts < kMaxPersistedNames) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        ++parts;
        if (!part.empty() && part.find("%00") == std::string::npos) {
            String name(part.c_str());
            ParsedUrl::decode(name, false);
            addName(name.getValue());
        }
        start = end + 1;
    }
    makeFileListCaption();
}

bool ClipboardFileListEntry::payloadBytes(MemBlock& out)
{
    String persisted;
    persistString(persisted);
    MemBlock bytes(persisted.len(), persisted.getValue());
    if (bytes.getSize() != persisted.len())
        return false;
    out = std::move(bytes);
    return true;
}

bool ClipboardFileListEntry::setPayloadBytes(const void* bytes, int count)
{
    // A negative count, or a null pointer with data to copy, is refused. Zero bytes restore an
    // empty list.
    if (count < 0 || (count > 0 && !bytes))
        return false;
    // One byte longer than count, so restoreFromPersistString, which reads a C string, has a byte
    // after the copied data. A zero byte inside the data ends the list there.
    MemBlock terminated(count + 1);
    if (terminated.getSize() != count + 1)
        return false;
    if (count > 0)
        std::memcpy(terminated.getMemory(), bytes, static_cast<size_t>(count));
    restoreFromPersistString(static_cast<const char*>(terminated.getMemory()));
    return true;
}

bool ClipboardFileListEntry::loadPayloadFromFile(const char* path, uint32_t& loadStatus)
{
    loadStatus = LoadOtherError;
    MemBlock bytes;
    int64_t size = 0;
    if (!readPayloadFile(path, bytes, true, &size, &loadStatus))
        return false;
    if (!setPayloadBytes(bytes.getMemory(), static_cast<int>(size))) {
        loadStatus = LoadNotInstalled;
        return false;
    }
    return true;
}
