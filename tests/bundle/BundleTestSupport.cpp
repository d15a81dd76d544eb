/*
 * Windows helpers for the bundle tests. Files are written and read through the "\\?\" long form,
 * so paths beyond 260 units work. Drivers run a writer, reader or extractor to completion and
 * return the first error text, or "" on success. itemsBelow lists a folder tree so tests can check
 * exactly what an extraction left.
 */
#include "BundleTestSupport.h"

#include "fixtures/WideStrings.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

std::string longForm(const std::string& path)
{
    // rfind at position 0 is a prefix test: a path already in long form is returned unchanged, so
    // applying it twice does no harm.
    return path.rfind("\\\\?\\", 0) == 0 ? path : "\\\\?\\" + path;
}

bool writeLongFile(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS replaces any existing file, and share mode 0 keeps the file to this handle
    // until it is closed.
    HANDLE file = CreateFileW(toWide(longForm(path)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Success needs both the call to succeed and every byte to be written in that one call.
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string readLongFile(const std::string& path)
{
    HANDLE file = CreateFileW(toWide(longForm(path)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<unreadable>";
    std::string bytes;
    char block[65536];
    DWORD got = 0;
    // Stops when ReadFile fails or reports 0 bytes, which is end of file.
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
        bytes.append(block, got);
    CloseHandle(file);
    return bytes;
}

bool longPathExists(const std::string& path)
{
    return GetFileAttributesW(toWide(longForm(path)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string writeBundle(const std::string& path, const BundleMembers& members)
{
    std::unique_ptr<BundleZipWriter> writer = BundleZipWriter::create(path.c_str());
    if (!writer)
        return "<not created>";
    for (const auto& [name, bytes] : members) {
        if (!writer->writeMember(name.c_str(), bytes.data(), static_cast<int64_t>(bytes.size())))
            return writer->errorText();
    }
    String error;
    if (!BundleZipWriter::finalize(std::move(writer), error))
        return error.getValueSafe();
    return "";
}

// nextMember returns 1 for a member, 0 at the end and a negative value on failure. With members
// null, each member is still read in full but not kept.
std::string readEveryMember(BundleZipReader& reader, BundleMembers* members, int nameBuffer)
{
    std::vector<char> name(static_cast<size_t>(nameBuffer));
    for (;;) {
        const int next = reader.nextMember(name.data(), nameBuffer);
        if (next == 0)
            return "";
        if (next < 0)
            return reader.errorText();
        MemBlock bytes;
        int size = -1;
        if (!reader.readCurrentMember(bytes, size))
            return reader.errorText();
        if (members != nullptr)
            members->emplace_back(name.data(), std::string(static_cast<const char*>(bytes.getMemory()), size));
    }
}

std::string extractEveryMember(BundleZipExtractor& extractor)
{
    for (;;) {
        // The same 1 / 0 / negative protocol as nextMember.
        const int next = extractor.extractNext();
        if (next == 0)
            return "";
        if (next < 0)
            return extractor.errorText();
    }
}

std::vector<std::string> itemsBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> items;
    // Matching the iterator's own long-form root lets substr cut off the root and its separator.
    const std::wstring root = toWide(longForm(folder));
    std::error_code error;
    // An error stops the walk quietly; the items found until then are still returned.
    for (auto it = fs::recursive_directory_iterator(fs::path(root), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::wstring relative = it->path().wstring().substr(root.size() + 1);
        std::replace(relative.begin(), relative.end(), L'/', L'\\');
        // Folders end in "\\", so an empty folder can be told apart from a file.
        if (it->is_directory(error))
            relative += L"\\";
        items.push_back(toUtf8(relative));
    }
    // Sorted, so comparisons do not depend on the order the walk visits items.
    std::sort(items.begin(), items.end());
    return items;
}
