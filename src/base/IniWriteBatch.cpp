#include "base/IniWriteBatch.h"

#include "base/IniAccess.h"
#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "base/Utf8FromWide.h"

#include <windows.h>

#include <cwchar>

namespace {

constexpr int kFirstSectionChars = 4096;
constexpr int kMaxSectionChars = 32767;
constexpr int kMaxSectionBlockBytes = 65535;

struct PendingWrite
{
    String section;
    String key;
    String value;
    bool hasKey = false;    // false: the whole section is removed
    bool hasValue = false;  // false: the key is removed
};

struct WriteBatch
{
    String path;
    AutoDeletePtrList<PendingWrite> entries;
    int depth = 1;
};

struct Pair
{
    String key;
    String value;
};

thread_local WriteBatch* t_batch = nullptr;

WriteBatch* batchFor(const char* file)
{
    return t_batch != nullptr && iniNamesEqual(t_batch->path.getValue(), file) ? t_batch : nullptr;
}

// The section's lines split at their first "="; false when the read fails
// or the section does not fit 32767 characters.
bool readSection(const LongPathName& file, const EncodedStr& section, AutoDeletePtrList<Pair>& pairs)
{
    for (int chars = kFirstSectionChars;; chars = chars * 2 > kMaxSectionChars ? kMaxSectionChars : chars * 2) {
        MemBlock block(chars * static_cast<int>(sizeof(wchar_t)));
        wchar_t* text = static_cast<wchar_t*>(block.getMemory());
        if (text == nullptr)
            return false;
        const DWORD length = GetPrivateProfileSectionW(section.wideOrDefault(L""), text, static_cast<DWORD>(chars), file.wideForm());
        // Nothing read: a missing file or section, or a failed read. The
        // single writes are right in every one of these cases; rewriting the
        // section from nothing would lose its keys after a failed read.
        if (length == 0)
            return false;
        if (length == static_cast<DWORD>(chars - 2)) {
            if (chars == kMaxSectionChars)
                return false;
            continue;
        }
        for (const wchar_t* line = text; *line != L'\0'; line += std::wcslen(line) + 1) {
            String utf8;
            if (!utf8FromWide(line, utf8))
                return false;
            const int equals = utf8.findChar('=');
            if (equals < 0)
                continue;
            Pair* pair = new Pair;
            pair->key.setN(utf8.getValue(), static_cast<size_t>(equals));
            pair->value = utf8.getValue() + equals + 1;
            pairs.addItem(pair);
        }
        return true;
    }
}

void merge(const PendingWrite& write, AutoDeletePtrList<Pair>& pairs)
{
    for (int i = pairs.getNumItems() - 1; i >= 0; --i) {
        Pair* pair = pairs.enumItem(i);
        if (!write.hasKey || iniNamesEqual(pair->key.getValue(), write.key.getValue())) {
            pairs.removeAt(i);
            delete pair;
        }
    }
    if (write.hasKey && write.hasValue) {
        Pair* pair = new Pair;
        pair->key = write.key;
        pair->value = write.value;
        pairs.addItem(pair);
    }
}

// "key=value" in UTF-16, each terminated, and a final terminator; false when
// a text does not convert or the block passes 65535 bytes.
bool buildSectionBlock(const AutoDeletePtrList<Pair>& pairs, MemBlock& block)
{
    int units = 1;
    PtrList<EncodedStr> lines;
    AutoDeletePtrList<EncodedStr> owned;
    for (Pair* pair : pairs) {
        String line = StringFromPieces(pair->key.getValue(), "=", pair->value.getValue());
        EncodedStr* wide = owned.addItem(new EncodedStr(static_cast<const wchar_t*>(nullptr)));
        if (!iniToWide(line.getValue(), *wide))
            return false;
        lines.addItem(wide);
        units += wide->wideLength() + 1;
        if (units * static_cast<int>(sizeof(wchar_t)) > kMaxSectionBlockBytes)
            return false;
    }
    block.resize(units * static_cast<int>(sizeof(wchar_t)));
    wchar_t* out = static_cast<wchar_t*>(block.getMemory());
    if (out == nullptr)
        return false;
    for (EncodedStr* line : lines) {
        const int length = line->wideLength();
        std::wmemcpy(out, line->wideOrDefault(L""), static_cast<size_t>(length));
        out += length;
        *out++ = L'\0';
    }
    *out = L'\0';
    return true;
}

bool writeOneByOne(const LongPathName& file, const WriteBatch& batch, const char* section)
{
    bool ok = true;
    for (PendingWrite* write : batch.entries) {
        if (iniNamesEqual(write->section.getValue(), section))
            ok = writeIniValueNow(file, write->section.getValue(), write->hasKey ? write->key.getValue() : nullptr,
                                  write->hasKey && write->hasValue ? write->value.getValue() : nullptr) && ok;
    }
    return ok;
}

bool applySection(const LongPathName& file, const WriteBatch& batch, const char* section)
{
    EncodedStr wideSection(static_cast<const wchar_t*>(nullptr));
    AutoDeletePtrList<Pair> pairs;
    if (!iniToWide(section, wideSection) || wideSection.buffer() == nullptr || !readSection(file, wideSection, pairs))
        return writeOneByOne(file, batch, section);

    for (PendingWrite* write : batch.entries) {
        if (iniNamesEqual(write->section.getValue(), section))
            merge(*write, pairs);
    }
    if (pairs.getNumItems() == 0)
        return writeIniValueNow(file, section, nullptr, nullptr);

    MemBlock block;
    if (!buildSectionBlock(pairs, block))
        return writeOneByOne(file, batch, section);
    prepareNewIniFile(file);
    return WritePrivateProfileSectionW(wideSection.wideOrDefault(L""), static_cast<const wchar_t*>(block.getMemory()),
                                       file.wideForm()) != FALSE;
}

bool apply(const WriteBatch& batch)
{
    LongPathName file(batch.path.getValue());
    if (!file.isValid())
        return false;
    bool ok = true;
    PtrList<const char> handled;
    for (PendingWrite* write : batch.entries) {
        const char* section = write->section.getValue();
        bool done = false;
        for (const char* seen : handled)
            done = done || iniNamesEqual(seen, section);
        if (done)
            continue;
        handled.addItem(section != nullptr ? section : "");
        ok = applySection(file, batch, section) && ok;
    }
    return ok;
}

}

bool iniBatchLookup(const char* file, const char* section, const char* key, const char* def, const char** value)
{
    WriteBatch* batch = batchFor(file);
    if (batch == nullptr)
        return false;
    for (int i = batch->entries.getNumItems() - 1; i >= 0; --i) {
        const PendingWrite* write = batch->entries.enumItem(i);
        if (!iniNamesEqual(write->section.getValue(), section))
            continue;
        if (!write->hasKey) {
            *value = def;
            return true;
        }
        if (iniNamesEqual(write->key.getValue(), key)) {
            *value = write->hasValue ? write->value.getValueSafe() : def;
            return true;
        }
    }
    return false;
}

bool iniBatchAppend(const char* file, const char* section, const char* key, const char* value)
{
    WriteBatch* batch = batchFor(file);
    // A write without a section fails at once, as it does outside a batch,
    // instead of being queued where the end of the batch would drop it.
    if (batch == nullptr || section == nullptr)
        return false;
    PendingWrite* write = new PendingWrite;
    write->section = section;
    write->key = key;
    write->value = value;
    write->hasKey = key != nullptr;
    write->hasValue = value != nullptr;
    batch->entries.addItem(write);
    return true;
}

bool iniBatchBegin(const char* file)
{
    if (!iniWideFunctionsAvailable() || file == nullptr || *file == '\0' || !LongPathName(file).isValid())
        return false;
    if (t_batch != nullptr) {
        if (batchFor(file) == nullptr)
            return false;
        ++t_batch->depth;
        return true;
    }
    t_batch = new WriteBatch;
    t_batch->path = file;
    return true;
}

bool iniBatchEnd(const char* file)
{
    WriteBatch* batch = batchFor(file);
    if (batch == nullptr)
        return false;
    if (batch->depth >= 2) {
        --batch->depth;
        return true;
    }
    t_batch = nullptr;
    const bool ok = apply(*batch);
    delete batch;
    return ok;
}
