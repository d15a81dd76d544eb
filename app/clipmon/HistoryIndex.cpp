#include "clipmon/HistoryIndex.h"

#include "base/IniFile.h"
#include "base/PathText.h"
#include "base/string/EncodedStr.h"
#include "base/string/StringFunctions.h"
#include "clipmon/CaptureServices.h"
#include "clipmon/HistorySize.h"
#include "entries/classes/ClipboardEntry.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The reader's buffer of "entry%d_dir".
constexpr int kFolderNameBuffer = 299;

const char* const kLegacyKeyFormats[] = {
    "entry%d", "entry%d_type", "entry%d_typeguid", "entry%d_render", "entry%d_facets", "entry%d_base",
};
// What follows the number in the older keys.
const char* const kLegacyKeySuffixes[] = {"", "_type", "_typeguid", "_render", "_facets", "_base"};

String indexKey(const char* format, int index)
{
    return StringPrintf(format, index);
}

constexpr const char* kFolderKeyFormat = "entry%d_dir";

String folderKey(int index)
{
    return indexKey(kFolderKeyFormat, index);
}

// A key of one index, as the writers of either index spell it: "entry",
// the index as "%d" writes it, and what the key holds.
struct IndexKeyName
{
    int index = 0;
    bool folder = false;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool parseIndexKeyName(const char* name, IndexKeyName& key)
{
    if (strCompareNoCaseN(name, "entry", 5) != 0 || !isDigit(name[5]) || (name[5] == '0' && isDigit(name[6])))
        return false;
    const char* suffix = name + 5;
    long long index = 0;
    for (; isDigit(*suffix); ++suffix) {
        index = index * 10 + (*suffix - '0');
        if (index > INT_MAX)
            return false;
    }
    key.index = static_cast<int>(index);
    // Compared as the settings file compares names: a save tests every key
    // of the section, where the locale's comparison costs many times more.
    key.folder = iniNamesEqual(suffix, "_dir");
    return key.folder || std::any_of(std::begin(kLegacyKeySuffixes), std::end(kLegacyKeySuffixes),
                                     [suffix](const char* legacy) { return iniNamesEqual(suffix, legacy); });
}

// Deletes the index keys of the section for which stale holds: in a write
// batch as one pending write that the batch applies to the section it reads
// anyway, so that a save of a large index makes no lookup of its own and
// leaves no removal per key in the batch.
template <typename Stale>
void clearIndexKeys(const char* section, const char* iniPath, const Stale& stale)
{
    IniFile(iniPath).deleteKeysWhere(section, [stale](const char* name) {
        IndexKeyName key;
        return parseIndexKeyName(name, key) && stale(key);
    });
}

}

String readIndexFolderName(const char* section, int index, const char* iniPath)
{
    char name[kFolderNameBuffer] = {};
    IniFile(iniPath).getStringBuf(section, folderKey(index).getValue(), name, sizeof(name), "");
    return String(name);
}

void clearLegacyEntryKeys(const char* section, int index, const char* iniPath)
{
    const IniFile ini(iniPath);
    for (const char* format : kLegacyKeyFormats)
        ini.deleteKey(section, indexKey(format, index).getValue());
}

void clearIndexKeysFrom(const char* section, int from, const char* iniPath)
{
    clearIndexKeys(section, iniPath, [from](const IndexKeyName& key) { return key.index >= from; });
}

void writeIndexKeys(const char* section, const char* iniPath, const std::vector<String>& folderNames)
{
    const IniFile ini(iniPath);
    const int count = static_cast<int>(folderNames.size());
    // Whatever the section holds of the index this one replaces and the new
    // one does not set goes: every older key, and the folder keys of indexes
    // that now have no folder or no entry.
    // (A write batch keeps the test until it ends: it owns what it reads.)
    std::vector<bool> named(folderNames.size());
    for (size_t i = 0; i < folderNames.size(); ++i)
        named[i] = !folderNames[i].isEmpty();
    clearIndexKeys(section, iniPath, [named = std::move(named)](const IndexKeyName& key) {
        return !key.folder || static_cast<size_t>(key.index) >= named.size() || !named[static_cast<size_t>(key.index)];
    });
    ini.setInt(section, "entries", count);
    ini.setInt(section, "schemaversion", kHistorySchemaVersion);
    char key[32];
    for (int i = 0; i < count; ++i) {
        const String& name = folderNames[static_cast<size_t>(i)];
        if (name.isEmpty())
            continue;
        std::snprintf(key, sizeof(key), kFolderKeyFormat, i);
        ini.setString(section, key, name.getValue());
    }
}

bool writeHistoryIndex(const HistoryList& history, const char* section, const char* iniPath)
{
    std::vector<String> folderNames;
    folderNames.reserve(history.size());
    bool result = true;
    for (const auto& entry : history) {
        if (!entry->saveFolder())
            result = false;
        // Session-only and memory-only entries do not outlive the run.
        const bool lasting =
            entry->storageClass != StorageClass::SessionOnly && entry->storageClass != StorageClass::Memory;
        folderNames.push_back(lasting ? entry->folderName() : String());
    }
    writeIndexKeys(section, iniPath, folderNames);
    return result;
}

int readIndexEntryCount(const char* section, const char* iniPath)
{
    return std::clamp(IniFile(iniPath).getInt(section, "entries", 0), 0, kMaxHistorySize);
}

std::vector<String> readIndexFolderNameList(const char* section, const char* iniPath, int count)
{
    std::vector<String> names(static_cast<size_t>(std::max(count, 0)));
    std::vector<IniKeyValue> values;
    IniFile(iniPath).readSection(section, values);
    for (const IniKeyValue& value : values) {
        IndexKeyName key;
        if (!parseIndexKeyName(value.key.getValueSafe(), key) || !key.folder || key.index >= count)
            continue;
        // Cut as the reader's buffer cuts it.
        const std::string text = value.value.getValueSafe();
        names[static_cast<size_t>(key.index)] = String(text.substr(0, kFolderNameBuffer - 1).c_str());
    }
    return names;
}

void readIndexFolderNames(const char* section, const char* iniPath, std::vector<String>& names)
{
    for (String& name : readIndexFolderNameList(section, iniPath, readIndexEntryCount(section, iniPath))) {
        if (!name.isEmpty())
            names.push_back(std::move(name));
    }
}

bool isEntryFolderName(const char* name)
{
    if (!isValidFileName(name) || isReservedDeviceName(name))
        return false;
    const char last = name[std::strlen(name) - 1];
    return last != '.' && last != ' ';
}

bool sameFolderName(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    const EncodedStr wideA(a);
    const EncodedStr wideB(b);
    return CompareStringOrdinal(wideA.wideOrDefault(L""), -1, wideB.wideOrDefault(L""), -1, TRUE) == CSTR_EQUAL;
}

const char* historySettingsFile()
{
    return captureServices().historySettingsFile();
}
