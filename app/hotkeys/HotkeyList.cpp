/*
 * Keeps every hotkey as an owned record in one list and tracks which registrations failed.
 * addHotkey replaces the record for a window and id. It then registers the record with Windows, or
 * marks it working when it is low-level or keyless. Removal and shutdown unregister only what
 * reached Windows. The queries scan records in insertion order and treat registered 0 as a
 * failure, and the copy-and-compare pair lets a caller spot failures that appeared after a
 * snapshot.
 */
#include "hotkeys/HotkeyList.h"

#include "base/IniFile.h"
#include "hotkeys/LowLevelHotkeys.h"

#include <algorithm>

namespace {

bool registeredWithWindows(const HotkeyRecord& record)
{
    // Low-level and keyless records also carry registered 1 but never went to RegisterHotKey, so
    // they must not be unregistered.
    return record.registered != 0 && record.lowLevel == 0 && record.key != 0;
}

bool sameOwner(const String& owner, const char* other)
{
    return iniNamesEqual(owner.getValueSafe(), other);
}

}

HotkeyList& hotkeyList()
{
    static HotkeyList list;
    return list;
}

bool addHotkey(HotkeyList& list, const HotkeyRequest& request)
{
    // Keeps at most one record per window and id; the replacement goes to the end of the list,
    // which changes its place in the failure order.
    removeHotkey(list, request.window, request.id);

    auto record = std::make_unique<HotkeyRecord>();
    record->window = request.window;
    record->id = request.id;
    record->modifiers = request.modifiers;
    record->key = request.key;
    record->lowLevel = request.lowLevel;
    record->conflictAcknowledged = request.conflictAcknowledged;
    record->name = request.name != nullptr ? request.name : "";
    record->owner = request.owner != nullptr ? request.owner : "";
    record->changeCallback = request.changeCallback;
    record->acknowledgeCallback = request.acknowledgeCallback;
    record->context = request.context;
    // A plug-in's binding is found again through its record, which the
    // host's callbacks receive as their context.
    if (record->context == nullptr && !record->owner.isEmpty() && record->changeCallback != nullptr)
        record->context = record.get();
    record->pluginCallback = request.pluginCallback;
    record->pluginContext = request.pluginContext;

    // No Windows call for these records: they count as working at once.
    if (record->key == 0 || record->lowLevel != 0)
        record->registered = 1;
    else
        record->registered = RegisterHotKey(record->window, record->id, record->modifiers, record->key) != FALSE ? 1 : 0;
    const bool registered = record->registered != 0;
    list.records.push_back(std::move(record));
    return registered;
}

void removeHotkey(HotkeyList& list, HWND window, int id)
{
    auto& records = list.records;
    const auto found = std::find_if(records.begin(), records.end(), [&](const std::unique_ptr<HotkeyRecord>& record) {
        return record->window == window && record->id == id;
    });
    if (found == records.end())
        return;
    if (registeredWithWindows(**found))
        UnregisterHotKey(window, id);
    // Destroys the record, so pointers returned by the find functions no longer hold.
    records.erase(found);
}

void acknowledgeHotkeyConflict(HotkeyList& list, HWND window, int id)
{
    HotkeyRecord* record = findHotkey(list, window, id);
    if (record == nullptr)
        return;
    // Set even when the record did not fail; the callback gets the record's context, which may be
    // the record itself.
    record->conflictAcknowledged = 1;
    if (record->acknowledgeCallback != nullptr)
        record->acknowledgeCallback(record->context, id);
}

void clearHotkeyAcknowledgements(HotkeyList& list)
{
    for (const auto& record : list.records)
        record->conflictAcknowledged = 0;
}

HotkeyRecord* findHotkey(HotkeyList& list, HWND window, int id)
{
    for (const auto& record : list.records) {
        if (record->window == window && record->id == id)
            return record.get();
    }
    return nullptr;
}

HotkeyRecord* findFailedHotkey(HotkeyList& list, HWND window, int id, unsigned modifiers, unsigned key)
{
    HotkeyRecord* record = findHotkey(list, window, id);
    if (record == nullptr || record->registered != 0 || record->modifiers != modifiers || record->key != key)
        return nullptr;
    return record;
}

HotkeyRecord* findHotkeyByOwner(HotkeyList& list, const char* owner, int id)
{
    // A null or empty owner never matches, not even a record whose owner is empty.
    if (owner == nullptr || *owner == '\0')
        return nullptr;
    for (const auto& record : list.records) {
        if (record->id == id && sameOwner(record->owner, owner))
            return record.get();
    }
    return nullptr;
}

HotkeyRecord* failedHotkeyAt(HotkeyList& list, int n)
{
    for (const auto& record : list.records) {
        // n counts down only on failed records: n of 1 returns the second failed record, and a
        // negative n returns none.
        if (record->registered == 0 && n-- == 0)
            return record.get();
    }
    return nullptr;
}

int countFailedHotkeys(HotkeyList& list)
{
    return static_cast<int>(std::count_if(list.records.begin(), list.records.end(),
                                          [](const std::unique_ptr<HotkeyRecord>& record) { return record->registered == 0; }));
}

bool hasUnacknowledgedHotkeyConflict(HotkeyList& list)
{
    return std::any_of(list.records.begin(), list.records.end(), [](const std::unique_ptr<HotkeyRecord>& record) {
        return record->registered == 0 && record->conflictAcknowledged == 0;
    });
}

bool isHotkeyTakenByOther(HotkeyList& list, unsigned modifiers, unsigned key, HWND window, int id)
{
    if (key == 0)
        return false;
    return std::any_of(list.records.begin(), list.records.end(), [&](const std::unique_ptr<HotkeyRecord>& record) {
        // Any other record counts, including failed and low-level ones.
        return (record->window != window || record->id != id) && record->key == key && record->modifiers == modifiers;
    });
}

void shutdownHotkeys(HotkeyList& list)
{
    for (const auto& record : list.records) {
        if (registeredWithWindows(*record))
            UnregisterHotKey(record->window, record->id);
    }
    list.records.clear();
    stopLowLevelHotkeys();
}

std::vector<FailedHotkey> copyFailedHotkeys(HotkeyList& list, size_t capacity)
{
    std::vector<FailedHotkey> copy;
    for (const auto& record : list.records) {
        // Stops at capacity; a capacity of 0 gives an empty copy.
        if (copy.size() == capacity)
            break;
        if (record->registered == 0)
            copy.push_back({record->owner, record->id, record->key, record->modifiers});
    }
    return copy;
}

bool hasNewHotkeyFailure(HotkeyList& list, const std::vector<FailedHotkey>& before)
{
    for (const auto& record : list.records) {
        if (record->registered != 0)
            continue;
        const bool known = std::any_of(before.begin(), before.end(), [&](const FailedHotkey& failed) {
            // A failure is known only with the same id, key, modifiers and owner, so one left out
            // by the copy's capacity, or rebound to another key, counts as new.
            return failed.id == record->id && failed.key == record->key && failed.modifiers == record->modifiers &&
                   failed.owner.equals(record->owner.getValueSafe());
        });
        if (!known)
            return true;
    }
    return false;
}
