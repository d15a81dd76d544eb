#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"

#include <functional>

#include <vector>

// Picks keys of a section (UTF-8 names) for IniFile::deleteKeysWhere.
using IniKeyFilter = std::function<bool(const char* key)>;

struct IniKeyValue
{
    String key;
    String value;
};

// One INI file, addressed by a UTF-8 path, over the system's private-profile
// functions. Names and values are UTF-8 here and UTF-16 towards the system,
// so settings outside the ANSI code page survive: a file the program creates
// starts with the UTF-16 byte-order mark, which makes the system keep it in
// UTF-16. Existing ANSI files are read and written as they are.
//
// Every private-profile write rewrites the file, so a thread can open a write
// batch for one file: writes are collected and applied one section at a
// time, one read and one write per section, when the batch ends. Reads on
// that thread see the pending writes; other threads and processes see the
// file as it was.
class IniFile
{
public:
    explicit IniFile(const char* path);

    const char* path() const { return m_path.getValueSafe(); }

    // Copies the value (or def) into buffer, cut to size - 1 bytes and
    // terminated; returns buffer.
    char* getStringBuf(const char* section, const char* key, char* buffer, int size, const char* def) const;
    // At most 8191 bytes.
    String getString(const char* section, const char* key, const char* def) const;
    int getInt(const char* section, const char* key, int def) const;
    // True only for the text "true" (any case).
    bool getBool(const char* section, const char* key, bool def) const;
    // The key reads as a non-empty text.
    bool hasValue(const char* section, const char* key) const;

    // A null value removes the key; a null key removes the section.
    bool setString(const char* section, const char* key, const char* value) const;
    bool setInt(const char* section, const char* key, int value) const;
    bool deleteKey(const char* section, const char* key) const;
    bool deleteSection(const char* section) const;
    // Removes every key of the section the filter picks. In a batch it is
    // one pending write, applied to the section the end of the batch reads
    // anyway: a writer that replaces a family of keys needs no lookup of
    // the keys the file holds. At once, the keys are listed and each picked
    // one removed.
    bool deleteKeysWhere(const char* section, const IniKeyFilter& filter) const;

    // Append new String objects (the caller deletes them); return the
    // list's count.
    int listKeys(const char* section, PtrList<String>& list) const;
    // Every key of the section with its value, as a read of each key would
    // give it (of keys equal by name the first, a value without the quotes
    // around it, on the batch thread with the batch's pending writes), from
    // one read of the section: a reader of many keys pays for the section
    // once, not once per key. False when the file cannot be read.
    bool readSection(const char* section, std::vector<IniKeyValue>& values) const;
    int listSections(PtrList<String>& list) const;

    // Opens or re-enters this thread's write batch for this file; fails while
    // the thread has a batch for another file.
    bool beginBatch() const;
    // The last leave applies the batch; true when every section was written.
    bool endBatch() const;

private:
    String m_path;
};

// Makes the system write its cached copy of the file to disk. The system
// answers this call with failure even when it flushed, so there is no result.
void flushIniCache(const char* file);

// Equality of file, section and key names: equal bytes; else, for two ASCII
// names, equal ignoring case; else equal ignoring case as UTF-16. A null name
// equals nothing.
bool iniNamesEqual(const char* a, const char* b);
