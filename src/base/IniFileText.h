#pragma once

#include "base/LongPathName.h"

#include <string>

// An INI file's bytes as the private-profile functions read them: a UTF-16
// or UTF-8 byte-order mark gives the encoding, otherwise the text is in the
// ANSI code page. The write batch turns to it where the system's section
// calls refuse a section: the section is read from the bytes or replaced in
// them, every other byte stays as it was, and the file is replaced in one
// step.
class IniFileText
{
public:
    // False when the file exists but cannot be read in full. A missing file
    // is an empty text in UTF-16, as the program creates its INI files.
    bool load(const LongPathName& file);

    // The lines of the section's first occurrence as the system's section
    // read gives them: each trimmed and terminated, "key=value" without
    // blanks around the "=", blank lines and ";" comments left out, and an
    // empty line at the end. Only that empty line when the section is absent.
    std::wstring sectionBlock(const wchar_t* section) const;

    // Replaces the lines of the section's first occurrence with block (lines
    // as the system's section write takes them: each terminated, an empty
    // line at the end), keeping its header line; appends the section when it
    // is absent. A null block removes the section with its header. Text that
    // the file's encoding cannot hold is written as the system writes it.
    void replaceSection(const wchar_t* section, const wchar_t* block);

    // Writes the bytes to a new file beside the target, flushes it and moves
    // it over the target in one step: a crash leaves the old file or the new
    // one, never a part.
    bool save(const LongPathName& file) const;

private:
    enum class Encoding
    {
        Ansi,
        Utf8,
        Utf16LittleEndian,
        Utf16BigEndian,
    };

    // Byte offsets of one line: from its first byte to the end of its text,
    // and on past its line break.
    struct Line
    {
        size_t start = 0;
        size_t textEnd = 0;
        size_t next = 0;
    };

    size_t unitBytes() const;
    unsigned unitAt(size_t offset) const;
    bool nextLine(size_t offset, Line& line) const;
    std::wstring decode(size_t start, size_t end) const;
    std::string encode(const std::wstring& text) const;
    // The header line of the section's first occurrence and the end of its
    // lines; false when absent.
    bool findSection(const wchar_t* section, Line& header, size_t& end) const;

    std::string m_bytes;
    Encoding m_encoding = Encoding::Ansi;
    size_t m_textStart = 0;
};
