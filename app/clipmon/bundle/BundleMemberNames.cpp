/*
 * Judges archive member names byte by byte, splitting them into components at both "/" and "\".
 * Unsafe shapes are refused, and the remaining names are sorted into the kinds the importers use.
 * Also answers whether a terminated name is pure ASCII.
 */
#include "clipmon/bundle/BundleMemberNames.h"

#include "base/PathText.h"
#include "base/string/String.h"

#include <cstring>

namespace {

bool isRefusedMemberByte(unsigned char c)
{
    // Bytes below 32 are tested first, so a zero byte, which strchr would match at the set's
    // terminator, is refused by that test.
    return c < 32 || std::strchr(":<>\"|?*", c) != nullptr;
}

// "." and ".." and what the system trims down to them ("..." or ". .").
bool isDotsAndBlanks(const char* component, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (component[i] != '.' && component[i] != ' ')
            return false;
    }
    // An empty component, as between two slashes or after a trailing one, is not counted as dots,
    // so "CLIP-a/" passes here.
    return length > 0;
}

bool isUnsafeComponent(const char* component, size_t length)
{
    if (isDotsAndBlanks(component, length))
        return true;
    String copy;
    // The component is a slice of the name, not terminated, so it is copied before the device-name
    // check.
    copy.setN(component, length);
    return isReservedDeviceName(copy.getValueSafe());
}

} // namespace

BundleMemberKind classifyBundleMember(const char* name, size_t length)
{
    if (name == nullptr || length == 0 || name[0] == '/' || name[0] == '\\')
        return BundleMemberKind::Unsafe;
    size_t slashes = 0;
    bool backslash = false;
    size_t start = 0;
    // The extra pass at i == length judges the last component, which no separator closes.
    for (size_t i = 0; i <= length; ++i) {
        const bool end = i == length;
        if (!end && isRefusedMemberByte(static_cast<unsigned char>(name[i])))
            return BundleMemberKind::Unsafe;
        if (!end && name[i] != '/' && name[i] != '\\')
            continue;
        if (isUnsafeComponent(name + start, i - start))
            return BundleMemberKind::Unsafe;
        if (!end) {
            slashes += name[i] == '/' ? 1 : 0;
            backslash = backslash || name[i] == '\\';
        }
        start = i + 1;
    }
    if (backslash)
        return BundleMemberKind::Other;
    // Only the exact 12 bytes "manifest.ini" at the top level are the manifest; any other
    // top-level name is skipped.
    if (slashes == 0)
        return length == 12 && std::memcmp(name, "manifest.ini", 12) == 0 ? BundleMemberKind::Manifest
                                                                         : BundleMemberKind::Other;
    if (slashes > 1)
        return BundleMemberKind::Other;
    // With exactly one "/", "CLIP-x/" is a Folder and "CLIP-x/a.bin" a FolderFile.
    return name[length - 1] == '/' ? BundleMemberKind::Folder : BundleMemberKind::FolderFile;
}

bool isAsciiName(const char* name)
{
    // A null name counts as ASCII.
    for (const char* p = name; p != nullptr && *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}
