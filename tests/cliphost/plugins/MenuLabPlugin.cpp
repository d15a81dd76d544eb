// The test plug-in "menu_lab.koc" (see cliphost/menus/MenuLabCodes.h): two
// popup modifiers that add, change, release and answer as the tests script
// them and log every code they receive. It links nothing of the program:
// every call is a dispatch. Further plug-in services of the menu tests (a
// facet menu provider, say) join the component's factory list at the end.

#include "cliphost/menus/MenuLabCodes.h"
#include "fixtures/PluginServiceFactory.h"

#include <cstring>
#include <stdexcept>

// The facet menu providers (FacetMenuLabProviders.cpp).
namespace facetmenulab {
extern PluginServiceFactory controlFactory;
extern PluginServiceFactory providerFactory0;
extern PluginServiceFactory providerFactory1;
extern PluginServiceFactory providerFactory2;
}

namespace {

// 'qb04' and 'qmlb' with the common suffix of four-character codes.
constexpr GUID kPopupModifierType = {0x71623034, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kLabType = {kMenuLabServiceType, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

// The handler codes the plug-in calls.
enum : int
{
    // Codes sent out by runStep to a handler. The incoming codes handled in answer() use the same
    // numbers with other meanings: an incoming 60, for one, runs the mnemonic reaction, not a
    // removal.
    kInsertItem = 10,
    kInsertSubmenu = 20,
    kAppendItem = 30,
    kAppendSubmenu = 40,
    kSetItem = 50,
    kRemoveItem = 60,
    kRelease = 70,
    kAddEntryItem = 80,
};

// One log is shared by both modifiers, and each event carries the modifier index. LabControl
// copies it out whole and empties it on reset.
MenuLabLog g_log;

// Appends a cleared event for the modifier and code and returns it, so the caller can fill in the
// rest. Once kMenuLabEvents events are stored, further calls return a cleared scratch event
// instead, so later details are dropped and count stays at the capacity.
MenuLabEvent& logEvent(int modifier, int code)
{
    static MenuLabEvent overflow;
    if (g_log.count >= kMenuLabEvents)
        return overflow = MenuLabEvent();
    MenuLabEvent& event = g_log.events[g_log.count++];
    event = MenuLabEvent();
    event.modifier = modifier;
    event.code = code;
    return event;
}

// A popup modifier driven by a MenuLabScript. Each incoming code is logged, may run scripted steps
// that call back into the handlers it was given, and may throw afterwards. Its handlers are the
// top handler passed by code 10 or 20, plus the submenus its own steps create, which are kept in
// numbered slots.
class LabModifier : public Dispatchable
{
public:
    explicit LabModifier(int index) : m_index(index) {}
    virtual ~LabModifier() = default;

    // Installs a script and forgets every handler and every once-only flag. This way, reactions
    // from a previous script neither run against stale handlers nor stay suppressed.
    void reset(const MenuLabScript& script)
    {
        m_script = script;
        m_top = nullptr;
        for (Dispatchable*& slot : m_slots)
            slot = nullptr;
        m_chosenRan = m_closedRan = m_mnemonicRan = m_highlightedRan = false;
    }
    // Maps a step's target to a handler. kMenuLabTop gives the handler from the last code 10 or
    // 20, and 0 to kMenuLabSlots-1 gives a submenu slot; anything else, or an unfilled slot, gives
    // null.
    Dispatchable* handler(int slot) const
    {
        if (slot == kMenuLabTop)
            return m_top;
        return slot >= 0 && slot < kMenuLabSlots ? m_slots[slot] : nullptr;
    }

    // Answers first and throws only afterwards, so a code equal to throwAfter is still logged and
    // its steps still run before the exception leaves the dispatch.
    int dispatch(int code, void* result, void** params, int count) override
    {
        const int handled = answer(code, result, params, count);
        if (code == m_script.throwAfter)
            throw std::runtime_error("menu lab modifier");
        return handled;
    }

private:
    int answer(int code, void* result, void** params, int count)
    {
        // The code is logged before parameters are checked, so a call rejected for too few
        // parameters still appears in the log, just without details.
        MenuLabEvent& event = logEvent(m_index, code);
        switch (code) {
        case 10:
        case 20:
            // Code 10 takes only the handler; code 20 also takes two ints, recorded as a and b.
            // Both replace m_top and then run the whole build script against it.
            if (!dispatchHasParams(params, count, code == 10 ? 1 : 3))
                return 0;
            m_top = dispatchParam<Dispatchable*>(params, 0);
            event.handler = m_top;
            if (code == 20) {
                event.a = dispatchParam<int>(params, 1);
                event.b = dispatchParam<int>(params, 2);
            }
            runSteps(m_script.build, kMenuLabBuildSteps);
            return 1;
        case 30:
            if (!dispatchHasParams(params, count, 1))
                return 0;
            event.id = dispatchParam<int>(params, 0);
            // The chosen reaction runs at most once per script, however often code 30 arrives.
            runOnce(m_script.onChosen, m_chosenRan);
            return 1;
        case 40:
            if (!dispatchHasParams(params, count, 3))
                return 0;
            // Reports the script's width and height through the two out-pointers; no steps run
            // here.
            event.id = dispatchParam<int>(params, 0);
            *dispatchParam<int*>(params, 1) = m_script.width;
            *dispatchParam<int*>(params, 2) = m_script.height;
            return 1;
        case 50:
            if (!dispatchHasParams(params, count, 4))
                return 0;
            event.id = dispatchParam<int>(params, 0);
            // The rectangle is read from the third element; the second element is not read.
            event.rect = *static_cast<RECT*>(params[2]);
            event.a = dispatchParam<int>(params, 3);
            return 1;
        case 60: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            event.a = dispatchParam<int>(params, 0);
            // The reaction runs before the character is compared, so it fires once even for a
            // character the script does not answer.
            runOnce(m_script.onMnemonic, m_mnemonicRan);
            // Unhandled scripts and other characters answer 0. Otherwise the id goes out either
            // through result or straight into the int the second element points at, as
            // mnemonicAnswer chooses.
            if (m_script.mnemonicAnswer == LAB_MNEMONIC_UNHANDLED || event.a != m_script.mnemonicChar)
                return 0;
            if (m_script.mnemonicAnswer == LAB_MNEMONIC_THROUGH_RESULT)
                dispatchResult(result, m_script.mnemonicId);
            else
                *static_cast<int*>(params[1]) = m_script.mnemonicId;  // the element points at the answer itself
            return 1;
        }
        case 70:
            if (!dispatchHasParams(params, count, 1))
                return 0;
            // Records the handler passed in without releasing or forgetting it, then runs the
            // closed reaction once.
            event.handler = dispatchParam<Dispatchable*>(params, 0);
            runOnce(m_script.onClosed, m_closedRan);
            return 1;
        case 80:
            if (!dispatchHasParams(params, count, 2))
                return 0;
            event.id = dispatchParam<int>(params, 0);
            // A null rectangle is accepted and leaves the event's rect cleared.
            if (const RECT* rect = dispatchParam<RECT*>(params, 1))
                event.rect = *rect;
            runOnce(m_script.onHighlighted, m_highlightedRan);
            return 1;
        case 90:
            // Code 90 is accepted without recording any details or running steps.
            return 1;
        default:
            return 0;
        }
    }

    // ran is set before the steps run. A step that makes the caller send this same code again
    // therefore re-enters here and returns at once instead of recursing.
    void runOnce(const MenuLabStep* steps, bool& ran)
    {
        if (ran)
            return;
        ran = true;
        runSteps(steps, kMenuLabReactionSteps);
    }

    void runSteps(const MenuLabStep* steps, int count)
    {
        // Runs up to count steps, stopping early at the first step whose code is 0, so a script
        // shorter than its array ends with a zeroed step.
        for (int i = 0; i < count && steps[i].code != 0; ++i)
            runStep(steps[i]);
    }

    // The handler's code with the arguments by address, but the step's null
    // element, when it names one, null instead.
    template <class... Args>
    static void call(Dispatchable* on, const MenuLabStep& step, void* result, Args... args)
    {
        // Each element points at this function's own copy of an argument, so the pointers are
        // valid only during the dispatch call. A nullParam outside 0 to the argument count leaves
        // every element in place.
        void* params[] = {static_cast<void*>(&args)...};
        if (step.nullParam >= 0 && step.nullParam < static_cast<int>(sizeof...(Args)))
            params[step.nullParam] = nullptr;
        on->dispatch(step.code, result, params, static_cast<int>(sizeof...(Args)));
    }

    void runStep(const MenuLabStep& step)
    {
        // Steps aimed at a slot that no submenu has filled yet are skipped without any call.
        Dispatchable* on = handler(step.on);
        if (on == nullptr)
            return;
        const char* text = step.text;
        switch (step.code) {
        case kInsertItem:
        case kAppendItem:
        case kSetItem:
            call(on, step, nullptr, step.flags, step.id, text);
            return;
        case kInsertSubmenu:
        case kAppendSubmenu: {
            Dispatchable* made = nullptr;
            // The handler writes the new submenu into made through result. Storing it in step.slot
            // lets later steps target it with on.
            call(on, step, &made, text);
            if (step.slot >= 0 && step.slot < kMenuLabSlots)
                m_slots[step.slot] = made;
            return;
        }
        case kRemoveItem:
            call(on, step, nullptr, step.id);
            return;
        case kRelease:
            // Passes the handler held in step.slot, which is null if that slot is empty; the slot
            // is not cleared afterwards.
            call(on, step, nullptr, handler(step.slot));
            return;
        case kAddEntryItem:
            // With nullKey set, a null key is sent instead of step.key's text.
            call(on, step, nullptr, step.id, step.entry, step.nullKey ? nullptr : static_cast<const char*>(step.key));
            return;
        default:
            return;
        }
    }

    // Written into every logged event to tell the two modifiers apart.
    int m_index;
    MenuLabScript m_script;
    Dispatchable* m_top = nullptr;
    Dispatchable* m_slots[kMenuLabSlots] = {};
    // Once-only guards for the four reactions, cleared by reset.
    bool m_chosenRan = false;
    bool m_closedRan = false;
    bool m_mnemonicRan = false;
    bool m_highlightedRan = false;
};

LabModifier g_modifier0(0);
LabModifier g_modifier1(1);
// Indexed by the modifier numbers that LabControl accepts, 0 to kMenuLabModifiers-1.
LabModifier* const g_modifiers[kMenuLabModifiers] = {&g_modifier0, &g_modifier1};

// The control service the tests talk to: it installs scripts, reads the log and hands out the
// handlers a modifier holds.
class LabControl : public Dispatchable
{
public:
    virtual ~LabControl() = default;

    int dispatch(int code, void* result, void** params, int count) override
    {
        switch (code) {
        // Every modifier gets a default script and the log is emptied, so each test starts with no
        // events and no handlers.
        case MENU_LAB_RESET:
            for (LabModifier* modifier : g_modifiers)
                modifier->reset(MenuLabScript());
            g_log.count = 0;
            return 1;
        case MENU_LAB_SET_SCRIPT: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            if (index < 0 || index >= kMenuLabModifiers)
                return 0;
            // The script is copied, so the caller's struct need not outlive the call.
            g_modifiers[index]->reset(*dispatchParam<const MenuLabScript*>(params, 1));
            return 1;
        }
        case MENU_LAB_LOG:
            if (!dispatchHasParams(params, count, 1))
                return 0;
            // Copies the whole log, count and all events, into the caller's struct.
            std::memcpy(dispatchParam<MenuLabLog*>(params, 0), &g_log, sizeof(g_log));
            return 1;
        case MENU_LAB_HANDLER: {
            if (!dispatchHasParams(params, count, 2))
                return 0;
            const int index = dispatchParam<int>(params, 0);
            if (index < 0 || index >= kMenuLabModifiers)
                return 0;
            // An unknown slot answers null rather than failing, and the call still returns 1.
            dispatchResult(result, static_cast<void*>(g_modifiers[index]->handler(dispatchParam<int>(params, 1))));
            return 1;
        }
        default:
            return 0;
        }
    }
};

LabControl g_control;
PluginServiceFactory g_controlFactory(kLabType, "Menu Lab", &g_control);
// Both modifiers register under the same popup modifier type, so the host sees two providers of
// it.
PluginServiceFactory g_modifierFactory0(kPopupModifierType, "Menu Lab Modifier 0", &g_modifier0);
PluginServiceFactory g_modifierFactory1(kPopupModifierType, "Menu Lab Modifier 1", &g_modifier1);

// The component lists its own factories first, then the facet menu lab factories declared above.
TestPluginComponent g_component(GUID{kMenuLabServiceType, 0x6D6C, 0x6162, {0}},
                                {&g_controlFactory, &g_modifierFactory0, &g_modifierFactory1,
                                 &facetmenulab::controlFactory, &facetmenulab::providerFactory0,
                                 &facetmenulab::providerFactory1, &facetmenulab::providerFactory2});

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
