/*
 * Feeds matchHookEvent one key event at a time against a small HookTable. Each step checks whether
 * the event is posted as a hotkey, swallowed or passed on, and whether a masking key should
 * follow. The held modifiers and the paused flag are given per step. So the pressed and stale
 * marks the entries carry between steps are the only state a row builds up. The second test drives
 * a ModifierState through trackModifierKey and settleHeldModifiers, the way a hook sees real and
 * injected modifier keys.
 */
#include "hotkeys/HookMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kV = 'V';
constexpr unsigned kCtrlShift = MOD_CONTROL | MOD_SHIFT;

// One event, the modifier mask held at that moment and the paused flag, followed by the expected
// outcome and masking-key flag.
struct MatchStep
{
    KeyEvent event;
    unsigned held;
    bool paused;
    HookOutcome outcome;
    bool mask;
};

// KeyEvent fields, in order: key, key-down, injected.
KeyEvent down(unsigned key)
{
    return {key, true, false};
}

KeyEvent up(unsigned key)
{
    return {key, false, false};
}

KeyEvent injectedDown(unsigned key)
{
    return {key, true, true};
}

KeyEvent injectedUp(unsigned key)
{
    return {key, false, true};
}

// The window is a made-up handle; these tests only read the match.
HookEntry entry(unsigned modifiers, unsigned key, int id = 1)
{
    HookEntry result;
    result.modifiers = modifiers;
    result.key = key;
    result.window = reinterpret_cast<HWND>(0x1234);
    result.id = id;
    return result;
}

// Models an entry removed while its key was down: marked stale and still pressed.
HookEntry staleHeld(unsigned modifiers, unsigned key)
{
    HookEntry result = entry(modifiers, key);
    result.stale = true;
    result.pressed = true;
    return result;
}

struct MatcherCase
{
    const char* name;
    std::vector<HookEntry> table;
    std::vector<MatchStep> steps;
    // Entries left once the steps ran.
    int entriesAfter;
};

constexpr HookOutcome kPost = HookOutcome::Post;
constexpr HookOutcome kSwallow = HookOutcome::Swallow;
constexpr HookOutcome kPass = HookOutcome::PassOn;

// An entry stays pressed from its posted key-down until a key-up, so its repeats and that key-up
// are swallowed. Other keys, injected key-downs, extra modifiers, and the key-up of a press that
// was passed on all pass. An injected key-up passes but leaves the later real key-up swallowed. A
// stale entry swallows one key-up and is dropped, hence 0 entries after. Paused presses are
// swallowed without a post. The masking flag comes only with the first key-down of a Win or Alt
// combination, paused or not.
const MatcherCase kMatcherCases[] = {
    {"one post per press, auto-repeat and key-up swallowed",
     {entry(kCtrlShift, kV)},
     {{down(kV), kCtrlShift, false, kPost, false},
      {down(kV), kCtrlShift, false, kSwallow, false},
      {down(kV), kCtrlShift, false, kSwallow, false},
      {up(kV), kCtrlShift, false, kSwallow, false},
      {down(kV), kCtrlShift, false, kPost, false}},
     1},
    {"an extra modifier passes down and up",
     {entry(kCtrlShift, kV)},
     {{down(kV), kCtrlShift | MOD_ALT, false, kPass, false},
      {up(kV), kCtrlShift | MOD_ALT, false, kPass, false},
      {down(kV), kCtrlShift, false, kPost, false}},
     1},
    {"a key passed down while another press of it is held lets its key-up pass",
     {entry(kCtrlShift, kV)},
     {{down(kV), kCtrlShift, false, kPost, false},
      {down(kV), MOD_CONTROL, false, kPass, false},
      {up(kV), MOD_CONTROL, false, kPass, false},
      {down(kV), kCtrlShift, false, kPost, false}},
     1},
    {"injected key-downs never match",
     {entry(kCtrlShift, kV)},
     {{injectedDown(kV), kCtrlShift, false, kPass, false},
      {up(kV), kCtrlShift, false, kPass, false}},
     1},
    {"an injected key-up marks the pressed entry and passes",
     {entry(kCtrlShift, kV)},
     {{down(kV), kCtrlShift, false, kPost, false},
      {injectedUp(kV), 0, false, kPass, false},
      {up(kV), kCtrlShift, false, kSwallow, false}},
     1},
    {"a stale entry swallows its key-up, then goes",
     {staleHeld(kCtrlShift, kV)},
     {{up(kV), kCtrlShift, false, kSwallow, false},
      {down(kV), kCtrlShift, false, kPass, false},
      {up(kV), kCtrlShift, false, kPass, false}},
     0},
    {"paused: swallowed, not posted",
     {entry(kCtrlShift, kV)},
     {{down(kV), kCtrlShift, true, kSwallow, false},
      {down(kV), kCtrlShift, true, kSwallow, false},
      {up(kV), kCtrlShift, true, kSwallow, false}},
     1},
    {"the masking key follows Win combinations, paused too",
     {entry(MOD_WIN, kV)},
     {{down(kV), MOD_WIN, false, kPost, true},
      {down(kV), MOD_WIN, false, kSwallow, false},
      {up(kV), MOD_WIN, false, kSwallow, false},
      {down(kV), MOD_WIN, true, kSwallow, true}},
     1},
    {"the masking key follows Alt combinations",
     {entry(MOD_ALT | MOD_SHIFT, kV)},
     {{down(kV), MOD_ALT | MOD_SHIFT, false, kPost, true}},
     1},
    {"no masking key after Ctrl and Shift combinations",
     {entry(kCtrlShift, kV)},
     {{down(kV), kCtrlShift, false, kPost, false}},
     1},
    {"other keys pass",
     {entry(kCtrlShift, kV)},
     {{down('W'), kCtrlShift, false, kPass, false},
      {up('W'), kCtrlShift, false, kPass, false}},
     1},
};

TEST(HookMatcher, ActsOnEachEventAsTheTableSays)
{
    for (const MatcherCase& row : kMatcherCases) {
        // A fresh table for each row, so no pressed or stale mark leaks between rows.
        HookTable table;
        for (const HookEntry& item : row.table)
            table.append(item);
        for (size_t i = 0; i < row.steps.size(); ++i) {
            const MatchStep& step = row.steps[i];
            const HookMatch match = matchHookEvent(step.event, step.held, table, step.paused);
            const std::string where = std::string(row.name) + ", step " + std::to_string(i + 1);
            EXPECT_EQ(match.outcome, step.outcome) << where;
            EXPECT_EQ(match.sendMaskingKey, step.mask) << where;
            // Only a post carries an entry worth checking; every table here holds a single entry,
            // id 1 on V.
            if (match.outcome == kPost) {
                EXPECT_EQ(match.entry.id, 1) << where;
                EXPECT_EQ(match.entry.key, kV) << where;
            }
        }
        // Read after all steps; this is how the stale row shows its entry was dropped.
        EXPECT_EQ(table.count, row.entriesAfter) << row.name;
    }
}

TEST(HookMatcher, ModifiersFollowRealKeysAndRememberInjectedReleases)
{
    ModifierState state;
    // Left and right keys map to one MOD_ flag: left Ctrl plus right Shift give MOD_CONTROL |
    // MOD_SHIFT.
    trackModifierKey(state, down(VK_LCONTROL));
    trackModifierKey(state, down(VK_RSHIFT));
    EXPECT_EQ(state.held, kCtrlShift);

    // The paste releases Ctrl synthetically while the user holds it.
    trackModifierKey(state, injectedUp(VK_LCONTROL));
    EXPECT_EQ(state.held, kCtrlShift);
    EXPECT_EQ(state.injectedRelease, static_cast<unsigned>(MOD_CONTROL));
    // Windows now reports Ctrl up, yet it stays held; Shift came up unseen.
    settleHeldModifiers(state, down(kV), 0);
    EXPECT_EQ(state.held, static_cast<unsigned>(MOD_CONTROL));

    // The real Ctrl key-up clears both Ctrl and the remembered injected release.
    trackModifierKey(state, up(VK_CONTROL));
    EXPECT_EQ(state.held, 0u);
    EXPECT_EQ(state.injectedRelease, 0u);

    // A modifier's own key-down counts before Windows reports it.
    settleHeldModifiers(state, down(VK_LWIN), 0);
    trackModifierKey(state, down(VK_LWIN));
    settleHeldModifiers(state, down(VK_LWIN), 0);
    EXPECT_EQ(state.held, static_cast<unsigned>(MOD_WIN));
    // An injected Alt key-down adds nothing to the held set.
    trackModifierKey(state, injectedDown(VK_LMENU));
    EXPECT_EQ(state.held, static_cast<unsigned>(MOD_WIN));
}

} // namespace
