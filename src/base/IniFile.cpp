/*
 * Implements IniFile over the system private-profile functions. A read of a key first asks this
 * thread's write batch. Then it tries the wide function with UTF-16 names. It falls back to the
 * ANSI function with the UTF-8 bytes when the wide functions are missing or a text does not
 * convert. Writes go to the batch when it takes them, and otherwise straight to the file; a new
 * file is first created holding the UTF-16 byte-order mark. Key and section listings retry with a
 * doubling wide buffer. readSection reads the raw lines once, drops repeated keys and surrounding
 * quotes, then lays the batch's pending writes over them.
 */
#include "base/IniFile.h"

#include "base/IniAccess.h"
#include "base/IniSectionUpdate.h"
#include "base/IniWriteBatch.h"
#include "base/MemBlock.h"
#include "base/ScopedHandles.h"
#include "base/SystemFolders.h"
#include "base/Utf8FromWide.h"
#include "base/string/StringFunctions.h"
#include "base/string/TextConverter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The wide read always uses at least this many characters. A value longer than a small caller
// buffer is read whole and only cut after conversion to UTF-8.
constexpr int kMinWideReadChars = 8192;
constexpr int kStringBufferBytes = 8192;
constexpr int kNumberBufferBytes = 260;
constexpr int kFirstListChars = 4096;
// Listings start at 4096 characters and double, 13 tries at most. The last buffer holds 1 << 24
// wide characters, 32 MiB. A listing still cut at that size appends nothing.
constexpr int kMaxListChars = 1 << 24;

void copyCut(char* buffer, int size, const char* text)
{
    // Asks for at most size - 1 bytes and terminates at buffer[size - 1] in any case, so size must
    // be at least 1.
    strCopyN(buffer, safeCStr(text), static_cast<size_t>(size - 1));
    buffer[size - 1] = '\0';
}

bool isAscii(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x80)
            return false;
    }
    return true;
}

bool asciiEqualIgnoringCase(const char* a, const char* b)
{
    const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    // Only A to Z are folded. The loop stops at the first terminator, and the names are equal only
    // when both end together.
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (folded(static_cast<unsigned char>(*a)) != folded(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// Asks a listing function (section names, or the keys of a section) with a
// buffer that doubles while the answer fills it, and appends each name.
template <typename QueryFn>
void appendNames(QueryFn query, PtrList<String>& list)
{
    for (int chars = kFirstListChars; chars <= kMaxListChars; chars *= 2) {
        MemBlock block(chars * static_cast<int>(sizeof(wchar_t)));
        wchar_t* names = static_cast<wchar_t*>(block.getMemory());
        // A failed allocation ends the listing with nothing appended.
        if (names == nullptr)
            return;
        const DWORD length = query(names, static_cast<DWORD>(chars));
        // The answer was cut: it filled the buffer up to its two terminators.
        if (length == static_cast<DWORD>(chars - 2))
            continue;
        // Names are separated by single terminators, and the list ends at an empty name.
        for (const wchar_t* name = names; *name != L'\0'; name += std::wcslen(name) + 1) {
            String utf8;
            // A name that does not convert to UTF-8 is skipped, not reported.
            if (utf8FromWide(name, utf8))
                list.addItem(new String(utf8));
        }
        return;
    }
}

}

IniFile::IniFile(const char* path) : m_path(path)
{
}

char* IniFile::getStringBuf(const char* section, const char* key, char* buffer, int size, const char* def) const
{
    // A null buffer or a size below 1 is returned untouched.
    if (buffer == nullptr || size < 1)
        return buffer;

    // Only a read of one key consults the batch.
    if (key != nullptr) {
        const char* pending = nullptr;
        // When the batch answers for the key, its text is copied and the file is not read.
        if (iniBatchLookup(path(), section, key, def, &pending)) {
            copyCut(buffer, size, pending);
            return buffer;
        }
    }

    LongPathName file(path());
    // An invalid path answers with def.
    if (!file.isValid()) {
        copyCut(buffer, size, def);
        return buffer;
    }

    EncodedStr wideSection(static_cast<const wchar_t*>(nullptr));
    EncodedStr wideKey(static_cast<const wchar_t*>(nullptr));
    EncodedStr wideDefault(static_cast<const wchar_t*>(nullptr));
    // The default must convert too; a null def is passed as an empty text.
    if (iniWideFunctionsAvailable() && iniToWide(section, wideSection) && iniToWide(key, wideKey) &&
        iniToWide(safeCStr(def), wideDefault)) {
        const int chars = std::max(size, kMinWideReadChars);
        MemBlock block(chars * static_cast<int>(sizeof(wchar_t)));
        wchar_t* wide = static_cast<wchar_t*>(block.getMemory());
        String utf8;
        if (wide != nullptr) {
            // The call's count is not used. On a missing key the buffer holds the converted
            // default.
            GetPrivateProfileStringW(static_cast<const wchar_t*>(wideSection.buffer()), static_cast<const wchar_t*>(wideKey.buffer()),
                                     wideDefault.wideOrDefault(L""), wide, static_cast<DWORD>(chars), file.wideForm());
            // A wide result that does not convert to UTF-8 falls through to the ANSI read.
            if (utf8FromWide(wide, utf8)) {
                copyCut(buffer, size, utf8.getValue());
                return buffer;
            }
        }
    }
    // The ANSI read gets the path as given, not its long form.
    GetPrivateProfileStringA(section, key, safeCStr(def), buffer, static_cast<DWORD>(size), path());
    return buffer;
}

String IniFile::getString(const char* section, const char* key, const char* def) const
{
    char buffer[kStringBufferBytes] = {};
    return String(getStringBuf(section, key, buffer, kStringBufferBytes - 1, def));
}

int IniFile::getInt(const char* section, const char* key, int def) const
{
    char defaultText[32];
    // The default goes in as text, so a missing key gives def back through atoi: def -5 reads as
    // "-5". A value that is not a number gives 0, and "12abc" gives 12.
    std::snprintf(defaultText, sizeof(defaultText), "%i", def);
    char buffer[kNumberBufferBytes];
    return std::atoi(getStringBuf(section, key, buffer, kNumberBufferBytes, defaultText));
}

bool IniFile::getBool(const char* section, const char* key, bool def) const
{
    char buffer[kNumberBufferBytes];
    // Any other text, such as "1" or "yes", reads as false.
    return strEqualNoCase(getStringBuf(section, key, buffer, kNumberBufferBytes, def ? "true" : "false"), "true");
}

bool IniFile::hasValue(const char* section, const char* key) const
{
    if (section == nullptr || key == nullptr)
        return false;
    char buffer[4];
    // Four bytes are enough because only whether the first byte is non-zero matters. The empty
    // default makes a missing key read as empty.
    return getStringBuf(section, key, buffer, sizeof(buffer), "")[0] != '\0';
}

bool IniFile::setString(const char* section, const char* key, const char* value) const
{
    // True here means the write was queued in the batch; it reaches the file when the batch ends.
    if (iniBatchAppend(path(), section, key, value))
        return true;
    LongPathName file(path());
    if (!file.isValid())
        return false;
    return writeIniValueNow(file, section, key, value);
}

bool IniFile::setInt(const char* section, const char* key, int value) const
{
    char text[32];
    std::snprintf(text, sizeof(text), "%i", value);
    return setString(section, key, text);
}

bool IniFile::deleteKey(const char* section, const char* key) const
{
    return setString(section, key, nullptr);
}

bool IniFile::deleteSection(const char* section) const
{
    return setString(section, nullptr, nullptr);
}

bool IniFile::deleteKeysWhere(const char* section, const IniKeyFilter& filter) const
{
    if (!filter)
        return false;
    if (iniBatchAppendKeyFilter(path(), section, filter))
        return true;
    // Without a batch, a null section has no keys to list.
    if (section == nullptr)
        return false;
    AutoDeletePtrList<String> keys;
    // The keys come from listKeys, which lists nothing without the wide functions. Then nothing is
    // removed and the result is true.
    listKeys(section, keys);
    bool ok = true;
    for (const String* key : keys) {
        if (filter(key->getValueSafe()))
            ok = deleteKey(section, key->getValue()) && ok;
    }
    return ok;
}

int IniFile::listKeys(const char* section, PtrList<String>& list) const
{
    LongPathName file(path());
    EncodedStr wideSection(static_cast<const wchar_t*>(nullptr));
    // Nothing is appended for an invalid path, missing wide functions, a null section or a section
    // that does not convert. The count returned includes items the list held before.
    if (file.isValid() && iniWideFunctionsAvailable() && section != nullptr && iniToWide(section, wideSection)) {
        appendNames(
            [&](wchar_t* names, DWORD chars) {
                // A null key makes GetPrivateProfileStringW answer with the section's key names.
                return GetPrivateProfileStringW(wideSection.wideOrDefault(L""), nullptr, L"", names, chars, file.wideForm());
            },
            list);
    }
    return list.getNumItems();
}

namespace {

// One pair of quotes around a value is not part of it, as a read of the
// key gives it.
void dropQuotes(String& value)
{
    const std::string text = value.getValueSafe();
    // The quotes must be the same kind at both ends. "'abc'" becomes abc, "\"\"" becomes empty,
    // and "\"abc'" stays as it is.
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        value = String(text.substr(1, text.size() - 2).c_str());
}

// Keys already taken from the section: ASCII ones, nearly all, by their
// folded form; others compared one by one as names are.
class SeenKeys
{
public:
    // False when an equal key was seen before.
    bool add(const char* key)
    {
        // ASCII keys are checked in a hash set of their folded forms. The rest are compared one by
        // one with iniNamesEqual, which costs a pass over every non-ASCII key seen.
        if (isAscii(key)) {
            std::string folded(key);
            for (char& c : folded)
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (!m_ascii.insert(folded).second)
                return false;
        } else {
            for (const String& seen : m_other) {
                if (iniNamesEqual(seen.getValue(), key))
                    return false;
            }
            m_other.emplace_back(key);
        }
        return true;
    }

private:
    std::unordered_set<std::string> m_ascii;
    std::vector<String> m_other;
};

}

bool IniFile::readSection(const char* section, std::vector<IniKeyValue>& values) const
{
    values.clear();
    LongPathName file(path());
    std::vector<IniKeyValue> lines;
    // A null section or an unreadable file answers false with values empty.
    if (section == nullptr || !readIniSectionLines(file, section, lines))
        return false;
    SeenKeys seen;
    for (IniKeyValue& line : lines) {
        // A later key equal by name to an earlier one is dropped, so the first one's value stands,
        // as a read of that key gives it.
        if (!seen.add(line.key.getValueSafe()))
            continue;
        dropQuotes(line.value);
        values.push_back(std::move(line));
    }
    // The pending writes are laid on after duplicates are dropped, so they apply to the surviving
    // keys.
    iniBatchOverlay(path(), section, values);
    return true;
}

int IniFile::listSections(PtrList<String>& list) const
{
    LongPathName file(path());
    if (file.isValid() && iniWideFunctionsAvailable()) {
        appendNames([&](wchar_t* names, DWORD chars) { return GetPrivateProfileSectionNamesW(names, chars, file.wideForm()); },
                    list);
    }
    return list.getNumItems();
}

void flushIniCache(const char* file)
{
    LongPathName name(file);
    if (name.isValid())
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, name.wideForm());
}

bool iniNamesEqual(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    // Identical bytes match at once, non-ASCII names included.
    if (std::strcmp(a, b) == 0)
        return true;
    // The system's private-profile functions fold ASCII letters the same
    // way. A batch compares names with every pending write, thousands for
    // the history index, where lstrcmpiA costs many times as much.
    if (isAscii(a) && isAscii(b))
        return asciiEqualIgnoringCase(a, b);
    // A name that does not convert to UTF-16 equals nothing.
    EncodedStr wideA(a);
    EncodedStr wideB(b);
    if (wideA.buffer() == nullptr || wideB.buffer() == nullptr)
        return false;
    return lstrcmpiW(wideA.wideOrDefault(L""), wideB.wideOrDefault(L"")) == 0;
}

bool iniWideFunctionsAvailable()
{
    return isUnicodeFileApiAvailable(kFileApiEncodingUtf16) != 0;
}

bool iniToWide(const char* text, EncodedStr& out)
{
    if (text == nullptr) {
        // A null text becomes a null buffer, which the wide calls take as an absent section, key
        // or value.
        out = EncodedStr(static_cast<const wchar_t*>(nullptr));
        return true;
    }
    if (*text == '\0') {
        // The empty text is made directly, because the check below treats only a positive
        // conversion result as success.
        out = EncodedStr(L"");
        return true;
    }
    return out.convertFromUTF8(kEncodingUtf16, String(text)) > 0;
}

void prepareNewIniFile(const LongPathName& file)
{
    // CREATE_NEW creates only a missing file; an existing file, ANSI or UTF-16, is left as it is.
    ScopedHandle created(CreateFileW(file.wideForm(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!created)
        return;
    static const unsigned char kUtf16LittleEndianMark[] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(created.get(), kUtf16LittleEndianMark, sizeof(kUtf16LittleEndianMark), &written, nullptr);
}

bool writeIniValueNow(const LongPathName& file, const char* section, const char* key, const char* value)
{
    // Only a write that adds text prepares a file, so a removal never creates one.
    if (key != nullptr && value != nullptr)
        prepareNewIniFile(file);
    EncodedStr wideSection(static_cast<const wchar_t*>(nullptr));
    EncodedStr wideKey(static_cast<const wchar_t*>(nullptr));
    EncodedStr wideValue(static_cast<const wchar_t*>(nullptr));
    // A null section takes the ANSI path, as does any text that does not convert.
    if (iniWideFunctionsAvailable() && section != nullptr && iniToWide(section, wideSection) && iniToWide(key, wideKey) &&
        iniToWide(value, wideValue)) {
        return WritePrivateProfileStringW(static_cast<const wchar_t*>(wideSection.buffer()),
                                          static_cast<const wchar_t*>(wideKey.buffer()),
                                          static_cast<const wchar_t*>(wideValue.buffer()), file.wideForm()) != FALSE;
    }
    // The ANSI call gets the UTF-8 bytes of the long path.
    return WritePrivateProfileStringA(section, key, value, file.utf8().getValue()) != FALSE;
}

bool IniFile::beginBatch() const
{
    return iniBatchBegin(m_path.getValue());
}

bool IniFile::endBatch() const
{
    return iniBatchEnd(m_path.getValue());
}
