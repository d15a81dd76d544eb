/*
 * Text-only path helpers. Most of them treat both backslash and slash as separators when reading,
 * but joining writes a backslash. They return either pointers into the argument or String copies.
 * normalizePath cuts the path into alternating element and separator tokens and copies any root
 * tokens. It then replays the elements, dropping "." and resolving ".." against what was already
 * written, and finally concatenates the kept tokens.
 */
#include "base/PathText.h"

#include "base/PtrList.h"
#include "base/string/StringFunctions.h"

#include <cstring>

namespace {

bool isEitherSeparator(char c)
{
    return c == '\\' || c == '/';
}

const char* lastSeparator(const char* path)
{
    const char* found = nullptr;
    for (const char* p = path; *p; ++p) {
        if (isEitherSeparator(*p))
            found = p;
    }
    return found;
}

}

char getDirSeparatorChar()
{
    return '\\';
}

const char* getDirSeparatorString()
{
    return "\\";
}

const char* getCurrentDirString()
{
    return ".";
}

const char* getParentDirString()
{
    return "..";
}

const char* getAllFilesMask()
{
    return "*.*";
}

bool isDirSeparator(int c, bool allowSlash)
{
    return c == '\\' || (allowSlash && c == '/');
}

const char* getFilenamePart(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const char* separator = lastSeparator(path);
    return separator != nullptr ? separator + 1 : path;
}

const char* getExtension(const char* path, bool withDot)
{
    if (path == nullptr)
        return nullptr;
    if (*path == '\0')
        return path;
    // A dot found last means the last element has an extension. A separator found last, as in
    // "a.b\c", means it has none, and the empty text at the end is returned.
    const char* last = strFindLastOfSet(path, ".\\/", nullptr);
    if (last == nullptr || *last != '.')
        return path + std::strlen(path);
    return withDot ? last : last + 1;
}

String pathWithoutTrailingSeparator(const char* path)
{
    String result(path);
    const int length = result.len();
    // Only one separator is removed: "dir//" becomes "dir/".
    if (length > 0 && isEitherSeparator(static_cast<char>(result.lastChar())))
        result.setN(path, static_cast<size_t>(length - 1));
    return result;
}

bool isInvalidFileNameChar(int c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    // The cast turns negative char values into 128 to 255, so UTF-8 bytes pass. A zero byte is
    // caught by byte < 32 before strchr, which would otherwise match the terminator.
    return byte < 32 || std::strchr("\"*/:<>?\\|", byte) != nullptr;
}

bool isValidFileName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    if (std::strcmp(name, ".") == 0 || std::strstr(name, "..") != nullptr)
        return false;
    for (const char* p = name; *p; ++p) {
        if (isInvalidFileNameChar(*p))
            return false;
    }
    return true;
}

bool isReservedDeviceName(const char* name)
{
    if (name == nullptr)
        return false;
    size_t stem = std::strcspn(name, ".:");
    // Blanks before the dot are trimmed, so "nul .txt" counts like "nul".
    while (stem > 0 && name[stem - 1] == ' ')
        --stem;
    for (const char* device : {"con", "prn", "aux", "nul"}) {
        if (stem == 3 && strCompareNoCaseN(name, device, 3) == 0)
            return true;
    }
    if (stem < 4 || (strCompareNoCaseN(name, "com", 3) != 0 && strCompareNoCaseN(name, "lpt", 3) != 0))
        return false;
    const auto* digit = reinterpret_cast<const unsigned char*>(name + 3);
    // This matches "com1" to "com9" and "lpt1" to "lpt9"; "com0" is not a device.
    if (stem == 4)
        return digit[0] >= '1' && digit[0] <= '9';
    // The superscript digits one to three count as well (U+00B9, U+00B2, U+00B3).
    return stem == 5 && digit[0] == 0xC2 && (digit[1] == 0xB9 || digit[1] == 0xB2 || digit[1] == 0xB3);
}

bool isAbsolutePath(const char* path)
{
    if (path == nullptr)
        return false;
    // Example: "C:\x", "file:/x" and "\server" all count as absolute.
    return isEitherSeparator(path[0]) || std::strstr(path, ":\\") != nullptr || std::strstr(path, ":/") != nullptr;
}

String joinPath(const char* dir, const char* name)
{
    String result(dir);
    // No backslash is added when dir already ends in either separator or when name is empty, so
    // "a\" plus "b" gives "a\b", and "a" plus "" gives "a".
    if (!result.isEmpty() && name != nullptr && *name != '\0' && !isEitherSeparator(static_cast<char>(result.lastChar())))
        result.cat("\\");
    result.cat(name);
    return result;
}

String parentPath(const char* path, bool keepSeparator)
{
    String result;
    if (path == nullptr)
        return result;
    const char* separator = lastSeparator(path);
    if (separator != nullptr)
        result.setN(path, static_cast<size_t>(separator - path) + (keepSeparator ? 1 : 0));
    return result;
}

String normalizePath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return String(path);

    // Tokens alternate between runs of separators and elements.
    AutoDeletePtrList<String> tokens;
    for (const char* p = path; *p;) {
        const bool separatorRun = isEitherSeparator(*p);
        const char* start = p;
        while (*p && isEitherSeparator(*p) == separatorRun)
            ++p;
        String* token = new String();
        token->setN(start, static_cast<size_t>(p - start));
        tokens.addItem(token);
    }

    const int count = tokens.getNumItems();
    int rootTokens = 0;
    // A root is the leading separator run (one token) or a drive such as "C:" followed by its
    // separator (two tokens). It is copied unchanged, and ".." never removes it.
    if (isAbsolutePath(path)) {
        if (count < 2)
            return String(path);
        rootTokens = isEitherSeparator(path[0]) ? 1 : 2;
    }

    // written borrows the Strings owned by tokens, which must stay alive until the final
    // concatenation.
    PtrList<String> written;
    for (int i = 0; i < rootTokens; ++i)
        written.addItem(tokens.enumItem(i));
    const int rootCount = written.getNumItems();

    // Elements sit at even offsets from rootTokens, each followed by its separator; the last
    // element has none when the path ends in an element, and separator is then null.
    for (int i = rootTokens; i < count; i += 2) {
        String* element = tokens.enumItem(i);
        String* separator = tokens.enumItem(i + 1);
        // "." is dropped together with the separator after it.
        if (element->equals(".")) {
            continue;
        }
        if (element->equals("..")) {
            // Example: "a\b\..\c" writes "a", "\", "b", "\". The ".." then removes "b" and its
            // separator and drops itself with its own separator, and "c" makes the result "a\c".
            const int above = written.getNumItems() - rootCount;
            // A relative path that climbs above its start keeps every ".."
            // that does so: dropping one would name another file.
            const bool climbs = rootTokens == 0 &&
                                (above == 0 || written.enumItem(written.getNumItems() - 2)->equals(".."));
            // In an absolute path, a ".." right after the root is kept, while a later one that
            // finds nothing above the root is simply dropped.
            if (!climbs && i != rootTokens) {
                // The previous element and the separator that followed it.
                for (int drop = 0; drop < 2 && written.getNumItems() > rootCount; ++drop)
                    written.removeLast();
                continue;
            }
        }
        written.addItem(element);
        if (separator != nullptr)
            written.addItem(separator);
    }

    String result;
    for (String* token : written)
        result.cat(token->getValue());
    return result;
}
