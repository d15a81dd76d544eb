#pragma once

#include "api/service/ServiceType.h"
#include "cliphost/menus/QuiboMenuHandler.h"

class MenuModel;

// The plug-in popup modifier service, 'qb04'. The program calls it with
// these codes: 10 and 20 when the tray menu or a history menu is built, the
// others for its items and at the end of the menu.
class svc_QuiboPopupModifier : public Dispatchable
{
public:
    static constexpr FourCC kServiceType = makeFourCC("qb04");
    enum : int
    {
        TRAY_MENU = 10,         // (QuiboMenuHandler*)
        HISTORY_MENU = 20,      // (QuiboMenuHandler*, int countTopItems, int traySubmenu)
        ITEM_CHOSEN = 30,       // (int id)
        MEASURE_ITEM = 40,      // (int id, int* width, int* height)
        DRAW_ITEM = 50,         // (int id, HDC, RECT (the parameter points at it), int state)
        MNEMONIC = 60,          // (int char, int* answer: the result slot itself, preset to -1) -> int id
        MENU_CLOSED = 70,       // (QuiboMenuHandler*), once per handler of the service
        ITEM_HIGHLIGHTED = 80,  // (int id, RECT* item rectangle on screen)
        HIGHLIGHT_LEFT = 90,    // ()
    };

protected:
    ~svc_QuiboPopupModifier() override = default;
};

// The menu target over one popup modifier: each operation is its code.
class PopupModifierTarget final : public QuiboMenuTarget
{
public:
    explicit PopupModifierTarget(svc_QuiboPopupModifier* service) : m_service(service) {}

    void itemChosen(int id) override;
    void menuClosed(QuiboMenuHandler* handler) override;
    void measureItem(int id, int* width, int* height) override;
    void drawItem(int id, HDC hdc, RECT* rect, unsigned state) override;
    int mnemonic(int c) override;
    void highlighted(int id, RECT* screenRect) override;
    void highlightLeft() override;

    svc_QuiboPopupModifier* service() const { return m_service; }

private:
    svc_QuiboPopupModifier* m_service;
};

// Every popup modifier gets a registered target and a top-level handler on
// the model, then code 20 (history menus) with countTopItems and
// traySubmenu; answers the sum of the items they inserted at the top.
int addPopupModifierItems(MenuModel* model, int countTopItems, int traySubmenu);
// The same with code 10 for the tray menu.
void addTrayPopupModifierItems(MenuModel* model);
