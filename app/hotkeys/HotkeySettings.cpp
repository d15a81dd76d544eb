/*
 * Keeps hotkey bindings in one process-wide list of heap records, which loadHotkeySettings fills
 * from the settings file and saveHotkeySettings writes back. Every lookup goes through
 * findHotkeySetting: the id must match exactly, the owner through iniNamesEqual. A record is
 * appended only after that lookup found none, so each owner and id pair appears at most once. A
 * returned pointer stays usable until that record is removed or the list is freed or reloaded,
 * because the vector holds each record through its own unique_ptr. A binding's acknowledgement is
 * cleared whenever its key or modifiers change.
 */
#include "hotkeys/HotkeySettings.h"

#include "base/IniFile.h"
#include "base/PtrList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Longest owner isStorableHotkeyOwner accepts, in bytes without the terminator.
constexpr size_t kMaxOwnerBytes = 255;
// The longest value the load reads, terminator included.
constexpr int kValueBytes = 65;

// Insertion order is also the order in which saveHotkeySettings writes the keys.
std::vector<std::unique_ptr<HotkeySetting>> g_hotkeySettings;

// Only ASCII digits, with no sign. An empty text is rejected, so a key ending in a dot is not
// read.
bool allDigits(const char* text)
{
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

// Normalises any non-zero value to 1, so a stored flag is always 0 or 1; a low-level value of 5 is
// kept as 1.
int asFlag(int value)
{
    return value != 0 ? 1 : 0;
}

// The owner and id of a key "%s.%d"; false when the key is not one.
bool parseSettingKey(const String& name, String& owner, int& id)
{
    // Splitting at the last dot lets the owner itself contain dots: "my.plugin.3" gives owner
    // "my.plugin" and id 3.
    const int dot = name.findLastChar('.');
    // A dot at position 0 would leave an empty owner.
    if (dot <= 0)
        return false;
    const char* digits = name.getValue() + dot + 1;
    if (!allDigits(digits))
        return false;
    id = std::atoi(digits);
    owner.setN(name.getValue(), static_cast<size_t>(dot));
    // The same rule setHotkeySetting applies, so a key the save could never have written is
    // skipped.
    return isStorableHotkeyOwner(owner.getValue());
}

// Flags are normalised here. The record belongs to the list, and the returned pointer is only a
// view of it.
HotkeySetting* appendSetting(const char* owner, int id, int key, int modifiers, int lowLevel, int acknowledged)
{
    auto setting = std::make_unique<HotkeySetting>();
    setting->owner = owner;
    setting->id = id;
    setting->key = key;
    setting->modifiers = modifiers;
    setting->lowLevel = asFlag(lowLevel);
    setting->conflictAcknowledged = asFlag(acknowledged);
    g_hotkeySettings.push_back(std::move(setting));
    return g_hotkeySettings.back().get();
}

// A null pointer is skipped, so callers pass null for outputs they do not want.
void setOutput(int* out, int value)
{
    if (out != nullptr)
        *out = value;
}

}

bool isStorableHotkeyOwner(const char* owner)
{
    // The profile functions read a line starting with "[" as a section, one
    // starting with ";" as a comment, and drop the blanks before a key.
    if (owner == nullptr || *owner == '\0' || *owner == '[' || *owner == ';' || *owner == ' ')
        return false;
    // Control bytes, DEL and "=" (which would split the key from its value) are refused. Bytes
    // above 0x7F pass because each byte is compared unsigned.
    const size_t length = std::strlen(owner);
    if (length > kMaxOwnerBytes)
        return false;
    return std::none_of(owner, owner + length, [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '=';
    });
}

void loadHotkeySettings(const char* settingsFile)
{
    // Emptying first is what makes a load a replacement rather than a merge.
    freeHotkeySettings();
    const IniFile ini(settingsFile);
    PtrList<String> names;
    ini.listKeys(kHotkeySection, names);
    for (String* name : names) {
        String owner;
        int id = 0;
        // If the file holds the same owner and id twice (the owner compared ignoring case), the
        // first key wins and later ones are skipped.
        const bool usable = parseSettingKey(*name, owner, id) && findHotkeySetting(owner.getValue(), id) == nullptr;
        // Zeroed, so the buffer is always terminated; a value longer than the buffer is cut by
        // getStringBuf.
        char value[kValueBytes] = {};
        if (usable)
            ini.getStringBuf(kHotkeySection, name->getValue(), value, sizeof(value), "");
        // Each name is freed here whether it was used or skipped; the list itself is emptied after
        // the loop.
        delete name;
        if (!usable)
            continue;
        int key = 0;
        int modifiers = 0;
        int lowLevel = 0;
        int acknowledged = 0;
        // Key and modifiers are required, and the two flags may be missing and stay 0: "65,2"
        // loads key 65 with modifiers 2, while "65" alone is dropped.
        if (std::sscanf(value, "%d,%d,%d,%d", &key, &modifiers, &lowLevel, &acknowledged) < 2)
            continue;
        appendSetting(owner.getValue(), id, key, modifiers, lowLevel, acknowledged);
    }
    names.removeAll();
}

void saveHotkeySettings(const char* settingsFile)
{
    const IniFile ini(settingsFile);
    // Deleting the whole section first means removed bindings disappear from the file and an empty
    // list leaves no section.
    ini.deleteSection(kHotkeySection);
    for (const auto& setting : g_hotkeySettings) {
        // Bindings made from defaults are not checked when made; one the
        // key cannot carry would come back as another binding.
        if (!isStorableHotkeyOwner(setting->owner.getValue()))
            continue;
        // Gives for example "my.plugin.3", which parseSettingKey splits back at the last dot.
        const String key = StringPrintf("%s.%d", setting->owner.getValue(), setting->id);
        const String value = StringPrintf("%d,%d,%d,%d", setting->key, setting->modifiers, setting->lowLevel,
                                          setting->conflictAcknowledged);
        ini.setString(kHotkeySection, key.getValue(), value.getValue());
    }
}

HotkeySetting* findHotkeySetting(const char* owner, int id)
{
    // Null is handled explicitly here; getHotkeySetting and removeHotkeySetting rely on this.
    if (owner == nullptr)
        return nullptr;
    for (const auto& setting : g_hotkeySettings) {
        if (setting->id == id && iniNamesEqual(setting->owner.getValueSafe(), owner))
            return setting.get();
    }
    return nullptr;
}

int getHotkeySetting(const char* owner, int id, int defaultModifiers, int defaultKey, int defaultLowLevel,
                     int defaultAcknowledged, int* modifiers, int* key, int* lowLevel, int* acknowledged)
{
    HotkeySetting* setting = findHotkeySetting(owner, id);
    // A default key of 0 means "no default": nothing is created and the outputs come back zero.
    if (setting == nullptr && defaultKey != 0 && owner != nullptr)
        setting = appendSetting(owner, id, defaultKey, defaultModifiers, defaultLowLevel, defaultAcknowledged);
    if (setting == nullptr) {
        setOutput(modifiers, 0);
        setOutput(key, 0);
        setOutput(lowLevel, 0);
        setOutput(acknowledged, 0);
        return 0;
    }
    setOutput(modifiers, setting->modifiers);
    setOutput(key, setting->key);
    setOutput(lowLevel, setting->lowLevel);
    setOutput(acknowledged, setting->conflictAcknowledged);
    return 1;
}

bool setHotkeySetting(const char* owner, int id, int modifiers, int key, int lowLevel)
{
    if (!isStorableHotkeyOwner(owner))
        return false;
    HotkeySetting* setting = findHotkeySetting(owner, id);
    // A new binding starts unacknowledged.
    if (setting == nullptr) {
        appendSetting(owner, id, key, modifiers, lowLevel, 0);
        return true;
    }
    // Only a changed combination forgets the acknowledgement; changing just the low-level flag
    // keeps it.
    if (setting->key != key || setting->modifiers != modifiers)
        setting->conflictAcknowledged = 0;
    setting->key = key;
    setting->modifiers = modifiers;
    setting->lowLevel = asFlag(lowLevel);
    return true;
}

void removeHotkeySetting(const char* owner, int id)
{
    HotkeySetting* setting = findHotkeySetting(owner, id);
    // When nothing is found the pointer is null, and since every stored unique_ptr holds a record,
    // nothing is erased.
    std::erase_if(g_hotkeySettings, [&](const std::unique_ptr<HotkeySetting>& item) { return item.get() == setting; });
}

HotkeySetting* acknowledgeHotkeySetting(const char* owner, int id)
{
    HotkeySetting* setting = findHotkeySetting(owner, id);
    if (setting != nullptr)
        setting->conflictAcknowledged = 1;
    return setting;
}

void clearHotkeySettingAcknowledgements()
{
    for (const auto& setting : g_hotkeySettings)
        setting->conflictAcknowledged = 0;
}

// Destroys every record, so any pointer returned earlier must no longer be used.
void freeHotkeySettings()
{
    g_hotkeySettings.clear();
}
