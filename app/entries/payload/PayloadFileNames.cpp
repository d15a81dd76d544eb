/*
 * Creates, recognises and deletes the payload files kept in the history folder.
 * writeNewPayloadFile makes a uniquely named temp file there and fills it through the replaceable
 * payloadFileWriter. deleteOwnPayloadFile removes a file only when isOwnPayloadFile finds the
 * payload prefix on a file directly inside that folder.
 */
#include "entries/payload/PayloadFileNames.h"

#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/TempFile.h"
#include "base/WholeFile.h"
#include "base/string/StringFunctions.h"
#include "entries/storage/StorageProviders.h"

#include <vector>

namespace {

bool writeWholePayloadFile(const char* path, const void* bytes, int64_t size)
{
    return writeWholeFile(path, bytes, size, true);
}

PayloadFileWriter payloadFileWriter = writeWholePayloadFile;

// Backslashes only, "." and ".." resolved, no trailing separator: two
// spellings of one folder compare equal ignoring case.
String comparableFolder(const char* path)
{
    String text(path);
    text.replace("/", "\\");
    return pathWithoutTrailingSeparator(normalizePath(text.getValue()).getValue());
}

} // namespace

PayloadFileWriter setPayloadFileWriter(PayloadFileWriter writer)
{
    PayloadFileWriter previous = payloadFileWriter;
    // Null restores the default, so the stored pointer is never null when called.
    payloadFileWriter = writer ? writer : writeWholePayloadFile;
    return previous;
}

bool createTempFileName(String& out, const char* prefix, const char* folder)
{
    // Zero-filled, so a success that writes no name still yields an empty out and a false result.
    std::vector<char> buffer(kTempPathBytes, '\0');
    out = "";
    if (!fileCreateTemp(buffer.data(), prefix, folder))
        return false;
    out = buffer.data();
    return !out.isEmpty();
}

bool isOwnPayloadFile(const char* path)
{
    const char* root = currentStorageRoot();
    if (!path || !*path || !root || !*root || !isAbsolutePath(path))
        return false;
    String normalized(path);
    normalized.replace("/", "\\");
    normalized = normalizePath(normalized.getValue());
    const char* name = getFilenamePart(normalized.getValue());
    const String prefix = StringFromPieces(kPayloadFilePrefix, "-");
    // With root "C:\H", "C:/H/./QBH-1.tmp" is accepted because the prefix is matched ignoring
    // case. "C:\H\sub\qbh-1.tmp" is refused because its parent folder differs.
    if (strCompareNoCasePrefix(name, prefix.getValue()) != 0)
        return false;
    const String folder = comparableFolder(parentPath(normalized.getValue()).getValue());
    return !folder.isEmpty() && folder.equalsNoCase(comparableFolder(root).getValue());
}

bool deleteOwnPayloadFile(const char* path)
{
    // fileDelete reports success as a nonzero value.
    return isOwnPayloadFile(path) && fileDelete(path) != 0;
}

bool writeNewPayloadFile(const void* bytes, int64_t size, String& path)
{
    path = "";
    const char* root = currentStorageRoot();
    if (!root || !*root)
        return false;
    String created;
    // The temp file already exists, empty, once it is named, so a failed write must delete it.
    if (!createTempFileName(created, kPayloadFilePrefix, root))
        return false;
    // The write is checked: a payload file that did not get every byte
    // would restore a truncated picture, so it is removed and not recorded.
    if (!payloadFileWriter(created.getValue(), bytes, size)) {
        fileDelete(created.getValue());
        return false;
    }
    path = created;
    return true;
}
