/*
 * Shared helpers for the folder tests. Scoped objects route the program's storage mode and
 * folder-time hooks to test-held values while they live and undo that in their destructors. Win32
 * file reads and folder listings take UTF-8 paths, builders make facet records, and repeatedText
 * makes text of an exact size.
 */
#pragma once

#include "entries/ClipboardEntry.h"
#include "entries/EntryTestSupport.h"
#include "entries/Fnv1a.h"
#include "entries/FolderTimes.h"
#include "entries/StorageProviders.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The storage mode the program reads through its provider, for the life of
// a test.
class StorageModeSetting
{
public:
    explicit StorageModeSetting(int mode)
    {
        // The mode lives in a function-local static so the provider lambda needs no capture; the
        // value is shared by every instance.
        value() = mode;
        setStorageModeProvider([]() { return value(); });
    }
    // The destructor clears the provider rather than restoring an earlier one.
    ~StorageModeSetting() { setStorageModeProvider(nullptr); }
    StorageModeSetting(const StorageModeSetting&) = delete;
    StorageModeSetting& operator=(const StorageModeSetting&) = delete;

private:
    static int& value()
    {
        static int mode = 0;
        return mode;
    }
};

// Folder times kept in memory: Wine drops a folder's creation time.
class RecordingFolderTimes : public FolderTimes
{
public:
    // Keeps whichever FolderTimes was installed before and puts it back in the destructor, so
    // instances nest when destroyed in reverse order.
    RecordingFolderTimes() : m_previous(setFolderTimes(this)) {}
    ~RecordingFolderTimes() override { setFolderTimes(m_previous); }
    RecordingFolderTimes(const RecordingFolderTimes&) = delete;
    RecordingFolderTimes& operator=(const RecordingFolderTimes&) = delete;

    bool setCreationTime(const char* folder, uint64_t time) override
    {
        created[folder] = time;
        return true;
    }
    // Returns false for a folder whose creation time was never set through this object, leaving
    // *time untouched.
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

inline std::wstring wideOf(const std::string& utf8)
{
    // UTF-8 never takes fewer bytes than UTF-16 code units, so size()+1 has room for the text and
    // its terminator.
    std::wstring wide(utf8.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    // With -1 as input length the count includes the terminator, which is dropped: "ab" gives 3,
    // resized to 2. A failed conversion returns 0 and leaves an empty string.
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return wide;
}

// Reads a file the way the program shares it, also while it is held open
// with delete-on-close.
inline bool readShared(const std::string& path, std::string* bytes)
{
    // Sharing read, write and delete lets the open succeed while the program holds the file, even
    // with delete-on-close.
    HANDLE file = CreateFileW(wideOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes->clear();
    char block[65536];
    DWORD read = 0;
    bool ok = true;
    // The loop stops when ReadFile fails, leaving ok false, or when it reads zero bytes at end of
    // file with ok true; bytes read before a failure stay in *bytes.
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
    return GetFileAttributesW(wideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file names of a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing: it simply gives
    // an empty list.
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(wideOf(folder)), error)) {
        if (item.is_regular_file(error)) {
            // Going through u8string brings non-ASCII names back as UTF-8 bytes.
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
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(wideOf(folder)), error)) {
        if (item.is_directory(error)) {
            const std::u8string name = item.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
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

// A listed entry, as the history holds it.
template <class Entry>
Entry& listed(Entry& entry)
{
    // Clearing unlisted marks the entry as one the history holds; the same entry is returned so a
    // call can chain, as in listed(entry).saveFolder().
    entry.unlisted = 0;
    return entry;
}

inline std::string repeatedText(size_t size)
{
    std::string text;
    const char* words[] = {"alpha ", "beta & ", "gamma\n", "delta\t", "epsilon "};
    // Cycles through the five words until at least size bytes exist, then cuts to exactly size, so
    // the last word may end midway: size 8 gives "alpha be".
    for (size_t i = 0; text.size() < size; ++i)
        text += words[i % 5];
    text.resize(size);
    return text;
}
