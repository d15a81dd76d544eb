#pragma once

#include <string>

// The file steps on which a PUBLISHED record's crash safety rests, behind a
// seam so that tests can watch their order or make one fail. The program
// uses the real file system; a test installs its own for a while.
class HostedFileSystem
{
public:
    virtual ~HostedFileSystem() = default;
    // Creates or truncates the file and writes the bytes; a failed write
    // leaves no file behind.
    virtual bool writeWholeFile(const char* path, const std::string& bytes);
    // Flushes a written file to the disk.
    virtual bool flushFile(const char* path);
    // Flushes source and moves it over target with replace and write-through;
    // on failure source is deleted and target is untouched.
    virtual bool replaceFile(const char* source, const char* target);
    virtual bool deleteFile(const char* path);
};

// The seam in force: the real file system unless a test installed another.
HostedFileSystem& hostedFileSystem();
// Installs files (null: the real file system again); returns the one before.
HostedFileSystem* setHostedFileSystem(HostedFileSystem* files);

// Flushes every file of the entry folders of a generation folder (its
// subfolders apart from "Transient"), so that a record naming the
// generation never reaches the disk before the entries it lists.
void flushGenerationFiles(const std::string& generationFolder);
