/*
 * Lets a plug-in put its own items into one menu model, and converts the plug-in's flags into the
 * model's item flags. dispatch unpacks a code and its arguments, does nothing when there are too
 * few or the call comes from another thread, and hands the call to the item methods. Each new item
 * takes a command index from the shared plug-in counter, is recorded in m_items as a (plug-in id,
 * command index) pair, and goes into the model under command id kFirstPluginMenuCommand plus that
 * index. Entry items also keep their hosted entry record in m_entryItems, so the shell can find
 * the entry behind a command later. release takes a submenu's item out of its parent, detaches the
 * submenu and every handler below it, takes it off the list and tells its target before deleting
 * it; once detached, most codes leave the model untouched.
 */
#include "cliphost/menus/QuiboMenuHandler.h"

#include "cliphost/HostCall.h"
#include "cliphost/OwnerThreadRule.h"
#include "cliphost/QuiboHostI.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedHandles.h"
#include "cliphost/menus/PluginMenus.h"
#include "clipui/HistoryItemLabel.h"
#include "wnd/menu/MenuModel.h"

#include <algorithm>
#include <new>

namespace {

// Starts at 1 and each constructor takes it post-increment, so no two handlers made in one run
// share a serial.
uint64_t g_nextHandlerSerial = 1;
// Bumped only by the constructor and the destructor; created minus deleted is the number of
// handlers still alive.
int g_handlersCreated = 0;
int g_handlersDeleted = 0;

// For example, command index 3 gives command id 4096 + 3 = 4099.
uint32_t commandIdOf(int commandIndex)
{
    return static_cast<uint32_t>(kFirstPluginMenuCommand + commandIndex);
}

// The hosted entry record behind a handle a plug-in holds: only a handle
// registered with the open hosted-entry manager, on its thread, whose key
// passes and whose record still holds an entry.
std::shared_ptr<HostedEntryRecord> resolveEntryHandle(const void* handle, const char* key)
{
    // No host or a null handle gives an empty result before the manager is reached.
    QuiboHostI* host = QuiboHostI::current();
    if (host == nullptr || handle == nullptr)
        return nullptr;
    HostedEntryManager& manager = host->hostedEntries();
    if (!manager.usable())
        return nullptr;
    std::shared_ptr<HostedEntryRecord> record = manager.findEntryRecord(handle);
    // An empty result when the record no longer holds an entry, or when the key the plug-in passed
    // does not match the record's.
    if (HostedEntryRecord::entry(record) == nullptr || keyMismatch(record->key, key))
        return nullptr;
    return record;
}

}

// The default callbacks do nothing, so a target needs to override only itemChosen and menuClosed;
// the default mnemonic's -1 means a typed character selects none of its items.
void QuiboMenuTarget::measureItem(int, int*, int*) {}
void QuiboMenuTarget::drawItem(int, HDC, RECT*, unsigned) {}

int QuiboMenuTarget::mnemonic(int)
{
    return -1;
}

void QuiboMenuTarget::highlighted(int, RECT*) {}
void QuiboMenuTarget::highlightLeft() {}

uint32_t pluginMenuItemFlags(int flags)
{
    // Bits outside the mask are dropped first. For example, 0x10D (grayed, checked, owner-draw and
    // the unknown 0x4) masks to 0x109 and converts to grayed and checked; owner-draw is read by
    // pluginMenuFlagsOwnerDrawn instead.
    const int masked = flags & kPluginMenuFlagMask;
    uint32_t converted = 0;
    if ((masked & kPluginMenuGrayed) != 0)
        converted |= kMenuItemGrayed;
    if ((masked & kPluginMenuDisabled) != 0)
        converted |= kMenuItemDisabled;
    if ((masked & kPluginMenuChecked) != 0)
        converted |= kMenuItemChecked;
    if ((masked & kPluginMenuOwnAlpha) != 0)
        converted |= kMenuItemOwnAlpha;
    return converted;
}

bool pluginMenuFlagsOwnerDrawn(int flags)
{
    // Own alpha counts as owner-drawn as well, because the plug-in then paints the item itself.
    return (flags & (kPluginMenuOwnerDraw | kPluginMenuOwnAlpha)) != 0;
}

bool pluginMenuFlagsSeparator(int flags)
{
    return (flags & kPluginMenuSeparator) != 0;
}

QuiboMenuHandlerI::QuiboMenuHandlerI(QuiboMenuTarget* target, MenuModel* model, QuiboMenuHandlerI* parent,
                                     MenuItem* parentItem)
    : m_target(target), m_model(model), m_parent(parent), m_parentItem(parentItem),
      m_serial(g_nextHandlerSerial++), m_ownerThread(GetCurrentThreadId())
{
    ++g_handlersCreated;
}

QuiboMenuHandlerI::~QuiboMenuHandlerI()
{
    ++g_handlersDeleted;
}

int QuiboMenuHandlerI::createdCount()
{
    return g_handlersCreated;
}

int QuiboMenuHandlerI::deletedCount()
{
    return g_handlersDeleted;
}

bool QuiboMenuHandlerI::refused(int code) const
{
    return refuseOffOwnerThread(m_ownerThread, code);
}

int QuiboMenuHandlerI::dispatch(int code, void* result, void** params, int count)
{
    // Read as the host object's own codes read theirs: an element the plug-in
    // passed as null is an absent argument, never a pointer to follow.
    HostCall call(result, params);
    switch (code) {
    case INSERT_ITEM:
    case APPEND_ITEM:
    case SET_ITEM: {
        // Too few parameters or a call from the wrong thread answers 0 and changes nothing;
        // otherwise the answer is 1, even when a detached handler changed nothing.
        if (!dispatchHasParams(params, count, 3) || refused(code))
            return 0;
        const int flags = call.intArg(0);
        const int id = call.intArg(1);
        const char* text = call.textArg(2);
        if (code == INSERT_ITEM)
            insertItem(flags, id, text);
        else if (code == APPEND_ITEM)
            appendItem(flags, id, text);
        else
            setItem(flags, id, text);
        return 1;
    }
    case INSERT_SUBMENU:
    case APPEND_SUBMENU: {
        if (!dispatchHasParams(params, count, 1) || refused(code)) {
            // On refusal a null handler is written, so the plug-in never reads whatever result
            // held before.
            call.setPointer(nullptr);
            return 0;
        }
        const char* text = call.textArg(0);
        call.setPointer(code == INSERT_SUBMENU ? insertSubmenu(text) : appendSubmenu(text));
        return 1;
    }
    case REMOVE_ITEM:
        if (!dispatchHasParams(params, count, 1) || refused(code))
            return 0;
        removeItem(call.intArg(0));
        return 1;
    case RELEASE:
        if (!dispatchHasParams(params, count, 1) || refused(code))
            return 0;
        release(call.arg<QuiboMenuHandler*>(0));
        return 1;
    case ADD_ENTRY_ITEM:
        if (!dispatchHasParams(params, count, 3) || refused(code))
            return 0;
        addEntryItem(call.intArg(0), call.pointerArg(1), call.textArg(2));
        return 1;
    default:
        return 0;
    }
}

void QuiboMenuHandlerI::insertItem(int flags, int id, const char* text)
{
    if (m_model == nullptr)
        return;
    // Position 0 puts each new top item above the earlier ones: inserting A and then B leaves B
    // above A.
    ++m_topCount;
    addItem(0, flags, id, text);
}

void QuiboMenuHandlerI::appendItem(int flags, int id, const char* text)
{
    if (m_model == nullptr)
        return;
    ++m_appendCount;
    // The item goes after every item the model holds at that moment, including the program's own.
    addItem(m_model->count(), flags, id, text);
}

void QuiboMenuHandlerI::addItem(int position, int flags, int id, const char* text)
{
    // Taken even for a separator, so one counter numbers the items of every handler until the
    // plug-in menus close.
    const int commandIndex = takePluginMenuCommandIndex();
    m_items.push_back(Item{id, commandIndex});
    // A separator still uses up its command index: the plug-in's ids and
    // the program's indexes stay in step either way.
    if (pluginMenuFlagsSeparator(flags))
        m_model->insertSeparator(position);
    else
        m_model->insert(position, commandIdOf(commandIndex), text, pluginMenuItemFlags(flags),
                        pluginMenuFlagsOwnerDrawn(flags), 0);
}

QuiboMenuHandler* QuiboMenuHandlerI::insertSubmenu(const char* text)
{
    return addSubmenu(0, text);
}

QuiboMenuHandler* QuiboMenuHandlerI::appendSubmenu(const char* text)
{
    // When detached the position does not matter, because addSubmenu leaves the model alone.
    return addSubmenu(m_model != nullptr ? m_model->count() : 0, text);
}

QuiboMenuHandler* QuiboMenuHandlerI::addSubmenu(int position, const char* text)
{
    // A detached handler still answers with a handler, which stays inert.
    MenuItem* item = m_model != nullptr ? m_model->insertSubmenu(position, text) : nullptr;
    // A detached handler passes a null model and a null item, so the new handler is inert from the
    // start.
    return addSubmenuHandler(m_target, item != nullptr ? item->submenu : nullptr, this, item);
}

void QuiboMenuHandlerI::setItem(int flags, int id, const char* text)
{
    // When ids repeat, only the first item with the id is changed.
    const int commandIndex = commandIndexOf(id);
    if (m_model == nullptr || commandIndex < 0)
        return;
    MenuItem* item = m_model->findById(commandIdOf(commandIndex));
    if (item == nullptr)
        return;
    const uint32_t converted = pluginMenuItemFlags(flags);
    // An entry item ignores the plug-in's text, separator and owner-draw flags and always keeps
    // own alpha; its flags are written directly, so notifyChanged has to tell the model.
    if (entryRecordOf(commandIndex)) {
        // An entry item keeps the entry's label and stays drawn by the shell.
        item->flags = converted | kMenuItemOwnAlpha;
        m_model->notifyChanged();
        return;
    }
    // An ordinary item takes the separator flag through modifyById, whereas addItem inserts a
    // separator item in its place.
    const uint32_t separator = pluginMenuFlagsSeparator(flags) ? static_cast<uint32_t>(kMenuItemSeparator) : 0u;
    item->ownerDrawn = pluginMenuFlagsOwnerDrawn(flags);
    m_model->modifyById(item->id, text, converted | separator);
}

void QuiboMenuHandlerI::removeItem(int id)
{
    if (m_model == nullptr)
        return;
    // Only the first item with the id is removed; later items with the same id stay.
    const auto found = std::find_if(m_items.begin(), m_items.end(), [id](const Item& item) { return item.id == id; });
    if (found == m_items.end())
        return;
    const int commandIndex = found->commandIndex;
    m_model->removeById(commandIdOf(commandIndex));
    m_items.erase(found);
    // Its entry record is dropped as well, so entryRecordOf stops answering for the removed
    // command.
    m_entryItems.erase(std::remove_if(m_entryItems.begin(), m_entryItems.end(),
                                      [commandIndex](const EntryItem& item) { return item.commandIndex == commandIndex; }),
                       m_entryItems.end());
}

void QuiboMenuHandlerI::release(QuiboMenuHandler* submenu)
{
    // Nothing is read through the pointer until the handler list is found to hold it.
    auto* handler = static_cast<QuiboMenuHandlerI*>(submenu);
    if (!isListedMenuHandler(handler))
        return;
    QuiboMenuHandlerI* parent = handler->m_parent;
    // Only a submenu whose parent still has a model and whose parent item is known can be
    // released.
    if (parent == nullptr || parent->m_model == nullptr || handler->m_parentItem == nullptr)
        return;
    // The submenu's model, and the models below it, go with its item: their
    // handlers change nothing from here on.
    detachDescendantHandlers(handler);
    // Saved before detach, which clears m_parentItem.
    MenuItem* item = handler->m_parentItem;
    handler->detach();
    // When the parent's model no longer holds the item, the handler stays listed, detached.
    if (!parent->m_model->removeItem(item))
        return;
    // Out of the list before its target hears of it, so that whatever the
    // plug-in does meanwhile cannot reach it, tell it twice or delete it.
    unlistMenuHandler(handler);
    handler->m_target->menuClosed(handler);
    // The target's menuClosed is told that the handler is deleted right after the call.
    delete handler;
}

void QuiboMenuHandlerI::addEntryItem(int id, const void* entry, const char* key)
{
    if (m_model == nullptr)
        return;
    // A handle that does not resolve adds nothing and uses up neither a command index nor the
    // append count.
    std::shared_ptr<HostedEntryRecord> record = resolveEntryHandle(entry, key);
    if (!record)
        return;
    String label;
    // The label comes from the entry itself; the key only checks the handle.
    buildHistoryItemLabel(HostedEntryRecord::entry(record), label);
    ++m_appendCount;
    const int commandIndex = takePluginMenuCommandIndex();
    m_items.push_back(Item{id, commandIndex});
    m_entryItems.push_back(EntryItem{commandIndex, std::move(record)});
    m_model->appendOwnerDrawnItem(commandIdOf(commandIndex), label.getValueSafe(), kMenuItemOwnAlpha);
}

// holdsCommand, commandIndexOf and entryRecordOf are linear scans; *id is written only on a hit.
bool QuiboMenuHandlerI::holdsCommand(int commandIndex, int* id) const
{
    for (const Item& item : m_items) {
        if (item.commandIndex == commandIndex) {
            *id = item.id;
            return true;
        }
    }
    return false;
}

int QuiboMenuHandlerI::commandIndexOf(int id) const
{
    for (const Item& item : m_items) {
        if (item.id == id)
            return item.commandIndex;
    }
    return -1;
}

std::shared_ptr<HostedEntryRecord> QuiboMenuHandlerI::entryRecordOf(int commandIndex) const
{
    for (const EntryItem& item : m_entryItems) {
        if (item.commandIndex == commandIndex)
            return item.record;
    }
    return nullptr;
}

void QuiboMenuHandlerI::detach()
{
    // m_items and the counts survive, so holdsCommand and commandIndexOf still answer for a
    // detached handler, while entryRecordOf finds nothing.
    m_model = nullptr;
    m_parentItem = nullptr;
    m_parent = nullptr;
    m_entryItems.clear();
}
