/*
 * Moves a hotkey's stored default combination to its replacement once the running Windows version
 * reaches the row's version, finding the row by hotkey number, key and modifiers.
 */
#include "hotkeys/DefaultHotkeyMigration.h"

namespace {

struct DefaultHotkeyMove
{
    int hotkeyNumber;
    int oldKey;
    int oldModifiers;
    int newKey;
    int newModifiers;
    unsigned fromMajor;
    unsigned fromBuild;
};

// Win+V opens the system's clipboard history from Windows 10 on, Win+G the
// game bar, and Win+N the notification centre from build 22000 on.
constexpr DefaultHotkeyMove kMoves[] = {
    {2, 86, 8, 45, 6, 10, 0},
    {5, 71, 8, 71, 12, 10, 0},
    {4, 78, 8, 79, 12, 10, 22000},
};

}

int migrateDefaultHotkey(int hotkeyNumber, int key, int modifiers, unsigned windowsMajor, unsigned windowsBuild,
                         int* newKey, int* newModifiers)
{
    for (const DefaultHotkeyMove& move : kMoves) {
        if (move.hotkeyNumber != hotkeyNumber || move.oldKey != key || move.oldModifiers != modifiers)
            continue;
        // Example: Windows major 10, build 19045 against a row for major 10, build 22000 has an
        // equal major and a lower build, so the result is 0; the first matching row decides and
        // later rows are not tried.
        const bool applies = windowsMajor > move.fromMajor || (windowsMajor == move.fromMajor && windowsBuild >= move.fromBuild);
        if (!applies)
            return 0;
        if (newKey != nullptr)
            *newKey = move.newKey;
        if (newModifiers != nullptr)
            *newModifiers = move.newModifiers;
        return 1;
    }
    return 0;
}
