#include "cliphost/menus/PopupModifierTarget.h"

#include "api/service/SvcEnum.h"
#include "cliphost/menus/PluginMenus.h"

#include <new>

void PopupModifierTarget::itemChosen(int id)
{
    dispatchCallNoResult(m_service, svc_QuiboPopupModifier::ITEM_CHOSEN, id);
}

void PopupModifierTarget::menuClosed(QuiboMenuHandler* handler)
{
    dispatchCallNoResult(m_service, svc_QuiboPopupModifier::MENU_CLOSED, handler);
}

void PopupModifierTarget::measureItem(int id, int* width, int* height)
{
    dispatchCallNoResult(m_service, svc_QuiboPopupModifier::MEASURE_ITEM, id, width, height);
}

void PopupModifierTarget::drawItem(int id, HDC hdc, RECT* rect, unsigned state)
{
    int drawState = static_cast<int>(state);
    void* params[] = {&id, &hdc, rect, &drawState};
    m_service->dispatch(svc_QuiboPopupModifier::DRAW_ITEM, nullptr, params, 4);
}

int PopupModifierTarget::mnemonic(int c)
{
    // The answer parameter is the result slot itself: a plug-in may fill
    // either and gives the same answer.
    int answer = -1;
    void* params[] = {&c, &answer};
    if (m_service->dispatch(svc_QuiboPopupModifier::MNEMONIC, &answer, params, 2) <= 0)
        return -1;
    return answer;
}

void PopupModifierTarget::highlighted(int id, RECT* screenRect)
{
    dispatchCallNoResult(m_service, svc_QuiboPopupModifier::ITEM_HIGHLIGHTED, id, screenRect);
}

void PopupModifierTarget::highlightLeft()
{
    dispatchCallNoResult(m_service, svc_QuiboPopupModifier::HIGHLIGHT_LEFT);
}

namespace {

// One target and top-level handler per popup modifier, in registration
// order; each handler is handed to tell.
template <class Tell>
void forEachPopupModifier(MenuModel* model, Tell tell)
{
    SvcEnumT<svc_QuiboPopupModifier> services(svc_QuiboPopupModifier::kServiceType);
    while (svc_QuiboPopupModifier* service = services.getNext()) {
        auto* target = new (std::nothrow) PopupModifierTarget(service);
        if (target == nullptr)
            return;
        registerMenuTarget(target);
        QuiboMenuHandlerI* handler = addTopLevelMenuHandler(target, model);
        if (handler == nullptr)
            return;
        tell(service, handler);
    }
}

}

int addPopupModifierItems(MenuModel* model, int pastePopup, int traySubmenu)
{
    int topCount = 0;
    forEachPopupModifier(model, [&](svc_QuiboPopupModifier* service, QuiboMenuHandlerI* handler) {
        QuiboMenuHandler* given = handler;
        const uint64_t serial = handler->serial();
        dispatchCallNoResult(service, svc_QuiboPopupModifier::HISTORY_MENU, given, pastePopup, traySubmenu);
        if (isListedMenuHandler(handler, serial))
            topCount += handler->topCount();
    });
    return topCount;
}

void addTrayPopupModifierItems(MenuModel* model)
{
    forEachPopupModifier(model, [](svc_QuiboPopupModifier* service, QuiboMenuHandlerI* handler) {
        QuiboMenuHandler* given = handler;
        dispatchCallNoResult(service, svc_QuiboPopupModifier::TRAY_MENU, given);
    });
}
