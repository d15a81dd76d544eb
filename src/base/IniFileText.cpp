/*
 * Holds an INI file's raw bytes and edits one section in them. load picks the encoding from a
 * byte-order mark, nextLine walks lines one code unit at a time, and decode and encode convert
 * between that encoding and UTF-16. findSection finds a section's header and the end of its lines,
 * and sectionBlock and replaceSection read or rewrite that span on top of it. save writes the
 * whole buffer through a temporary file beside the target. load must run first, since every other
 * method relies on m_bytes, m_encoding and m_textStart as it sets them.
 */
#include "base/IniFileText.h"

#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "base/PathText.h"
#include "base/ReplaceFileAtomically.h"
#include "base/ScopedHandles.h"
#include "base/TempFile.h"

#include <windows.h>

#include <cwchar>
#include <vector>

namespace {

// Larger settings files are not ours: the batch refuses to rewrite them.
constexpr long long kMaxIniFileBytes = 256LL * 1024 * 1024;

// What the private-profile parser takes for blanks, the end-of-file
// character of old editors included.
bool isIniBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f' || c == 0x1A;
}

std::wstring trimmed(const std::wstring& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && isIniBlank(text[start]))
        ++start;
    // The end > start bound lets an all-blank line trim to an empty string: for "  ", start
    // reaches 2 and end stops at 2.
    while (end > start && isIniBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// "[name]", with anything after the last "]" ignored, as the system reads a
// header.
bool headerName(const std::wstring& line, std::wstring& name)
{
    if (line.empty() || line[0] != L'[')
        return false;
    // The last "]" is taken, so "[a]b]" names "a]b" and "[x] ; note" names "x".
    const size_t close = line.rfind(L']');
    if (close == std::wstring::npos || close == 0)
        return false;
    name = trimmed(line.substr(1, close - 1));
    return true;
}

bool sameSectionName(const std::wstring& a, const std::wstring& b)
{
    // TRUE makes the ordinal comparison ignore case without any locale rules, so "Main" and "MAIN"
    // name one section.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}

bool IniFileText::load(const LongPathName& file)
{
    // The state is reset first, so a failed load leaves an empty ANSI text rather than the
    // previous file's bytes.
    m_bytes.clear();
    m_encoding = Encoding::Ansi;
    m_textStart = 0;
    if (!file.isValid())
        return false;
    // The system may still hold writes of its own in a cached copy.
    flushIniCache(file.utf8().getValue());

    if (GetFileAttributesW(file.wideForm()) == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file counts as empty; any other attribute error, such as a denied access,
        // fails the load.
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        // The buffer holds just the UTF-16 little-endian mark, so a section that replaceSection
        // appends is written in UTF-16.
        m_bytes.assign("\xFF\xFE", 2);
        m_encoding = Encoding::Utf16LittleEndian;
        m_textStart = 2;
        return true;
    }
    MemBlock block;
    // Reads the whole file, with kMaxIniFileBytes passed as the size limit.
    if (!fileReadAll(file.utf8().getValue(), block, kMaxIniFileBytes))
        return false;
    m_bytes.assign(static_cast<const char*>(block.getMemory()), static_cast<size_t>(block.getSize()));

    // compare clamps the length to the buffer, so a file shorter than the mark compares unequal
    // and stays ANSI.
    const auto startsWith = [this](const char* mark, size_t length) { return m_bytes.compare(0, length, mark, length) == 0; };
    // The mark stays in m_bytes, so save writes it back; m_textStart only makes line walking skip
    // it. Without a mark the text is ANSI from offset 0.
    if (startsWith("\xEF\xBB\xBF", 3)) {
        m_encoding = Encoding::Utf8;
        m_textStart = 3;
    } else if (startsWith("\xFF\xFE", 2)) {
        m_encoding = Encoding::Utf16LittleEndian;
        m_textStart = 2;
    } else if (startsWith("\xFE\xFF", 2)) {
        m_encoding = Encoding::Utf16BigEndian;
        m_textStart = 2;
    }
    return true;
}

size_t IniFileText::unitBytes() const
{
    return m_encoding == Encoding::Utf16LittleEndian || m_encoding == Encoding::Utf16BigEndian ? 2 : 1;
}

// The caller must leave a whole unit at offset. In big-endian order, bytes 00 41 give 0x41.
unsigned IniFileText::unitAt(size_t offset) const
{
    const auto byte = [this](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(m_bytes[at])); };
    switch (m_encoding) {
    case Encoding::Utf16LittleEndian:
        return byte(offset) | (byte(offset + 1) << 8);
    case Encoding::Utf16BigEndian:
        return (byte(offset) << 8) | byte(offset + 1);
    default:
        return byte(offset);
    }
}

bool IniFileText::nextLine(size_t offset, Line& line) const
{
    const size_t unit = unitBytes();
    // False once less than one unit remains, which ends the callers' loops.
    if (offset + unit > m_bytes.size())
        return false;
    line.start = offset;
    size_t at = offset;
    // A line break byte is never part of a character in the ANSI code pages,
    // so lines can be found in the bytes without decoding them.
    while (at + unit <= m_bytes.size() && unitAt(at) != L'\n' && unitAt(at) != L'\r')
        at += unit;
    line.textEnd = at;
    // CR, LF and CRLF each end one line: "a\r\nb" gives a line with textEnd 1 and next 3. An LF
    // followed by CR ends one line and starts an empty one at the CR.
    if (at + unit <= m_bytes.size() && unitAt(at) == L'\r')
        at += unit;
    if (at + unit <= m_bytes.size() && unitAt(at) == L'\n')
        at += unit;
    // A last odd byte of a UTF-16 file belongs to no line.
    line.next = at + unit > m_bytes.size() ? m_bytes.size() : at;
    return true;
}

// The file's own encoding is decoded here, at the file: it is the system's
// ANSI code page or a byte-order mark, never the program's UTF-8 text.
std::wstring IniFileText::decode(size_t start, size_t end) const
{
    std::wstring text;
    if (end <= start)
        return text;
    if (unitBytes() == 2) {
        // Units are copied as they are, surrogate halves included; an odd trailing byte in the
        // range is dropped.
        for (size_t at = start; at + 2 <= end; at += 2)
            text += static_cast<wchar_t>(unitAt(at));
        return text;
    }
    const UINT codePage = m_encoding == Encoding::Utf8 ? CP_UTF8 : CP_ACP;
    const int length = static_cast<int>(end - start);
    // The first call asks for the length and the second converts. A failed length query yields
    // empty text.
    const int units = MultiByteToWideChar(codePage, 0, m_bytes.data() + start, length, nullptr, 0);
    if (units <= 0)
        return text;
    text.resize(static_cast<size_t>(units));
    MultiByteToWideChar(codePage, 0, m_bytes.data() + start, length, text.data(), units);
    return text;
}

std::string IniFileText::encode(const std::wstring& text) const
{
    std::string bytes;
    if (text.empty())
        return bytes;
    if (unitBytes() == 2) {
        const bool little = m_encoding == Encoding::Utf16LittleEndian;
        // In little-endian order L'A' becomes 41 00; in big-endian, 00 41.
        for (wchar_t c : text) {
            const char low = static_cast<char>(c & 0xFF);
            const char high = static_cast<char>((c >> 8) & 0xFF);
            bytes += little ? low : high;
            bytes += little ? high : low;
        }
        return bytes;
    }
    // Like the system, an ANSI file gets the code page's stand-in for a
    // character it cannot hold.
    const UINT codePage = m_encoding == Encoding::Utf8 ? CP_UTF8 : CP_ACP;
    const int length = static_cast<int>(text.size());
    const int count = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return bytes;
    bytes.resize(static_cast<size_t>(count));
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), count, nullptr, nullptr);
    return bytes;
}

bool IniFileText::findSection(const wchar_t* section, Line& header, size_t& end) const
{
    // A null section is looked up as an empty name, trimmed the same way as header names.
    const std::wstring wanted = trimmed(section != nullptr ? section : L"");
    bool found = false;
    Line line;
    std::wstring name;
    for (size_t offset = m_textStart; nextLine(offset, line); offset = line.next) {
        if (!headerName(trimmed(decode(line.start, line.textEnd)), name))
            continue;
        // The section's lines end at the next header of any name, so only the first occurrence is
        // found. Lines before the first header are never headers and are skipped.
        if (found) {
            end = line.start;
            return true;
        }
        if (sameSectionName(name, wanted)) {
            header = line;
            found = true;
        }
    }
    // The last section in the file runs to the end of the buffer.
    end = m_bytes.size();
    return found;
}

std::wstring IniFileText::sectionBlock(const wchar_t* section) const
{
    std::wstring block;
    Line header;
    size_t end = 0;
    if (findSection(section, header, end)) {
        Line line;
        // offset < end stops the walk at the next section's header.
        for (size_t offset = header.next; offset < end && nextLine(offset, line); offset = line.next) {
            const std::wstring text = trimmed(decode(line.start, line.textEnd));
            if (text.empty() || text[0] == L';')
                continue;
            // Only the first "=" splits, so "a = b=c" becomes "a=b=c". A line without one is kept
            // whole, trimmed.
            const size_t equals = text.find(L'=');
            if (equals == std::wstring::npos)
                block += text;
            else
                block += trimmed(text.substr(0, equals)) + L"=" + trimmed(text.substr(equals + 1));
            block += L'\0';
        }
    }
    // The final terminator closes the double-null list; an absent section yields just that one
    // character.
    block += L'\0';
    return block;
}

void IniFileText::replaceSection(const wchar_t* section, const wchar_t* block)
{
    std::wstring lines;
    // block is a double-null list. A null block gives no lines and serves only as the request to
    // delete.
    for (const wchar_t* line = block; line != nullptr && *line != L'\0'; line += std::wcslen(line) + 1) {
        lines += line;
        lines += L"\r\n";
    }
    Line header;
    size_t end = 0;
    if (findSection(section, header, end)) {
        if (block == nullptr) {
            // The header and everything up to the next header are erased, comment and blank lines
            // included.
            m_bytes.erase(header.start, end - header.start);
            return;
        }
        // A header on the file's last line has no line break of its own.
        const std::wstring breakAfterHeader = header.next == header.textEnd ? L"\r\n" : L"";
        // Everything between the header and the next header is replaced, so comments inside the
        // section are lost as well.
        m_bytes.replace(header.next, end - header.next, encode(breakAfterHeader + lines));
        return;
    }
    if (block == nullptr)
        return;
    std::wstring added;
    // The last unit is checked only when text follows the mark, so that a new header always starts
    // on a line of its own.
    if (m_bytes.size() >= m_textStart + unitBytes()) {
        const unsigned last = unitAt(m_bytes.size() - unitBytes());
        if (last != L'\n' && last != L'\r')
            added = L"\r\n";
    }
    added += L"[";
    added += section;
    added += L"]\r\n";
    m_bytes += encode(added + lines);
}

bool IniFileText::save(const LongPathName& file) const
{
    if (!file.isValid())
        return false;
    const String folder = parentPath(file.utf8().getValue());
    std::vector<char> temporary(kTempPathBytes);
    // Beside the target, so that the move is a rename on one volume.
    if (folder.isEmpty() || !fileCreateTemp(temporary.data(), "ini", folder.getValue()))
        return false;
    bool written = false;
    {
        // The inner scope closes the handle before the file is deleted or moved.
        ScopedHandle out(fileCreate(temporary.data(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
        DWORD count = 0;
        // An empty buffer skips WriteFile. Otherwise the write counts only when every byte was
        // written.
        written = out.isValid() && (m_bytes.empty() || (WriteFile(out.get(), m_bytes.data(), static_cast<DWORD>(m_bytes.size()),
                                                                   &count, nullptr) != FALSE &&
                                                         count == m_bytes.size()));
    }
    if (!written) {
        // A failed write removes the temporary file, so no stray copy stays beside the target.
        fileDelete(temporary.data());
        return false;
    }
    // Only a result of 1 counts as success.
    return replaceFileAtomically(temporary.data(), file.utf8().getValue()) == 1;
}
