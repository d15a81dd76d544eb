#include "base/IniSectionUpdate.h"

#include "base/IniAccess.h"
#include "base/IniFileText.h"
#include "base/IniSectionCalls.h"
#include "base/Utf8FromWide.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr DWORD kFirstSectionChars = 4096;
constexpr DWORD kMaxSectionChars = 1u << 24;
// The documentation still gives these as the largest section the calls
// handle, limits of the 16-bit and Windows 9x systems. Current systems read
// and write larger sections; past these sizes the batch checks that the
// whole section went through instead of trusting it.
constexpr DWORD kDocumentedSectionChars = 32767;
constexpr size_t kDocumentedBlockBytes = 65535;

// A key and its value as views into text the update keeps for as long as
// it works on them (the section it read, or the changes' own UTF-16 text),
// each followed there by a terminator, so that a section of a thousand keys
// costs no string of its own per key.
struct Pair
{
    std::wstring_view key;
    std::wstring_view value;
    bool removed = false;
};

struct WideChange
{
    bool removesSection = false;
    bool hasValue = false;
    const IniKeyFilter* filter = nullptr;
    std::wstring_view key;
    std::wstring_view value;
};

enum class SectionRead
{
    Lines,
    Empty,
    Refused,
};

bool isAsciiText(std::wstring_view text)
{
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

wchar_t asciiFolded(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Equality and hash of ASCII names ignoring case, without folded copies.
struct AsciiFoldedEqual
{
    bool operator()(std::wstring_view a, std::wstring_view b) const
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return asciiFolded(x) == asciiFolded(y); });
    }
};

struct AsciiFoldedHash
{
    size_t operator()(std::wstring_view text) const
    {
        size_t hash = 14695981039346656037ull;
        for (wchar_t c : text)
            hash = (hash ^ static_cast<size_t>(asciiFolded(c))) * 1099511628211ull;
        return hash;
    }
};

// The program's names and values in UTF-16, appended to out with a
// terminator. ASCII is the same in both, and it is what nearly every key and
// value is: only other text goes through the converter.
bool appendWide(const char* utf8, std::wstring& out)
{
    const size_t start = out.size();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    for (; *p != 0 && *p < 0x80; ++p)
        out += static_cast<wchar_t>(*p);
    if (*p != 0) {
        out.resize(start);
        EncodedStr wide(static_cast<const wchar_t*>(nullptr));
        if (!iniToWide(utf8, wide) || wide.buffer() == nullptr)
            return false;
        out += wide.wideOrDefault(L"");
    }
    out += L'\0';
    return true;
}

bool toWide(const char* utf8, std::wstring& out)
{
    out.clear();
    if (!appendWide(utf8, out))
        return false;
    out.pop_back();
    return true;
}

// Name equality of IniFile (iniNamesEqual) on UTF-16 names: equal units;
// two ASCII names equal ignoring case; others equal ignoring case as the
// system compares them.
// The views are terminated where they end.
bool sameName(std::wstring_view a, std::wstring_view b)
{
    if (a == b)
        return true;
    if (isAsciiText(a) && isAsciiText(b))
        return AsciiFoldedEqual()(a, b);
    return lstrcmpiW(a.data(), b.data()) == 0;
}

// The pairs of a block of terminated lines, as views into it: the "=" of
// each line becomes the terminator of its key. The block must stay as it is
// while the pairs are used.
void appendPairs(std::wstring& block, std::vector<Pair>& pairs)
{
    wchar_t* line = block.data();
    wchar_t* const end = line + block.size();
    while (line < end && *line != L'\0') {
        const size_t length = std::wcslen(line);
        wchar_t* equals = std::wmemchr(line, L'=', length);
        if (equals != nullptr) {
            *equals = L'\0';
            pairs.push_back(Pair{std::wstring_view(line, static_cast<size_t>(equals - line)),
                                 std::wstring_view(equals + 1, length - static_cast<size_t>(equals + 1 - line))});
        }
        line += length + 1;
    }
}

// Room for the whole section in the first read: it has no more characters
// than the file has bytes.
DWORD firstReadChars(const LongPathName& file)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(file.wideForm(), GetFileExInfoStandard, &data))
        return kFirstSectionChars;
    const unsigned long long bytes = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return static_cast<DWORD>(std::clamp<unsigned long long>(bytes + 16, kFirstSectionChars, kMaxSectionChars));
}

// The pairs are views into buffer.
SectionRead readSection(const LongPathName& file, const wchar_t* section, std::wstring& buffer, std::vector<Pair>& pairs)
{
    IniSectionCalls& calls = iniSectionCalls();
    bool sawText = false;
    for (DWORD chars = firstReadChars(file);; chars = std::min(chars * 2, kMaxSectionChars)) {
        buffer.assign(chars, L'\0');
        SetLastError(ERROR_SUCCESS);
        const DWORD length = calls.readSection(section, buffer.data(), chars, file.wideForm());
        if (length == 0) {
            // Nothing read: the file or the section is missing or has no
            // lines, which the system answers without an error, or the read
            // failed. After a read that gave text, nothing means a refusal.
            const DWORD error = GetLastError();
            if (!sawText && (error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND))
                return SectionRead::Empty;
            return SectionRead::Refused;
        }
        sawText = true;
        // A system that stops at the documented size answers as if the
        // buffer had been that large.
        if (chars > kDocumentedSectionChars && length == kDocumentedSectionChars - 2)
            return SectionRead::Refused;
        if (length >= chars - 2) {
            if (chars == kMaxSectionChars)
                return SectionRead::Refused;
            continue;
        }
        buffer.resize(length + 1);
        appendPairs(buffer, pairs);
        return SectionRead::Lines;
    }
}

// Finds the pairs a change's key names: by the folded key for ASCII keys,
// which nearly all are, and by comparing with each for other keys, so that a
// section of n keys takes n changes in about n steps. Pairs of one folded
// key are chained, newest first.
class PairIndex
{
public:
    // pairs has room for added more: the views the index holds stay valid.
    PairIndex(std::vector<Pair>& pairs, size_t added) : m_pairs(pairs)
    {
        m_ascii.reserve(m_pairs.size() + added);
        m_next.reserve(m_pairs.size() + added);
        for (size_t i = 0; i < m_pairs.size(); ++i)
            add(i);
    }

    void add(size_t position)
    {
        m_next.resize(std::max(m_next.size(), position + 1), kNone);
        const std::wstring_view key = m_pairs[position].key;
        if (!isAsciiText(key)) {
            m_other.push_back(position);
            return;
        }
        const auto placed = m_ascii.try_emplace(key, position);
        if (!placed.second) {
            m_next[position] = placed.first->second;
            placed.first->second = position;
        }
    }

    // The filter sees each key in UTF-8; a key that does not convert is one
    // the program never wrote, and stays. True when it removed a key.
    bool removeWhere(const IniKeyFilter& filter)
    {
        bool removed = false;
        std::string narrow;
        for (Pair& pair : m_pairs) {
            if (pair.removed)
                continue;
            if (isAsciiText(pair.key)) {
                narrow.assign(pair.key.begin(), pair.key.end());
                pair.removed = filter(narrow.c_str());
            } else {
                String utf8;
                pair.removed = utf8FromWide(pair.key.data(), utf8) && filter(utf8.getValueSafe());
            }
            removed = removed || pair.removed;
        }
        return removed;
    }

    // The section holds the key once, spelled so and with this value: setting
    // it again changes nothing.
    bool holdsOnly(std::wstring_view key, std::wstring_view value) const
    {
        if (!isAsciiText(key) || std::any_of(m_other.begin(), m_other.end(), [&](size_t position) {
                return !m_pairs[position].removed && sameName(m_pairs[position].key, key);
            }))
            return false;
        const auto found = m_ascii.find(key);
        if (found == m_ascii.end())
            return false;
        const Pair* held = nullptr;
        for (size_t position = found->second; position != kNone; position = m_next[position]) {
            if (m_pairs[position].removed)
                continue;
            if (held != nullptr)
                return false;
            held = &m_pairs[position];
        }
        return held != nullptr && held->key == key && held->value == value;
    }

    // True when a key was there.
    bool removeAll()
    {
        bool removed = false;
        for (Pair& pair : m_pairs) {
            removed = removed || !pair.removed;
            pair.removed = true;
        }
        m_ascii.clear();
        m_other.clear();
        return removed;
    }

    // True when the key was there.
    bool remove(std::wstring_view key)
    {
        bool removed = false;
        const auto drop = [&removed](Pair& pair) {
            removed = removed || !pair.removed;
            pair.removed = true;
        };
        if (!isAsciiText(key)) {
            for (Pair& pair : m_pairs) {
                if (!pair.removed && sameName(pair.key, key))
                    drop(pair);
            }
            return removed;
        }
        const auto found = m_ascii.find(key);
        if (found != m_ascii.end()) {
            for (size_t position = found->second; position != kNone; position = m_next[position])
                drop(m_pairs[position]);
            m_ascii.erase(found);
        }
        for (size_t position : m_other) {
            if (!m_pairs[position].removed && sameName(m_pairs[position].key, key))
                drop(m_pairs[position]);
        }
        return removed;
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    std::vector<Pair>& m_pairs;
    // The newest pair of each folded ASCII key; m_next leads to older ones.
    std::unordered_map<std::wstring_view, size_t, AsciiFoldedHash, AsciiFoldedEqual> m_ascii;
    std::vector<size_t> m_next;
    std::vector<size_t> m_other;
};

// True when the changes left the section other than it was: a key set to
// the value it holds already stays where it is, so that a batch that writes
// what the file holds writes nothing.
bool merge(std::vector<WideChange>& changes, std::vector<Pair>& pairs)
{
    pairs.reserve(pairs.size() + changes.size());
    PairIndex index(pairs, changes.size());
    bool changed = false;
    for (WideChange& change : changes) {
        if (change.removesSection) {
            changed = index.removeAll() || changed;
            continue;
        }
        if (change.filter != nullptr) {
            changed = index.removeWhere(*change.filter) || changed;
            continue;
        }
        if (change.hasValue && index.holdsOnly(change.key, change.value))
            continue;
        changed = index.remove(change.key) || changed;
        if (change.hasValue) {
            pairs.push_back(Pair{change.key, change.value});
            index.add(pairs.size() - 1);
            changed = true;
        }
    }
    return changed;
}

// "key=value" lines, each terminated, and an empty line to end the block.
void buildSectionBlock(const std::vector<Pair>& pairs, std::wstring& block)
{
    size_t length = 1;
    for (const Pair& pair : pairs)
        length += pair.removed ? 0 : pair.key.size() + pair.value.size() + 2;
    block.clear();
    block.reserve(length);
    for (const Pair& pair : pairs) {
        if (pair.removed)
            continue;
        block += pair.key;
        block += L'=';
        block += pair.value;
        block += L'\0';
    }
    block += L'\0';
}

// After the system accepted a block larger than its documentation promises,
// the first time: true when the section's last key is there, so the block
// was not cut.
bool wholeBlockLanded(IniSectionCalls& calls, const LongPathName& file, const wchar_t* section, const std::vector<Pair>& pairs,
                      size_t blockBytes)
{
    if (blockBytes <= kDocumentedBlockBytes || calls.writeLargeBlocksWhole)
        return true;
    const auto last = std::find_if(pairs.rbegin(), pairs.rend(), [](const Pair& pair) { return !pair.removed; });
    if (last == pairs.rend())
        return true;
    // No value holds a line break, so the default tells a missing key.
    wchar_t first[2] = {};
    GetPrivateProfileStringW(section, last->key.data(), L"\n", first, 2, file.wideForm());
    if (first[0] == L'\n')
        return false;
    calls.writeLargeBlocksWhole = true;
    return true;
}

// The changes' keys and values go to text, one after the other, each
// terminated; the changes view them there.
bool toWideChanges(const std::vector<IniSectionChange>& changes, std::wstring& text, std::vector<WideChange>& out)
{
    size_t length = 0;
    for (const IniSectionChange& change : changes)
        length += (change.key != nullptr ? std::strlen(change.key) + 1 : 0) + (change.value != nullptr ? std::strlen(change.value) + 1 : 0);
    text.clear();
    text.reserve(length);
    // Where each key and value starts in text, and its length: the views are
    // made once text no longer grows.
    std::vector<size_t> spans(changes.size() * 4, 0);
    const auto append = [&text](const char* utf8, size_t* span) {
        span[0] = text.size();
        if (!appendWide(utf8, text))
            return false;
        span[1] = text.size() - span[0] - 1;
        return true;
    };
    out.resize(changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        WideChange& change = out[i];
        change.filter = changes[i].filter;
        change.removesSection = changes[i].key == nullptr && change.filter == nullptr;
        change.hasValue = changes[i].key != nullptr && changes[i].value != nullptr;
        if ((!change.removesSection && change.filter == nullptr && !append(changes[i].key, &spans[i * 4])) ||
            (change.hasValue && !append(changes[i].value, &spans[i * 4 + 2])))
            return false;
    }
    for (size_t i = 0; i < changes.size(); ++i) {
        out[i].key = std::wstring_view(text.data() + spans[i * 4], spans[i * 4 + 1]);
        out[i].value = std::wstring_view(text.data() + spans[i * 4 + 2], spans[i * 4 + 3]);
    }
    return true;
}

// What an update works in: the section it read, the changes in UTF-16, the
// pairs and the block it writes. A large section makes each of these
// hundreds of kilobytes, and giving such blocks back to the system and
// taking them again at every save costs more than the section calls
// themselves, so they are kept from one update to the next.
struct SectionWork
{
    std::wstring changeText;
    std::vector<WideChange> changes;
    std::wstring read;
    std::vector<Pair> pairs;
    std::wstring block;

    void clear()
    {
        changeText.clear();
        changes.clear();
        read.clear();
        pairs.clear();
        block.clear();
    }

    size_t heldBytes() const
    {
        return (changeText.capacity() + read.capacity() + block.capacity()) * sizeof(wchar_t) +
               changes.capacity() * sizeof(WideChange) + pairs.capacity() * sizeof(Pair);
    }
};

// Far more than the largest history index needs: past it a section is not
// the program's own, and its memory is given back.
constexpr size_t kKeptWorkBytes = 4u * 1024 * 1024;

std::atomic<bool> g_sectionWorkTaken{false};
SectionWork g_sectionWork;

// The kept work memory for one update. An update while it is taken (on
// another thread at the same time) works in memory of its own instead of
// waiting.
class SectionWorkLease
{
public:
    SectionWorkLease() : m_kept(!g_sectionWorkTaken.exchange(true, std::memory_order_acquire)) { work().clear(); }
    ~SectionWorkLease()
    {
        if (!m_kept)
            return;
        if (g_sectionWork.heldBytes() > kKeptWorkBytes)
            g_sectionWork = SectionWork();
        else
            g_sectionWork.clear();
        g_sectionWorkTaken.store(false, std::memory_order_release);
    }
    SectionWorkLease(const SectionWorkLease&) = delete;
    SectionWorkLease& operator=(const SectionWorkLease&) = delete;

    SectionWork& work() { return m_kept ? g_sectionWork : m_own; }

private:
    bool m_kept;
    SectionWork m_own;
};

}

bool readIniSectionLines(const LongPathName& file, const char* section, std::vector<IniKeyValue>& lines)
{
    std::wstring wideSection;
    if (!file.isValid() || section == nullptr || !toWide(section, wideSection))
        return false;
    std::wstring read;
    std::vector<Pair> pairs;
    if (readSection(file, wideSection.c_str(), read, pairs) == SectionRead::Refused) {
        pairs.clear();
        IniFileText text;
        if (!text.load(file))
            return false;
        read = text.sectionBlock(wideSection.c_str());
        appendPairs(read, pairs);
    }
    lines.reserve(lines.size() + pairs.size());
    for (const Pair& pair : pairs) {
        IniKeyValue line;
        if (utf8FromWide(pair.key.data(), line.key) && utf8FromWide(pair.value.data(), line.value))
            lines.push_back(std::move(line));
    }
    return true;
}

bool updateIniSection(const LongPathName& file, const char* section, const std::vector<IniSectionChange>& changes)
{
    SectionWorkLease lease;
    SectionWork& work = lease.work();
    std::wstring wideSection;
    if (!file.isValid() || section == nullptr || !toWide(section, wideSection) ||
        !toWideChanges(changes, work.changeText, work.changes))
        return false;

    std::vector<Pair>& pairs = work.pairs;
    IniFileText text;
    bool haveText = false;
    if (readSection(file, wideSection.c_str(), work.read, pairs) == SectionRead::Refused) {
        pairs.clear();
        if (!text.load(file))
            return false;
        work.read = text.sectionBlock(wideSection.c_str());
        appendPairs(work.read, pairs);
        haveText = true;
    }
    if (!merge(work.changes, pairs))
        return true;
    buildSectionBlock(pairs, work.block);
    const std::wstring& block = work.block;
    const bool noKeys = block.size() == 1;

    if (!haveText) {
        IniSectionCalls& calls = iniSectionCalls();
        if (noKeys) {
            if (calls.deleteSection(wideSection.c_str(), file.wideForm()))
                return true;
        } else {
            prepareNewIniFile(file);
            if (calls.writeSection(wideSection.c_str(), block.c_str(), file.wideForm()) &&
                wholeBlockLanded(calls, file, wideSection.c_str(), pairs, block.size() * sizeof(wchar_t)))
                return true;
        }
        if (!text.load(file))
            return false;
    }
    // One write of the whole file, never one per key: each of those would
    // rewrite the file again.
    text.replaceSection(wideSection.c_str(), noKeys ? nullptr : block.c_str());
    return text.save(file);
}
