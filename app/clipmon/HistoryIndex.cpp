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
#include <cstring>

namespace {

// "con", "nul.txt", "com1" and the like name a device in every folder.
bool namesDevice(const char* name)
{
    const size_t base = std::strcspn(name, ".");
    static const char* const kDevices[] = {"con", "prn", "aux", "nul"};
    for (const char* device : kDevices) {
        if (base == 3 && strCompareNoCaseN(name, device, 3) == 0)
            return true;
    }
    return base == 4 && (strCompareNoCaseN(name, "com", 3) == 0 || strCompareNoCaseN(name, "lpt", 3) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

// The reader's buffer of "entry%d_dir".
constexpr int kFolderNameBuffer = 299;

const char* const kLegacyKeyFormats[] = {
    "entry%d", "entry%d_type", "entry%d_typeguid", "entry%d_render", "entry%d_facets", "entry%d_base",
};

String indexKey(const char* format, int index)
{
    return StringPrintf(format, index);
}

String folderKey(int index)
{
    return indexKey("entry%d_dir", index);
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
    const IniFile ini(iniPath);
    for (int i = from;; ++i) {
        const String dir = folderKey(i);
        const String legacy = indexKey("entry%d", i);
        if (!ini.hasValue(section, dir.getValue()) && !ini.hasValue(section, legacy.getValue()))
            break;
        ini.deleteKey(section, dir.getValue());
        clearLegacyEntryKeys(section, i, iniPath);
    }
}

bool writeHistoryIndex(const HistoryList& history, const char* section, const char* iniPath)
{
    const IniFile ini(iniPath);
    const int count = static_cast<int>(history.size());
    ini.setInt(section, "entries", count);
    ini.setInt(section, "schemaversion", kHistorySchemaVersion);
    bool result = true;
    for (int i = 0; i < count; ++i) {
        ClipboardEntry& entry = *history[static_cast<size_t>(i)];
        if (!entry.saveFolder())
            result = false;
        const String key = folderKey(i);
        const String name = entry.folderName();
        // Session-only and memory-only entries do not outlive the run.
        const bool lasting =
            entry.storageClass != StorageClass::SessionOnly && entry.storageClass != StorageClass::Memory;
        if (!lasting || name.isEmpty())
            ini.deleteKey(section, key.getValue());
        else
            ini.setString(section, key.getValue(), name.getValue());
        clearLegacyEntryKeys(section, i, iniPath);
    }
    clearIndexKeysFrom(section, count, iniPath);
    return result;
}

int readIndexEntryCount(const char* section, const char* iniPath)
{
    return std::clamp(IniFile(iniPath).getInt(section, "entries", 0), 0, kMaxHistorySize);
}

void readIndexFolderNames(const char* section, const char* iniPath, std::vector<String>& names)
{
    const int count = readIndexEntryCount(section, iniPath);
    for (int i = 0; i < count; ++i) {
        String name = readIndexFolderName(section, i, iniPath);
        if (!name.isEmpty())
            names.push_back(std::move(name));
    }
}

bool isEntryFolderName(const char* name)
{
    if (!isValidFileName(name) || namesDevice(name))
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
