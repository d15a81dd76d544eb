#pragma once

#include "base/Fnv1a.h"
#include "entries/EntryTestSupport.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/FolderTimes.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/StorageSetting.h"
#include "fixtures/WideStrings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Folder times kept in memory: Wine drops a folder's creation time.
class RecordingFolderTimes : public FolderTimes
{
public:
    RecordingFolderTimes() : m_previous(setFolderTimes(this)) {}
    ~RecordingFolderTimes() override { setFolderTimes(m_previous); }
    RecordingFolderTimes(const RecordingFolderTimes&) = delete;
    RecordingFolderTimes& operator=(const RecordingFolderTimes&) = delete;

    bool setCreationTime(const char* folder, uint64_t time) override
    {
        created[folder] = time;
        return true;
    }
    bool creationTime(const char* folder, uint64_t* time) override
    {
        const auto found = created.find(folder);
        if (found == created.end())
            return false;
        *time = found->second;
        return true;
    }
    bool setLastWriteTime(const char* folder, uint64_t time) override
    {
        written[folder] = time;
        return true;
    }

    std::map<std::string, uint64_t> created;
    std::map<std::string, uint64_t> written;

private:
    FolderTimes* m_previous;
};

// Reads a file the way the program shares it, also while it is held open
// with delete-on-close.
inline bool readShared(const std::string& path, std::string* bytes)
{
    HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes->clear();
    char block[65536];
    DWORD read = 0;
    bool ok = true;
    while ((ok = ReadFile(file, block, sizeof(block), &read, nullptr) != FALSE) && read > 0)
        bytes->append(block, read);
    CloseHandle(file);
    return ok;
}

inline std::string readSharedText(const std::string& path)
{
    std::string bytes;
    readShared(path, &bytes);
    return bytes;
}

inline bool fileThere(const std::string& path)
{
    return GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file names of a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(toWide(folder)), error)) {
        if (item.is_regular_file(error)) {
            const std::u8string name = item.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The sub-folders of a folder, sorted.
inline std::vector<std::string> foldersIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(toWide(folder)), error)) {
        if (item.is_directory(error)) {
            const std::u8string name = item.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The file's identity on its volume: a file replaced by another has a new one.
inline uint64_t fileIndexOf(const std::string& path)
{
    HANDLE file = CreateFileW(toWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

inline std::string folderOf(const ClipboardEntry& entry)
{
    return entry.folderPath.getValueSafe();
}

inline std::string inFolder(const ClipboardEntry& entry, const std::string& name)
{
    return folderOf(entry) + "\\" + name;
}

// The record of a payload facet with a memory backing.
inline FacetRecord payloadRecord(const char* name, const std::string& bytes)
{
    FacetRecord record;
    record.name = name;
    record.type = FacetPayload;
    record.bytes = bytes.size();
    record.hash = fnv1a64(bytes.data(), bytes.size());
    record.hasHash = true;
    record.backing = MemoryFacetBacking::make(bytes.data(), static_cast<int64_t>(bytes.size()));
    return record;
}

inline FacetRecord nameRecord(const char* name, uint32_t type = FacetNameOnly)
{
    FacetRecord record;
    record.name = name;
    record.type = type;
    return record;
}

// The facets of a copied HTML text: an HTML payload, the text format at slot
// 1 (the main one), a name-only and an unavailable format.
inline std::vector<FacetRecord> htmlTextFacets()
{
    std::vector<FacetRecord> records;
    records.push_back(payloadRecord("HTML Format", "<html><b>bold</b></html>"));
    records.push_back(nameRecord("CF_UNICODETEXT"));
    records.push_back(nameRecord("Rich Text Format"));
    records.push_back(nameRecord("Private Data", FacetUnavailable));
    return records;
}

// The main content as text, or its status.
inline std::string contentText(ClipboardEntry& entry)
{
    ContentResult result;
    entry.getContent(result, anyRequest());
    return result.status == ContentOk ? textOf(result.ref) : "<status " + std::to_string(result.status) + ">";
}

// The bytes of the facet in the slot, or its status.
inline std::string facetText(ClipboardEntry& entry, int slot)
{
    ContentResult result;
    entry.resolveFacetContent(result, slot, anyRequest());
    if (result.status != ContentOk)
        return "<status " + std::to_string(result.status) + ">";
    return std::string(static_cast<const char*>(result.ref.bytes()), static_cast<size_t>(result.ref.byteSize()));
}

// A listed entry, as the history holds it.
template <class Entry>
Entry& listed(Entry& entry)
{
    entry.unlisted = 0;
    return entry;
}

inline std::string repeatedText(size_t size)
{
    std::string text;
    const char* words[] = {"alpha ", "beta & ", "gamma\n", "delta\t", "epsilon "};
    for (size_t i = 0; text.size() < size; ++i)
        text += words[i % 5];
    text.resize(size);
    return text;
}

// Compares large payloads without printing them whole.
inline ::testing::AssertionResult samePayload(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.size() << " bytes starting \"" << actual.substr(0, 40)
                                         << "\", expected " << expected.size() << " bytes starting \""
                                         << expected.substr(0, 40) << "\"";
}
