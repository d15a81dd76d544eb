/*
 * Keeps every plug-in menu handler in one global list and routes menu events by command id to the
 * target of the handler holding that command. An id at or above kFirstPluginMenuCommand becomes a
 * command index. The first handler in list order whose holdsCommand accepts that index supplies
 * the plug-in's item id. The last highlighted target and index are remembered, so a repeated
 * highlight is not reported twice and a new one first ends the old. closePluginMenus swaps the
 * lists out before calling any target.
 */
#include "cliphost/menus/PluginMenus.h"

#include "cliphost/hosted/HostedEntryRecord.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Handlers created here with new and deleted by closePluginMenus, in creation order; an earlier
// handler wins when two hold the same command index.
std::vector<QuiboMenuHandlerI*> g_menuHandlers;
// Targets to delete at close; routing never consults this list.
std::vector<QuiboMenuTarget*> g_menuTargets;
// Reset to 0 only by closePluginMenus, so command indices stay unique until the next close.
int g_nextCommand = 0;
// Null and -1 while no plug-in highlight is open.
QuiboMenuTarget* g_lastHighlightTarget = nullptr;
int g_lastHighlightIndex = -1;

// A handler as a walk found it: called only while still listed.
struct ListedHandler
{
    QuiboMenuHandlerI* handler;
    // A pointer alone could match another handler allocated later at the same address, so the
    // serial taken with it must match as well.
    uint64_t serial;
};

// Copies the list with each handler's serial, so a walk can continue while plug-in calls change
// the live list.
std::vector<ListedHandler> listedSnapshot()
{
    std::vector<ListedHandler> snapshot;
    snapshot.reserve(g_menuHandlers.size());
    for (QuiboMenuHandlerI* handler : g_menuHandlers)
        snapshot.push_back(ListedHandler{handler, handler->serial()});
    return snapshot;
}

// The first listed handler holding the command index, with the plug-in's
// id of the item; attachedOnly skips the handlers of menus that went.
QuiboMenuHandlerI* handlerOfCommand(int commandId, int* id, bool attachedOnly)
{
    // Lower ids are not plug-in commands; for example kFirstPluginMenuCommand + 3 gives command
    // index 3.
    if (commandId < kFirstPluginMenuCommand)
        return nullptr;
    const int commandIndex = commandId - kFirstPluginMenuCommand;
    // holdsCommand also writes the plug-in's item id through id.
    for (QuiboMenuHandlerI* handler : g_menuHandlers) {
        if (attachedOnly && !handler->attached())
            continue;
        if (handler->holdsCommand(commandIndex, id))
            return handler;
    }
    return nullptr;
}

// Only strict ancestors count, and the walk stops where a detached handler's parent link ends.
bool isBelow(const QuiboMenuHandlerI* handler, const QuiboMenuHandlerI* ancestor)
{
    for (const QuiboMenuHandlerI* up = handler->parent(); up != nullptr; up = up->parent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

}

void registerMenuTarget(QuiboMenuTarget* target)
{
    if (target != nullptr)
        g_menuTargets.push_back(target);
}

QuiboMenuHandlerI* addTopLevelMenuHandler(QuiboMenuTarget* target, MenuModel* model)
{
    return addSubmenuHandler(target, model, nullptr, nullptr);
}

QuiboMenuHandlerI* addSubmenuHandler(QuiboMenuTarget* target, MenuModel* model, QuiboMenuHandlerI* parent,
                                     MenuItem* item)
{
    if (target == nullptr)
        return nullptr;
    // With nothrow, running out of memory returns null and lists nothing.
    auto* handler = new (std::nothrow) QuiboMenuHandlerI(target, model, parent, item);
    if (handler != nullptr)
        g_menuHandlers.push_back(handler);
    return handler;
}

bool isListedMenuHandler(const QuiboMenuHandlerI* handler, uint64_t serial)
{
    return handler != nullptr && std::any_of(g_menuHandlers.begin(), g_menuHandlers.end(), [&](const QuiboMenuHandlerI* listed) {
               return listed == handler && listed->serial() == serial;
           });
}

bool isListedMenuHandler(const QuiboMenuHandlerI* handler)
{
    return handler != nullptr && std::find(g_menuHandlers.begin(), g_menuHandlers.end(), handler) != g_menuHandlers.end();
}

bool unlistMenuHandler(QuiboMenuHandlerI* handler)
{
    const auto found = std::find(g_menuHandlers.begin(), g_menuHandlers.end(), handler);
    if (found == g_menuHandlers.end())
        return false;
    // Only unlists it; the caller must still delete the handler.
    g_menuHandlers.erase(found);
    return true;
}

void detachDescendantHandlers(const QuiboMenuHandlerI* handler)
{
    // Found first, detached after: detaching forgets the parent that links
    // a deeper handler to this one.
    std::vector<QuiboMenuHandlerI*> below;
    for (QuiboMenuHandlerI* listed : g_menuHandlers) {
        if (isBelow(listed, handler))
            below.push_back(listed);
    }
    for (QuiboMenuHandlerI* listed : below)
        listed->detach();
}

int takePluginMenuCommandIndex()
{
    // Post-increment, so the first call after a close returns 0.
    return g_nextCommand++;
}

int dispatchPluginMenuCommand(int commandId)
{
    int id = -1;
    // The menu's models may be gone already: the tray's command arrives
    // after its loop ended and the handlers were detached.
    QuiboMenuHandlerI* handler = handlerOfCommand(commandId, &id, false);
    if (handler == nullptr)
        return 0;
    handler->target()->itemChosen(id);
    return 1;
}

void endPluginMenuHighlight()
{
    QuiboMenuTarget* target = g_lastHighlightTarget;
    g_lastHighlightTarget = nullptr;
    g_lastHighlightIndex = -1;
    if (target != nullptr)
        target->highlightLeft();
}

void highlightPluginMenuItem(int commandId, const RECT* screenRect)
{
    int id = -1;
    // Only attached handlers count, so a highlight in a menu whose models went ends the current
    // one.
    QuiboMenuHandlerI* handler =
        screenRect != nullptr ? handlerOfCommand(commandId, &id, true) : nullptr;
    if (handler == nullptr) {
        endPluginMenuHighlight();
        return;
    }
    const int commandIndex = commandId - kFirstPluginMenuCommand;
    // Already reported to this target for this index, so nothing is said again.
    if (handler->target() == g_lastHighlightTarget && commandIndex == g_lastHighlightIndex)
        return;
    endPluginMenuHighlight();
    // The state is set before the call, so an endPluginMenuHighlight made during it reaches the
    // new target.
    g_lastHighlightTarget = handler->target();
    g_lastHighlightIndex = commandIndex;
    // The plug-in gets a copy and cannot change the caller's rectangle.
    RECT rect = *screenRect;
    handler->target()->highlighted(id, &rect);
}

std::shared_ptr<HostedEntryRecord> findPluginMenuEntryRef(int commandId)
{
    if (commandId < kFirstPluginMenuCommand)
        return nullptr;
    const int commandIndex = commandId - kFirstPluginMenuCommand;
    int id = -1;
    // Unlike the routing lookups, detached handlers count here too.
    for (QuiboMenuHandlerI* handler : g_menuHandlers) {
        if (handler->holdsCommand(commandIndex, &id))
            return handler->entryRecordOf(commandIndex);
    }
    return nullptr;
}

bool measurePluginMenuItem(int commandId, int* width, int* height)
{
    int id = -1;
    QuiboMenuHandlerI* handler = handlerOfCommand(commandId, &id, true);
    if (handler == nullptr)
        return false;
    handler->target()->measureItem(id, width, height);
    return true;
}

bool drawPluginMenuItem(int commandId, HDC hdc, const RECT& rect, unsigned state)
{
    int id = -1;
    QuiboMenuHandlerI* handler = handlerOfCommand(commandId, &id, true);
    if (handler == nullptr)
        return false;
    RECT copy = rect;
    handler->target()->drawItem(id, hdc, &copy, state);
    return true;
}

int pluginMenuCommandForChar(int c)
{
    // Walks a snapshot, because a mnemonic call may unlist or delete handlers.
    for (const ListedHandler& walked : listedSnapshot()) {
        // An earlier target may have released this handler's submenu.
        if (!isListedMenuHandler(walked.handler, walked.serial) || !walked.handler->attached())
            continue;
        QuiboMenuTarget* target = walked.handler->target();
        const int id = target->mnemonic(c);
        // ...or this one its own, while it answered.
        if (id < 0 || !isListedMenuHandler(walked.handler, walked.serial))
            continue;
        // A negative index means the id is not one of this handler's items, and the walk goes on.
        const int commandIndex = walked.handler->commandIndexOf(id);
        if (commandIndex >= 0)
            return kFirstPluginMenuCommand + commandIndex;
    }
    return -1;
}

void resetPluginMenuHandlers()
{
    endPluginMenuHighlight();
    // Handlers stay listed and only detach, so dispatchPluginMenuCommand, which does not require
    // attachment, still finds them.
    for (QuiboMenuHandlerI* handler : g_menuHandlers)
        handler->detach();
}

void closePluginMenus()
{
    endPluginMenuHighlight();
    g_nextCommand = 0;
    std::vector<QuiboMenuHandlerI*> handlers;
    std::vector<QuiboMenuTarget*> targets;
    // Swapping empties the live lists first, so any handler listed during the calls below is a new
    // one.
    handlers.swap(g_menuHandlers);
    targets.swap(g_menuTargets);
    for (QuiboMenuHandlerI* handler : handlers)
        handler->detach();
    // Every handler is detached before any target hears menuClosed, so calls a target makes on any
    // of them find them detached.
    for (QuiboMenuHandlerI* handler : handlers)
        handler->target()->menuClosed(handler);
    for (QuiboMenuHandlerI* handler : handlers)
        delete handler;
    // A submenu a plug-in asked for during the close is inert and listed
    // again; it must not outlive the target it points at.
    std::vector<QuiboMenuHandlerI*> late;
    // Collected first and unlisted afterwards, because erasing from g_menuHandlers while iterating
    // it would invalidate the loop.
    for (QuiboMenuHandlerI* handler : g_menuHandlers) {
        if (std::find(targets.begin(), targets.end(), handler->target()) != targets.end())
            late.push_back(handler);
    }
    for (QuiboMenuHandlerI* handler : late) {
        unlistMenuHandler(handler);
        delete handler;
    }
    // Targets go last, once no handler that points at them remains.
    for (QuiboMenuTarget* target : targets)
        delete target;
}

int pluginMenuHandlerCount()
{
    return static_cast<int>(g_menuHandlers.size());
}

int pluginMenuTargetCount()
{
    return static_cast<int>(g_menuTargets.size());
}
