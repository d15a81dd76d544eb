#pragma once

#include "entries/classes/ClipboardEntry.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/PixelPattern.h"
#include "fixtures/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <vector>

// A history folder in a scratch folder, installed as the storage root for
// the life of the test, as the program installs the host's history folder.
class HistoryFolder
{
public:
    HistoryFolder()
    {
        root() = m_folder.path() + "\\";
        setStorageRootProvider([]() -> const char* { return root().c_str(); });
    }
    ~HistoryFolder() { setStorageRootProvider(nullptr); }
    HistoryFolder(const HistoryFolder&) = delete;
    HistoryFolder& operator=(const HistoryFolder&) = delete;

    const std::string& path() const { return m_folder.path(); }
    std::string file(const std::string& name) const { return m_folder.file(name); }

    // The names of the files in the folder.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(m_folder.path()))
            names.push_back(item.path().filename().string());
        return names;
    }

private:
    static std::string& root()
    {
        static std::string value;
        return value;
    }

    ScratchFolder m_folder;
};

// Gives the entry a permanent folder holding its MAIN file with the bytes,
// as the folder writer leaves it after a save.
inline void placeMainFile(ClipboardEntry& entry, const ScratchFolder& folder, const std::string& mainName,
                          const std::string& bytes)
{
    writeTestFile(folder.file(mainName), bytes);
    entry.folderPath = folder.path().c_str();
    entry.storageClass = 0;
    entry.mainFileWritten = 1;
    entry.mainFileStale = 0;
}

inline std::string textOf(const ContentRef& ref)
{
    return ref.text() ? ref.text() : "";
}

inline ContentRequest anyRequest()
{
    return makeContentRequest(1, 4);
}

// A 3 × 2 thumbnail; renderer-made with the renderer fields, else plain.
inline GraphicalThumbnail smallThumbnail(bool rendererMade)
{
    const std::vector<uint32_t> pixels = pixelPattern(3, 2);
    GraphicalThumbnail thumbnail;
    thumbnail.pixels = MemBlock(3 * 2 * 4, pixels.data());
    thumbnail.width = 3;
    thumbnail.height = 2;
    thumbnail.sourceWidth = 300;
    thumbnail.sourceHeight = 200;
    if (rendererMade) {
        thumbnail.alphaMode = ThumbnailBlended;
        thumbnail.probe = 1;
        thumbnail.sourceKind = 1;
        thumbnail.sourceIndex = 0;
        thumbnail.rendererName = "{renderer}";
        thumbnail.sourceName = "SVG";
    }
    return thumbnail;
}
