#pragma once

#include "base/string/EncodedStr.h"
#include "base/string/String.h"

// A UTF-8 path made ready for the wide Windows file functions. Paths that do
// not fit the classic limit are normalised and given the long-path prefix
// ("\\?\" or "\\?\UNC\"), which the system takes without its own parsing.
// Conversions go through the string-converter service (EncodedStr). A
// refused path leaves the object invalid and sets the thread's last error:
// 87 for a null or empty path or a limit below 2, 1113 for malformed UTF-8 or
// UTF-16 or a failed conversion, 123 for a path of a refused form.
class LongPathName
{
public:
    // In UTF-16 code units with the terminator.
    static constexpr int kDefaultLimit = 260;
    static constexpr int kDirectoryLimit = 248;

    // A path of the program, in UTF-8.
    explicit LongPathName(const char* utf8Path, int limit = kDefaultLimit);
    // A path of the program, in UTF-16.
    LongPathName(const wchar_t* widePath, int limit);
    // A path returned by the system: taken as it is (its long-path prefix
    // removed from the plain and UTF-8 forms), also beyond the limit.
    explicit LongPathName(const wchar_t* systemPath);

    bool isValid() const { return m_valid != 0; }
    int limit() const { return m_limit; }
    // What the W functions receive; L"" when invalid.
    const wchar_t* wideForm() const { return isValid() ? m_wide.wideOrDefault(L"") : L""; }
    // The path without any long-path prefix; L"" when invalid.
    const wchar_t* plainForm() const { return isValid() ? m_plain.wideOrDefault(L"") : L""; }
    const EncodedStr& plain() const { return m_plain; }
    // The input when it was short, the normalised path when it was long, the
    // unprefixed path when it came from the system.
    const String& utf8() const { return m_utf8; }
    // The wide form in UTF-8; empty when invalid or not convertible.
    String prefixedUtf8() const;
    // This path joined with name, with the same limit; invalid when this one
    // is (last error 87 for a null name, 1113 for one that does not convert).
    LongPathName child(const wchar_t* name) const;

private:
    LongPathName() = default;
    void fromWide(const wchar_t* widePath, int length);
    void fromSystem(const wchar_t* systemPath);
    bool finishUtf8();

    String m_utf8;
    EncodedStr m_plain{static_cast<const wchar_t*>(nullptr)};
    EncodedStr m_wide{static_cast<const wchar_t*>(nullptr)};
    int m_valid = 0;
    int m_limit = kDefaultLimit;
};

// Normalises a path beyond the limit: a drive root ("X:" and a separator,
// written "X:\") or a UNC root ("\\server\share"), then the elements with "."
// dropped and ".." resolved, backslashes only. Relative paths, other forms
// and invalid elements (empty, ending in "." or a blank, a reserved device
// name) give an object without a buffer.
EncodedStr normalizeLongPath(const wchar_t* path, int length);
