/*
 * Parses and builds the bundle manifest, a text of "bundleversion=", "entries=" and
 * "entry<n>_dir=" lines; any other line, the section header included, is ignored. Parsing splits
 * the text into lines, reads the version and the count, and places each folder at its index, with
 * the first line for an index winning. The whole manifest is rejected unless every index from 0 to
 * count-1 holds a valid bundle folder name. Only then does the callback see the folders, in index
 * order. The builder numbers its lines from zero and wraps them with the header and the count.
 */
#include "clipmon/bundle/BundleManifest.h"

#include "base/Assert.h"
#include "base/string/StringFunctions.h"
#include "clipmon/HistoryIndex.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxBundleFolderBytes = 255;
// Stops digit parsing once the index reaches it, so the index cannot overflow: "entry1234567_dir="
// stops at 123456 before the "7", and the rest no longer starts with "_dir=", so the line is
// ignored.
constexpr int kManifestIndexLimit = 65536;

struct ManifestLine
{
    const char* text;
    size_t length;

    bool startsWith(const char* prefix) const
    {
        const size_t prefixLength = std::strlen(prefix);
        return length >= prefixLength && std::memcmp(text, prefix, prefixLength) == 0;
    }
};

// CR and LF both end a line and empty lines are skipped, so CRLF gives no blank lines. Letting i
// reach length flushes the last line.
std::vector<ManifestLine> manifestLines(const char* text, size_t length)
{
    std::vector<ManifestLine> lines;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\r' && text[i] != '\n')
            continue;
        if (i > start)
            lines.push_back({text + start, i - start});
        start = i + 1;
    }
    return lines;
}

// The decimal value after the prefix, as the profile functions read a number:
// blanks skipped, an optional sign, digits up to the first other character,
// saturated instead of wrapped.
long long manifestNumber(const ManifestLine& line, size_t from)
{
    size_t i = from;
    while (i < line.length && (line.text[i] == ' ' || line.text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.length && (line.text[i] == '-' || line.text[i] == '+'))
        negative = line.text[i++] == '-';
    long long value = 0;
    for (; i < line.length && line.text[i] >= '0' && line.text[i] <= '9'; ++i) {
        // Further digits are ignored once the value reaches LLONG_MAX/10, so the value cannot
        // overflow.
        if (value < LLONG_MAX / 10)
            value = value * 10 + (line.text[i] - '0');
    }
    return negative ? -value : value;
}

// "entry<digits>_dir=<value>": the index and the value; false for any other
// line and for an empty value.
bool parseEntryLine(const ManifestLine& line, int& index, ManifestLine& value)
{
    if (!line.startsWith("entry"))
        return false;
    // 5 is the length of "entry".
    size_t i = 5;
    index = 0;
    const size_t digitsStart = i;
    while (i < line.length && line.text[i] >= '0' && line.text[i] <= '9' && index < kManifestIndexLimit)
        index = index * 10 + (line.text[i++] - '0');
    if (i == digitsStart)
        return false;
    const ManifestLine rest{line.text + i, line.length - i};
    if (!rest.startsWith("_dir="))
        return false;
    // 5 is the length of "_dir=".
    value = {rest.text + 5, rest.length - 5};
    return value.length > 0;
}

} // namespace

bool isBundleFolderName(const char* name)
{
    // The name needs a null check, at most 255 bytes, the "CLIP-" prefix as checked by
    // strCompareNoCasePrefix, and the entry folder name rules.
    return name != nullptr && std::strlen(name) <= kMaxBundleFolderBytes && strCompareNoCasePrefix(name, "CLIP-") == 0 &&
           isEntryFolderName(name);
}

bool parseBundleManifest(const char* text, size_t length, BundleManifestCallback callback, void* context)
{
    // Null text with zero length is an empty manifest, which then fails the version check.
    if (text == nullptr && length > 0)
        return false;
    const std::vector<ManifestLine> lines = manifestLines(text, length);
    long long version = -1;
    long long count = -1;
    for (const ManifestLine& line : lines) {
        // When a key repeats, its last line wins.
        if (line.startsWith("bundleversion="))
            version = manifestNumber(line, 14);
        else if (line.startsWith("entries="))
            count = manifestNumber(line, 8);
    }
    // The count is bounded before the folder slots are allocated.
    if (version != kBundleManifestVersion || count < 0 || count > kMaxBundleManifestEntries)
        return false;

    std::vector<String> folders(static_cast<size_t>(count));
    for (const ManifestLine& line : lines) {
        int index = 0;
        ManifestLine value{};
        // Lines with an index at or past the count are ignored, and so are later lines for an
        // index already filled.
        if (!parseEntryLine(line, index, value) || index >= count || !folders[static_cast<size_t>(index)].isEmpty())
            continue;
        // A zero byte would end the name early and name another folder.
        if (std::memchr(value.text, '\0', value.length) != nullptr)
            return false;
        folders[static_cast<size_t>(index)].setN(value.text, value.length);
    }
    // Every slot must pass, so an index that no line filled rejects the whole manifest.
    for (const String& folder : folders) {
        if (!isBundleFolderName(folder.getValue()))
            return false;
    }
    // The callback runs only after full validation, so it never sees part of a rejected manifest.
    if (callback != nullptr) {
        for (const String& folder : folders)
            callback(context, folder.getValue());
    }
    return true;
}

void BundleManifestBuilder::add(const char* folder)
{
    KO_ASSERT(isBundleFolderName(folder));
    // Indices come from m_count, so they run 0 to n-1 with no gaps, as the parser requires.
    m_lines.append(StringPrintf("entry%d_dir=%s\r\n", m_count, safeCStr(folder)).getValue());
    ++m_count;
}

String BundleManifestBuilder::text()
{
    // The entries count equals the number of add calls, which matches the lines written.
    return StringPrintf("[%s]\r\nbundleversion=%d\r\nentries=%d\r\n%s", kBundleManifestSection,
                        kBundleManifestVersion, m_count, safeCStr(m_lines.text()));
}
