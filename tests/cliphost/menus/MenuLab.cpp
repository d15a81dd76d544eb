/*
 * Drives the menu_lab test plug-in through its control service. Constructing a MenuLab loads the
 * plug-in folder, takes the first service of kMenuLabServiceType and clears its scripts and log.
 * Each method then forwards one MENU_LAB_* code to that service. log() copies the plug-in's
 * fixed-size log into a vector, which events() filters and codes() formats. The lab* helpers build
 * single MenuLabStep values, and labBuild pads the build array with default steps.
 */
#include "cliphost/menus/MenuLab.h"

#include "api/service/SvcEnum.h"

#include <cstdio>
#include <memory>

MenuLab::MenuLab() : m_folder({"menu_lab.koc"})
{
    // m_folder is declared before m_control, so the plug-in is already loaded when the service is
    // looked up; loaded() only tests this pointer against null.
    m_control = static_cast<Dispatchable*>(SvcEnum(kMenuLabServiceType).getNext());
    // Clears whatever an earlier lab in the same process left in the plug-in.
    reset();
}

MenuLab::~MenuLab()
{
    reset();
}

void MenuLab::reset()
{
    dispatchCallNoResult(m_control, MENU_LAB_RESET);
}

void MenuLab::script(int modifier, const MenuLabScript& script)
{
    dispatchCallNoResult(m_control, MENU_LAB_SET_SCRIPT, modifier, &script);
}

std::vector<MenuLabEvent> MenuLab::log()
{
    // The plug-in fills count; only the first count events are copied out.
    auto log = std::make_unique<MenuLabLog>();
    dispatchCallNoResult(m_control, MENU_LAB_LOG, log.get());
    return std::vector<MenuLabEvent>(log->events, log->events + log->count);
}

std::vector<MenuLabEvent> MenuLab::events(int code)
{
    std::vector<MenuLabEvent> found;
    for (const MenuLabEvent& event : log()) {
        if (event.code == code)
            found.push_back(event);
    }
    return found;
}

std::string MenuLab::codes()
{
    std::string text;
    for (const MenuLabEvent& event : log()) {
        if (!text.empty())
            text += " ";
        // Two events give, for example, "0:20 1:20".
        text += std::to_string(event.modifier) + ":" + std::to_string(event.code);
    }
    return text;
}

Dispatchable* MenuLab::handler(int modifier, int slot)
{
    // A null default result means a call the plug-in does not answer yields null.
    return static_cast<Dispatchable*>(
        dispatchCall(m_control, MENU_LAB_HANDLER, static_cast<void*>(nullptr), modifier, slot));
}

MenuLabStep labItem(int code, int id, const char* text, int flags, int on)
{
    MenuLabStep step;
    step.code = code;
    step.id = id;
    step.flags = flags;
    step.on = on;
    // snprintf truncates to 63 characters and always terminates the text.
    std::snprintf(step.text, sizeof(step.text), "%s", text);
    return step;
}

MenuLabStep labSubmenu(int code, const char* text, int slot, int on)
{
    MenuLabStep step = labItem(code, 0, text, 0, on);
    step.slot = slot;
    return step;
}

MenuLabStep labRelease(int slot, int on)
{
    MenuLabStep step;
    // Code 70 releases the handler kept in slot.
    step.code = 70;
    step.slot = slot;
    step.on = on;
    return step;
}

MenuLabStep labEntryItem(int id, void* entry, const char* key, int on)
{
    MenuLabStep step;
    step.code = 80;
    step.id = id;
    step.entry = entry;
    step.on = on;
    // nullKey lets the plug-in pass a null key, which an empty key array could not express.
    step.nullKey = key == nullptr;
    if (key != nullptr)
        std::snprintf(step.key, sizeof(step.key), "%s", key);
    return step;
}

void setSteps(MenuLabStep* into, int room, const std::vector<MenuLabStep>& steps)
{
    // Every one of room entries is written: those past the end of steps become default steps with
    // code 0, and steps beyond room are dropped.
    for (int i = 0; i < room; ++i)
        into[i] = i < static_cast<int>(steps.size()) ? steps[static_cast<size_t>(i)] : MenuLabStep();
}

MenuLabScript labBuild(const std::vector<MenuLabStep>& steps)
{
    MenuLabScript script;
    setSteps(script.build, kMenuLabBuildSteps, steps);
    return script;
}
