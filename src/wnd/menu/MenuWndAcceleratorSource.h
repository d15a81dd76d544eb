#pragma once

#include "wnd/menu/MenuNav.h"

class MenuModel;
class MenuWndHost;

// The accelerators of a menu window: its host answers a typed character with
// a command id, which is the item of the menu's model with that id. Without a
// host, or for a negative id, there is none.
class MenuWndAcceleratorSource : public MenuNav::AcceleratorSource
{
public:
    MenuWndAcceleratorSource(MenuWndHost* host, const MenuModel* model) : m_host(host), m_model(model) {}
    // The model the navigation holds when the host has answered: the host
    // may have removed the item that opened this menu meanwhile (a plug-in
    // releasing its submenu), and with it the model, which the navigation
    // then no longer holds.
    MenuWndAcceleratorSource(MenuWndHost* host, const MenuNav* nav) : m_host(host), m_nav(nav) {}
    int indexForChar(int c) override;

private:
    MenuWndHost* m_host;
    const MenuModel* m_model = nullptr;
    const MenuNav* m_nav = nullptr;
};
