#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a collection's "PUBLISHED" file records: which generation folder the
// collection published last and which entry folders of it belong to that
// publication, with the published and last-attempt state. A persistent
// collection gets its published generation back from it at the next start.
struct PublishedRecord
{
    std::string module;
    std::string key;
    std::string published;
    std::vector<std::string> entries;
    bool incomplete = false;
    int32_t received = 0;
    int32_t expected = 0;
    uint32_t publishedTime = 0;
    bool lastAttemptFailed = false;
    int32_t lastAttemptReceived = 0;
    int32_t lastAttemptExpected = 0;
    uint32_t lastAttemptTime = 0;
    // Always written as 0; read and used nowhere.
    int32_t policy = 0;
};

// The file's text: "key=value\n" lines in a fixed order from "version=1" to
// "policy=0"; module and key percent-encoded, the folder names as they are.
std::string formatPublishedRecord(const PublishedRecord& record);

// True, with the record, for a text with a "version" line holding 1 and, when
// it names a published folder, a valid folder name; a name or folder name
// holding a NUL byte makes the text damaged. Lines may end in CR LF;
// lines without "=" and unknown keys are skipped; a repeated key keeps its
// last value, apart from "entry", which appends.
bool parsePublishedRecord(const std::string& text, PublishedRecord& record);

// The whole content of a file of at most 4 MiB; false for a larger file or
// one that cannot be opened or read in full.
inline constexpr uint32_t kMaxPublishedBytes = 0x400000;
bool readSmallFile(const char* path, std::string& out);

// What the start-up sweep and a collection find in a collection folder.
enum class PublishedFileState
{
    Missing,  // nothing was published
    // There, but unreadable, too large, not a valid record, or cut short
    // (without the "policy" line every record ends with).
    Damaged,
    Valid,
};
PublishedFileState readPublishedFile(const std::string& folder, PublishedRecord& record);

// The folder's PUBLISHED record when it is valid and names this module and
// collection byte for byte.
bool readPublishedRecord(const std::string& folder, const char* module, const char* name, PublishedRecord& record);

// Replaces the folder's PUBLISHED file in one step: the text goes to a
// temporary file "PUBLISHED.tmp.<process>.<counter>" that is flushed and
// moved over the old file with write-through. On failure the temporary file
// is deleted and the old file stays as it was.
bool writePublishedRecord(const std::string& folder, const PublishedRecord& record);
