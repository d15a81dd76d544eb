#pragma once

#include "fixtures/ScratchFolder.h"

#include <string>
#include <vector>

// A staging folder and a plug-in folder in scratch folders, with the files
// a staging leaves there written and read by the test.
class StagingFolder
{
public:
    // The staging folder with its trailing separator, as the program passes
    // its data folder.
    const char* folder() const { return m_folderWithSeparator.c_str(); }
    const char* pluginFolder() const { return m_plugins.path().c_str(); }
    std::string file(const std::string& name) const { return m_staging.file(name); }
    std::string pluginFile(const std::string& name) const { return m_plugins.file(name); }

    bool write(const std::string& name, const std::string& bytes) const { return writeTestFile(file(name), bytes); }
    // The bytes of a staged file; "-" when it does not exist.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const { return testFileExists(file(name)); }
    // Every name in the staging folder, sorted.
    std::vector<std::string> names() const { return namesInFolder(m_staging.path()); }

private:
    ScratchFolder m_staging;
    ScratchFolder m_plugins;
    std::string m_folderWithSeparator = m_staging.path() + "\\";
};

// Holds a file open without any sharing for the life of the object, so
// nobody can read it (folder permissions do not stop root under Wine).
class UnreadableFile
{
public:
    explicit UnreadableFile(const std::string& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;
    bool isHeld() const;

private:
    void* m_handle;
};

// Records the debug output (where the console log goes) for the life of the
// object.
class RecordedLog
{
public:
    RecordedLog();
    ~RecordedLog();
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;
    const std::string& text() const;

private:
    struct Sink;
    Sink* m_sink;
};
