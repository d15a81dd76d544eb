/*
 * Connects the plug-ins' hotkey codes to the settings store and to the program's hotkey list. A
 * binding is stored as a setting under owner and id, and registerStored reads it back to register
 * a HotkeyRecord that carries the host's change and acknowledge callbacks along with the plug-in's
 * own callback and context. Each change to a setting saves the hotkeys section through a short
 * config edit, and each change to the list rebuilds the low-level hooks and the conflict notice.
 * The hotkey page later passes the record back as context, which is how onPluginHotkeyChanged
 * finds the owner and the plug-in's callback.
 */
#include "cliphost/services/HotkeyCodes.h"

#include "base/string/String.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/notices/Notices.h"
#include "configsection/ConfigStore.h"
#include "hotkeys/HotkeyControlValue.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/HotkeySettings.h"
#include "hotkeys/LowLevelHotkeys.h"

namespace {

// The entries that take an owner check this first: the owner must be non-null and non-empty, and
// the id must lie in 0 to 0xBFFF.
bool isPluginHotkey(const char* owner, int id)
{
    return owner != nullptr && *owner != '\0' && id >= 0 && id < kFirstReservedHotkeyId;
}

// The hotkey section of the working copy of one edit session; nothing when
// no session can be opened (another is open).
void savePluginHotkeySection()
{
    // A zero token means no edit session could be begun, so the working copy is neither written
    // nor committed.
    const uint32_t token = beginConfigEdit(false);
    if (token == 0)
        return;
    saveHotkeySettings(configWorkingCopyPath());
    commitConfigEdit(token);
}

void pluginHotkeysChanged()
{
    // Called after any change to the list, so that the low-level hooks and the conflict notice
    // match the registered hotkeys.
    rebuildLowLevelHotkeys(hotkeyList());
    refreshHotkeyConflictNotice();
}

// What a plug-in's hotkey record is made of besides its binding.
struct PluginHotkeyPlace
{
    String owner;
    HWND window = nullptr;
    int id = 0;
    String description;
    PluginHotkeyCallback callback = nullptr;
    void* context = nullptr;
};

PluginHotkeyPlace placeOf(const HotkeyRecord& record)
{
    PluginHotkeyPlace place;
    place.owner = record.owner;
    place.window = record.window;
    place.id = record.id;
    place.description = record.name;
    // The record keeps the plug-in's callback under the list's callback type, so it is cast back
    // here and cast the other way in registerStored.
    place.callback = reinterpret_cast<PluginHotkeyCallback>(record.pluginCallback);
    place.context = record.pluginContext;
    return place;
}

// Registers the record of the place with the stored binding (key 0 when
// there is none), replacing an earlier one. The registered flag.
bool registerStored(const PluginHotkeyPlace& place)
{
    int modifiers = 0;
    int key = 0;
    int lowLevel = 0;
    int acknowledged = 0;
    // Called with all-zero defaults, so a binding that is already stored (chosen by the user or
    // seeded by registerHotkeyForPlugin) fills the four outputs.
    getHotkeySetting(place.owner.getValue(), place.id, 0, 0, 0, 0, &modifiers, &key, &lowLevel, &acknowledged);
    HotkeyRequest request;
    request.window = place.window;
    request.id = place.id;
    request.modifiers = static_cast<unsigned>(modifiers);
    request.key = static_cast<unsigned>(key);
    request.name = place.description.getValueSafe();
    request.changeCallback = onPluginHotkeyChanged;
    request.lowLevel = lowLevel;
    request.conflictAcknowledged = acknowledged;
    request.acknowledgeCallback = onPluginHotkeyAcknowledged;
    request.owner = place.owner.getValue();
    request.pluginCallback = reinterpret_cast<HotkeyChangeCallback>(place.callback);
    request.pluginContext = place.context;
    return addHotkey(hotkeyList(), request);
}

}

void onPluginHotkeyChanged(void* record, int id, unsigned modifiers, unsigned key, int lowLevel)
{
    if (record == nullptr)
        return;
    // Registering again replaces the record, so what the plug-in is told
    // through is copied first.
    const PluginHotkeyPlace place = placeOf(*static_cast<HotkeyRecord*>(record));
    setHotkeySetting(place.owner.getValue(), id, static_cast<int>(modifiers), static_cast<int>(key), lowLevel);
    // The order is store, save, re-register with the new binding, then rebuild. The plug-in is
    // told only at the end, so its callback runs with the new binding already in force.
    savePluginHotkeySection();
    registerStored(place);
    pluginHotkeysChanged();
    if (place.callback != nullptr)
        place.callback(place.context, id, static_cast<int>(modifiers), static_cast<int>(key), lowLevel);
}

void onPluginHotkeyAcknowledged(void* record, int id)
{
    if (record == nullptr)
        return;
    // The section is saved only when a stored setting was found and marked, so acknowledging an
    // unknown hotkey writes nothing.
    if (acknowledgeHotkeySetting(static_cast<HotkeyRecord*>(record)->owner.getValue(), id) != nullptr)
        savePluginHotkeySection();
}

int registerHotkeyForPlugin(const char* owner, HWND window, int id, int defaultModifiers, int defaultKey,
                            const char* description, int defaultLowLevel, int defaultAcknowledged,
                            PluginHotkeyCallback callback, void* context)
{
    if (!isPluginHotkey(owner, id))
        return 0;
    // Defaults are seeded only on a first registration that has a real key. For example,
    // defaultKey 0x41 with no stored setting gets stored, but an existing user binding or
    // defaultKey 0 is left alone. This call is used only for that effect, with null outputs.
    if (findHotkeySetting(owner, id) == nullptr && defaultKey != 0) {
        getHotkeySetting(owner, id, defaultModifiers, defaultKey, defaultLowLevel, defaultAcknowledged, nullptr,
                         nullptr, nullptr, nullptr);
    }
    PluginHotkeyPlace place;
    place.owner = owner;
    place.window = window;
    place.id = id;
    place.description = description != nullptr ? description : "";
    place.callback = callback;
    place.context = context;
    const bool registered = registerStored(place);
    pluginHotkeysChanged();
    return registered ? 1 : 0;
}

int queryHotkeyForPlugin(const char* owner, int id, int* modifiers, int* key, int* lowLevel)
{
    // The outputs are zeroed before any check, so each failure path, including a bad owner or id,
    // leaves zeros behind.
    for (int* out : {modifiers, key, lowLevel}) {
        if (out != nullptr)
            *out = 0;
    }
    if (!isPluginHotkey(owner, id))
        return 0;
    const HotkeySetting* setting = findHotkeySetting(owner, id);
    if (setting == nullptr)
        return 0;
    if (modifiers != nullptr)
        *modifiers = setting->modifiers;
    if (key != nullptr)
        *key = setting->key;
    if (lowLevel != nullptr)
        *lowLevel = setting->lowLevel;
    return 1;
}

int setHotkeyForPlugin(const char* owner, int id, int modifiers, int key, int lowLevel)
{
    // If setHotkeySetting fails, 0 is returned and nothing is saved.
    if (!isPluginHotkey(owner, id) || !setHotkeySetting(owner, id, modifiers, key, lowLevel))
        return 0;
    savePluginHotkeySection();
    // Only a hotkey already in the list is registered again. A binding for an id that is not
    // registered is only stored, and it is used when the plug-in registers that id.
    if (HotkeyRecord* record = findHotkeyByOwner(hotkeyList(), owner, id)) {
        registerStored(placeOf(*record));
        pluginHotkeysChanged();
    }
    return 1;
}

void removeHotkeyForPlugin(const char* owner, int id)
{
    if (!isPluginHotkey(owner, id))
        return;
    // The setting is removed and saved even when no record is registered, but the list is rebuilt
    // only when a record was removed.
    removeHotkeySetting(owner, id);
    savePluginHotkeySection();
    if (HotkeyRecord* record = findHotkeyByOwner(hotkeyList(), owner, id)) {
        removeHotkey(hotkeyList(), record->window, record->id);
        pluginHotkeysChanged();
    }
}

void unregisterHotkeyForPlugin(HWND window, int id)
{
    // There is no owner check here, and the hooks are rebuilt whether or not anything was removed.
    removeHotkey(hotkeyList(), window, id);
    pluginHotkeysChanged();
}

uint16_t packHotkeyForPlugin(int key, int modifiers)
{
    return static_cast<uint16_t>(packHotkeyControlValue(static_cast<unsigned>(key), static_cast<unsigned>(modifiers)));
}

void unpackHotkeyForPlugin(int* key, int* modifiers, uint16_t packed)
{
    unsigned unpackedKey = 0;
    unsigned unpackedModifiers = 0;
    unpackHotkeyControlValue(packed, &unpackedKey, &unpackedModifiers);
    if (key != nullptr)
        *key = static_cast<int>(unpackedKey);
    if (modifiers != nullptr)
        *modifiers = static_cast<int>(unpackedModifiers);
}
