#pragma once

#include "clipmon/bundle/BundleZipExtractor.h"
#include "clipmon/bundle/BundleZipReader.h"
#include "clipmon/bundle/BundleZipWriter.h"
#include "fixtures/ScratchFolder.h"

#include <string>
#include <utility>
#include <vector>

using BundleMembers = std::vector<std::pair<std::string, std::string>>;

// An absolute path in the form the system takes beyond 260 units.
std::string longForm(const std::string& path);
// Whole files by their long form, for paths of any length.
bool writeLongFile(const std::string& path, const std::string& bytes);
std::string readLongFile(const std::string& path);
bool longPathExists(const std::string& path);

// Writes the members in order and finalizes; the first failure's text, or "".
std::string writeBundle(const std::string& path, const BundleMembers& members);
// Reads every member with a name buffer of nameBuffer bytes (the memory
// import's); the first failure's text, or "".
std::string readEveryMember(BundleZipReader& reader, BundleMembers* members, int nameBuffer = 600);
// Extracts every member; the first failure's text, or "".
std::string extractEveryMember(BundleZipExtractor& extractor);

// Every file and folder below a folder, as relative paths with "\", sorted;
// folders end in "\".
std::vector<std::string> itemsBelow(const std::string& folder);
