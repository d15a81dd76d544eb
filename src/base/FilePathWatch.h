#pragma once

// Every path the program hands to a file function goes through
// LongPathName on its way out, which shows it to the watch installed here.
// A test installs one to see which files an operation reaches (and that it
// reaches none); the program installs none. Any thread may report a path:
// a watch that records keeps its own lock.
class FilePathWatch
{
public:
    virtual ~FilePathWatch() = default;
    // The path as the program gave it, in UTF-8.
    virtual void pathUsed(const char* utf8Path) = 0;
};

// Installs a watch (null: none); returns the one installed before.
FilePathWatch* setFilePathWatch(FilePathWatch* watch);
void reportFilePathUse(const char* utf8Path);
