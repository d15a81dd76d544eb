/*
 * Converts a collection's published state to and from a text record of key=value lines and moves
 * that record to and from disk. formatPublishedRecord writes "version=1" first and "policy" last.
 * parsePublishedRecord accepts only version 1 and a valid published file name. readPublishedFile
 * also requires the trailing policy line, and it sorts a file into missing, damaged or valid.
 * writePublishedRecord writes to a uniquely named temporary file and then replaces the target with
 * it.
 */
#include "cliphost/hosted/PublishedRecord.h"

#include "base/FileOperations.h"
#include "base/MemBlock.h"
#include "base/ParsedUrl.h"
#include "base/PathText.h"
#include "base/WholeFile.h"
#include "cliphost/hosted/HostedFileSystem.h"
#include "cliphost/hosted/HostedFolderNames.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Together with the process id, this counter gives each write its own temporary name, so
// concurrent writes do not share one.
std::atomic<uint64_t> g_publishedWriteCounter{0};

std::string percentEncoded(const std::string& text)
{
    // The module and key are percent-encoded, so an '=' or a line break inside them cannot split
    // or end a line; published and entry values are written as they are.
    String encoded(text.c_str());
    ParsedUrl::encode(encoded);
    return encoded.getValueSafe();
}

std::string percentDecoded(const std::string& text)
{
    String decoded(text.c_str());
    ParsedUrl::decode(decoded, false);
    return decoded.getValueSafe();
}

void addLine(std::string& out, const char* key, const std::string& value)
{
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

int32_t leadingInt(const std::string& value)
{
    // Reads a base-10 prefix: "12x" gives 12, and text with no digits gives 0.
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

uint32_t leadingUnsigned(const std::string& value)
{
    return static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
}

// The names a record holds go into paths and comparisons as NUL-terminated
// texts, where a NUL inside cuts them to another name: a published folder
// cut short names no generation, and the start-up sweep would delete the
// generations that a damaged record keeps. Numbers are read up to their
// first non-digit, so a NUL there cuts nothing.
bool isTextKey(const std::string& key)
{
    return key == "module" || key == "key" || key == "published" || key == "entry";
}

// Every record is written with "policy" as its last line: a text without it
// was cut short, whatever its first lines say.
bool endsWithPolicyLine(const std::string& text)
{
    if (text.empty() || text.back() != '\n')
        return false;
    // Searches from the character before the final newline. Example: in "version=1\npolicy=0\n" it
    // finds the newline after "version=1", and the last line "policy=0" matches. A text with a
    // single line starts at 0.
    const size_t lastLine = text.find_last_of('\n', text.size() - 2);
    const size_t start = lastLine == std::string::npos ? 0 : lastLine + 1;
    return text.compare(start, 7, "policy=") == 0;
}

}

std::string formatPublishedRecord(const PublishedRecord& record)
{
    std::string out;
    addLine(out, "version", "1");
    addLine(out, "module", percentEncoded(record.module));
    addLine(out, "key", percentEncoded(record.key));
    addLine(out, "published", record.published);
    for (const std::string& entry : record.entries)
        addLine(out, "entry", entry);
    addLine(out, "incomplete", record.incomplete ? "1" : "0");
    addLine(out, "received", std::to_string(record.received));
    addLine(out, "expected", std::to_string(record.expected));
    addLine(out, "publishedtime", std::to_string(record.publishedTime));
    addLine(out, "lastattemptfailed", record.lastAttemptFailed ? "1" : "0");
    addLine(out, "lastattemptreceived", std::to_string(record.lastAttemptReceived));
    addLine(out, "lastattemptexpected", std::to_string(record.lastAttemptExpected));
    addLine(out, "lastattempttime", std::to_string(record.lastAttemptTime));
    addLine(out, "policy", "0");
    return out;
}

bool parsePublishedRecord(const std::string& text, PublishedRecord& out)
{
    if (text.empty())
        return false;
    PublishedRecord record;
    bool versionSeen = false;
    int32_t version = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Splitting on '\n' and then dropping a trailing '\r' lets CRLF files parse too.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        // Lines without '=' are skipped and unknown keys are ignored. A repeated key keeps its
        // last value, except "entry", which appends.
        if (line.empty() || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // A NUL in any text value rejects the whole record.
        if (isTextKey(key) && value.find('\0') != std::string::npos)
            return false;
        if (key == "version") {
            versionSeen = true;
            version = leadingInt(value);
        } else if (key == "module") {
            record.module = percentDecoded(value);
        } else if (key == "key") {
            record.key = percentDecoded(value);
        } else if (key == "published") {
            record.published = value;
        } else if (key == "entry") {
            record.entries.push_back(value);
        } else if (key == "incomplete") {
            record.incomplete = leadingInt(value) != 0;
        } else if (key == "lastattemptfailed") {
            record.lastAttemptFailed = leadingInt(value) != 0;
        } else if (key == "received") {
            record.received = leadingInt(value);
        } else if (key == "expected") {
            record.expected = leadingInt(value);
        } else if (key == "lastattemptreceived") {
            record.lastAttemptReceived = leadingInt(value);
        } else if (key == "lastattemptexpected") {
            record.lastAttemptExpected = leadingInt(value);
        } else if (key == "policy") {
            record.policy = leadingInt(value);
        } else if (key == "publishedtime") {
            record.publishedTime = leadingUnsigned(value);
        } else if (key == "lastattempttime") {
            record.lastAttemptTime = leadingUnsigned(value);
        }
    }
    // The version must be present and read as 1; because only the leading digits count, "1x" also
    // passes.
    if (!versionSeen || version != 1)
        return false;
    if (!record.published.empty() && !isValidFileName(record.published.c_str()))
        return false;
    // out is assigned only when parsing succeeds, so a failed parse leaves it unchanged.
    out = std::move(record);
    return true;
}

bool readSmallFile(const char* path, std::string& out)
{
    out.clear();
    MemBlock bytes;
    // Reading is capped at kMaxPublishedBytes.
    if (!fileReadAll(path, bytes, kMaxPublishedBytes))
        return false;
    out.assign(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(bytes.getSize()));
    return true;
}

PublishedFileState readPublishedFile(const std::string& folder, PublishedRecord& record)
{
    const std::string path = folder + kPublishedFileName;
    // Only a file or path that is not found counts as missing; any other failure to read
    // attributes goes on to the read and the checks below.
    if (fileGetAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return PublishedFileState::Missing;
    }
    std::string text;
    if (!readSmallFile(path.c_str(), text) || !endsWithPolicyLine(text) || !parsePublishedRecord(text, record))
        return PublishedFileState::Damaged;
    return PublishedFileState::Valid;
}

bool readPublishedRecord(const std::string& folder, const char* module, const char* name, PublishedRecord& out)
{
    PublishedRecord record;
    if (readPublishedFile(folder, record) != PublishedFileState::Valid)
        return false;
    // A null module or name compares as empty text; a mismatch fails just like a damaged file.
    if (record.module != (module != nullptr ? module : "") || record.key != (name != nullptr ? name : ""))
        return false;
    out = std::move(record);
    return true;
}

bool writePublishedRecord(const std::string& folder, const PublishedRecord& record)
{
    const std::string text = formatPublishedRecord(record);
    char suffix[64];
    std::snprintf(suffix, sizeof(suffix), ".tmp.%lu.%llu", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long long>(g_publishedWriteCounter.fetch_add(1)));
    const std::string target = folder + kPublishedFileName;
    const std::string temporary = target + suffix;
    HostedFileSystem& files = hostedFileSystem();
    // A failed write deletes whatever partial temporary file it left, and the existing record
    // stays as it was.
    if (!files.writeWholeFile(temporary.c_str(), text)) {
        files.deleteFile(temporary.c_str());
        return false;
    }
    // Flushed, then moved with replace and write-through; a failed move
    // takes the temporary file with it.
    return files.replaceFile(temporary.c_str(), target.c_str());
}
