#include "cliphost/menus/PopupModifierTarget.h"

#include "api/service/SvcEnum.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/render/PluginCall.h"

#include <new>

void PopupModifierTarget::itemChosen(int id)
{
    tellRendererPlugin(m_service, svc_QuiboPopupModifier::ITEM_CHOSEN, id);
}

void PopupModifierTarget::menuClosed(QuiboMenuHandler* handler)
{
    tellRendererPlugin(m_service, svc_QuiboPopupModifier::MENU_CLOSED, handler);
}

void PopupModifierTarget::measureItem(int id, int* width, int* height)
{
    tellRendererPlugin(m_service, svc_QuiboPopupModifier::MEASURE_ITEM, id, width, height);
}

void PopupModifierTarget::drawItem(int id, HDC hdc, RECT* rect, unsigned state)
{
    int drawState = static_cast<int>(state);
    void* params[] = {&id, &hdc, rect, &drawState};
    callRendererPlugin(m_service, svc_QuiboPopupModifier::DRAW_ITEM, nullptr, params, 4);
}

int PopupModifierTarget::mnemonic(int c)
{
    // The answer parameter is the result slot itself: a plug-in may fill
    // either and gives the same answer.
    int answer = -1;
    void* params[] = {&c, &answer};
    if (callRendererPlugin(m_service, svc_QuiboPopupModifier::MNEMONIC, &answer, params, 2) != PluginAnswer::Answered)
        return -1;
    return answer;
}

void PopupModifierTarget::highlighted(int id, RECT* screenRect)
{
    tellRendererPlugin(m_service, svc_QuiboPopupModifier::ITEM_HIGHLIGHTED, id, screenRect);
}

void PopupModifierTarget::highlightLeft()
{
    tellRendererPlugin(m_service, svc_QuiboPopupModifier::HIGHLIGHT_LEFT);
}

namespace {

// One target and top-level handler per popup modifier, in registration
// order; each handler is handed to tell. A modifier is locked for its turn
// only, as every service walk does; the target keeps calling it while the
// menu lasts, as the plug-in that registered it stays loaded.
template <class Tell>
void forEachPopupModifier(MenuModel* model, Tell tell)
{
    SvcEnumT<svc_QuiboPopupModifier> services(svc_QuiboPopupModifier::kServiceType);
    while (svc_QuiboPopupModifier* service = services.getNext(1)) {
        auto* target = new (std::nothrow) PopupModifierTarget(service);
        QuiboMenuHandlerI* handler = nullptr;
        if (target != nullptr) {
            registerMenuTarget(target);
            handler = addTopLevelMenuHandler(target, model);
        }
        if (handler != nullptr)
            tell(service, handler);
        services.release(service);
        if (handler == nullptr)
            return;
    }
}

}

int addPopupModifierItems(MenuModel* model, int countTopItems, int traySubmenu)
{
    int topCount = 0;
    forEachPopupModifier(model, [&](svc_QuiboPopupModifier* service, QuiboMenuHandlerI* handler) {
        QuiboMenuHandler* given = handler;
        const uint64_t serial = handler->serial();
        tellRendererPlugin(service, svc_QuiboPopupModifier::HISTORY_MENU, given, countTopItems, traySubmenu);
        if (isListedMenuHandler(handler, serial))
            topCount += handler->topCount();
    });
    return topCount;
}

void addTrayPopupModifierItems(MenuModel* model)
{
    forEachPopupModifier(model, [](svc_QuiboPopupModifier* service, QuiboMenuHandlerI* handler) {
        QuiboMenuHandler* given = handler;
        tellRendererPlugin(service, svc_QuiboPopupModifier::TRAY_MENU, given);
    });
}
