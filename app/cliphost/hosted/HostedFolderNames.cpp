/*
 * Derives the on-disk names of hosted-entry folders. A collection folder name is a byte-capped,
 * sanitised copy of the collection name followed by a 64-bit FNV-1a hash of the raw name. Module
 * names are vetted before they become path parts. Generation folders are named from a local
 * timestamp, with a numeric suffix that firstFreeGenerationName raises until the caller's
 * predicate finds a free name.
 */
#include "cliphost/hosted/HostedFolderNames.h"

#include "base/Fnv1a.h"
#include "base/PathText.h"
#include "base/Utf8Sequence.h"
#include "base/string/StringFunctions.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxSanitisedBytes = 48;

bool isUnsafeFolderByte(unsigned char c)
{
    // Bytes of 128 and above are never judged unsafe here; a byte that starts no valid sequence is
    // caught by the length-0 test in the caller instead.
    return c < 128 && isInvalidFileNameChar(c);
}

void dropTrailingDotsAndBlanks(std::string& text)
{
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
}

}

std::string hostedCollectionFolderName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    std::string safe;
    for (const char* p = text; *p != '\0';) {
        const int length = utf8SequenceLength(p);
        if (length >= 2) {
            // A multi-byte sequence that would pass the 48-byte cap ends the name rather than
            // being split, so the result always holds whole UTF-8 sequences: with 47 bytes already
            // kept, a 2-byte character stops the loop.
            if (safe.size() + static_cast<size_t>(length) > kMaxSanitisedBytes)
                break;
            safe.append(p, static_cast<size_t>(length));
            p += length;
            continue;
        }
        if (safe.size() + 1 > kMaxSanitisedBytes)
            break;
        const auto c = static_cast<unsigned char>(*p);
        // A byte that starts no valid sequence is as unsafe as a reserved
        // character: both become "_".
        safe += (length == 0 || isUnsafeFolderByte(c)) ? '_' : static_cast<char>(c);
        ++p;
    }
    // Trimming comes after truncation because the cut can leave a dot or blank at the end.
    dropTrailingDotsAndBlanks(safe);
    if (safe.empty())
        safe = "collection";
    char hash[24];
    // The hash covers the full original text, not the sanitised copy, so two names that sanitise
    // to the same text still get different folders; a null name hashes as the empty text.
    std::snprintf(hash, sizeof(hash), "--%016llx",
                  static_cast<unsigned long long>(fnv1a64(text, std::strlen(text))));
    return safe + hash;
}

bool isHostedModuleFolderName(const char* module)
{
    if (!isValidFileName(module) || isReservedDeviceName(module))
        return false;
    const char last = module[std::strlen(module) - 1];
    return last != '.' && last != ' ';
}

std::string hostedCollectionPath(const std::string& root, const char* module, const char* name)
{
    return root + module + "\\" + kHostedEntriesFolder + "\\" + hostedCollectionFolderName(name) + "\\";
}

std::string generationTimeName(const SYSTEMTIME& time, int n)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%04d%02d%02d-%02d%02d%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute, time.wSecond);
    std::string result = text;
    if (n > 0)
        result += "-" + std::to_string(n);
    return result;
}

std::string firstFreeGenerationName(const SYSTEMTIME& time, const std::function<bool(const std::string&)>& taken)
{
    // Up to 10000 candidates are tried, the bare name first; the empty result tells the caller
    // that every name for that second is taken.
    for (int n = 0; n <= 9999; ++n) {
        std::string name = generationTimeName(time, n);
        if (!taken(name))
            return name;
    }
    return std::string();
}

bool sameFolderNameIgnoringCase(const std::string& a, const std::string& b)
{
    return strEqualNoCase(a.c_str(), b.c_str());
}
