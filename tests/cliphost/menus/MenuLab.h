#pragma once

#include "api/service/Dispatchable.h"
#include "cliphost/menus/MenuLabCodes.h"
#include "fixtures/TestPluginFolder.h"

#include <string>
#include <vector>

// The real plug-in "menu_lab.koc", loaded for the life of the object, and
// the service through which the tests script its two popup modifiers and
// read what they were told. It starts with empty scripts and an empty log.
class MenuLab
{
public:
    MenuLab();
    ~MenuLab();
    MenuLab(const MenuLab&) = delete;
    MenuLab& operator=(const MenuLab&) = delete;

    bool loaded() const { return m_control != nullptr; }
    void reset();
    void script(int modifier, const MenuLabScript& script);
    std::vector<MenuLabEvent> log();
    // The events of one code, in order.
    std::vector<MenuLabEvent> events(int code);
    // The codes received, in order, as "modifier:code" separated by spaces.
    std::string codes();
    // The handler the modifier was given last (kMenuLabTop) or keeps in a
    // slot.
    Dispatchable* handler(int modifier, int slot = kMenuLabTop);

private:
    TestPluginFolder m_folder;
    Dispatchable* m_control = nullptr;
};

// Script steps.
MenuLabStep labItem(int code, int id, const char* text, int flags = 0, int on = kMenuLabTop);
MenuLabStep labSubmenu(int code, const char* text, int slot, int on = kMenuLabTop);
MenuLabStep labRelease(int slot, int on = kMenuLabTop);
MenuLabStep labEntryItem(int id, void* entry, const char* key, int on = kMenuLabTop);
// A script whose build steps are these.
MenuLabScript labBuild(const std::vector<MenuLabStep>& steps);
void setSteps(MenuLabStep* into, int room, const std::vector<MenuLabStep>& steps);
