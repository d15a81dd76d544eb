/*
 * Finds the payloadPath field of bitmap and generic entries with one dynamic_cast lookup. It then
 * reads, overwrites or rebases that field. Any other entry class yields null from the lookup and
 * is skipped.
 */
#include "entries/payload/RememberedPayloadPath.h"

#include "base/string/StringFunctions.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"

#include <cstring>

namespace {

String* rememberedPath(ClipboardEntry& entry)
{
    if (ClipboardBitmapEntry* bitmap = dynamic_cast<ClipboardBitmapEntry*>(&entry))
        return &bitmap->payloadPath;
    if (GenericClipboardEntry* generic = dynamic_cast<GenericClipboardEntry*>(&entry))
        return &generic->payloadPath;
    return nullptr;
}

}

void rememberPayloadPath(ClipboardEntry& entry, const String& path)
{
    String* remembered = rememberedPath(entry);
    // Only a path already remembered is replaced; an entry whose path is empty keeps it empty.
    if (remembered != nullptr && !remembered->isEmpty())
        *remembered = path;
}

String rememberedPayloadPath(ClipboardEntry& entry)
{
    String* remembered = rememberedPath(entry);
    return remembered != nullptr ? *remembered : String();
}

void setRememberedPayloadPath(ClipboardEntry& entry, const String& path)
{
    if (String* remembered = rememberedPath(entry))
        *remembered = path;
}

void followFolderMove(ClipboardEntry& entry, const String& oldFolder, const String& newFolder)
{
    String* remembered = rememberedPath(entry);
    if (remembered == nullptr || remembered->isEmpty() || oldFolder.isEmpty())
        return;
    // Example: oldFolder "C:\A" (length 4) matches "c:\a\MAIN.1" ignoring case, giving newFolder
    // followed by "\MAIN.1". "C:\AB\x" fails the separator test, and "C:\A" itself is too short.
    const size_t length = std::strlen(oldFolder.getValue());
    const char* path = remembered->getValue();
    // A path in the old folder: its name must end where the path goes on.
    if (std::strlen(path) <= length || path[length] != '\\' ||
        strCompareNoCaseN(path, oldFolder.getValue(), static_cast<int>(length)) != 0)
        return;
    *remembered = StringFromPieces(newFolder.getValue(), path + length);
}
