#pragma once

#include "api/service/Dispatchable.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class MenuItem;
class MenuModel;
class QuiboMenuHandler;
struct HostedEntryRecord;

// The program's side of one plug-in taking part in a menu: what a chosen,
// measured, drawn or highlighted item of the plug-in, a typed character and
// the end of the menu are told to. Targets are registered with
// registerMenuTarget and deleted when the plug-in menus close. UI thread.
// The slot order is fixed: the plug-in side of each kind of target maps
// them to its own codes.
class QuiboMenuTarget
{
public:
    virtual ~QuiboMenuTarget() = default;
    // The plug-in's own id of the item chosen.
    virtual void itemChosen(int id) = 0;
    // The handler's menu closed; the handler is deleted right after.
    virtual void menuClosed(QuiboMenuHandler* handler) = 0;
    virtual void measureItem(int id, int* width, int* height);
    // rect is the target's own copy; state bits as MenuWndHost::drawItem.
    virtual void drawItem(int id, HDC hdc, RECT* rect, unsigned state);
    // The plug-in id of the item a typed character selects, -1 for none.
    virtual int mnemonic(int c);
    // screenRect is the target's own copy of the item's screen rectangle.
    virtual void highlighted(int id, RECT* screenRect);
    // The highlight left the item last reported highlighted.
    virtual void highlightLeft();
};

// The object through which a plug-in adds, changes and removes its items in
// one menu (or submenu); it never sees the menu model itself. Plug-ins call
// it by these codes; 32-bit ints, 64-bit pointers; other codes answer 0.
class QuiboMenuHandler : public Dispatchable
{
public:
    enum : int
    {
        INSERT_ITEM = 10,      // (int flags, int id, char* text) -> nothing; at the top
        INSERT_SUBMENU = 20,   // (char* text) -> QuiboMenuHandler*; at the top
        APPEND_ITEM = 30,      // (int flags, int id, char* text) -> nothing
        APPEND_SUBMENU = 40,   // (char* text) -> QuiboMenuHandler*
        SET_ITEM = 50,         // (int flags, int id, char* text) -> nothing
        REMOVE_ITEM = 60,      // (int id) -> nothing
        RELEASE = 70,          // (QuiboMenuHandler* submenu) -> nothing
        ADD_ENTRY_ITEM = 80,   // (int id, QuiboClipboardEntry* entry, char* key) -> nothing
    };

protected:
    ~QuiboMenuHandler() override = default;
};

// Command ids of plug-in items: kFirstPluginMenuCommand + the item's command
// index, which counts up from 0 across every plug-in menu until the plug-in
// menus close.
inline constexpr int kFirstPluginMenuCommand = 4096;

// The Win32 menu flags a handler accepts; other bits are ignored.
enum PluginMenuFlag : int
{
    kPluginMenuGrayed = 0x1,
    kPluginMenuDisabled = 0x2,
    kPluginMenuChecked = 0x8,
    kPluginMenuOwnerDraw = 0x100,
    kPluginMenuSeparator = 0x800,
    // The plug-in paints the item's alpha itself (and draws it).
    kPluginMenuOwnAlpha = 0x80000,
    kPluginMenuFlagMask = 0x8090B,
};

// The item flags (MenuModel) of a plug-in's flags after the mask: grayed,
// disabled, checked and own alpha. Separator and owner-draw are read apart.
uint32_t pluginMenuItemFlags(int flags);
bool pluginMenuFlagsOwnerDrawn(int flags);
bool pluginMenuFlagsSeparator(int flags);

// One handler: a plug-in's target on one menu model. It lives in the global
// handler list (PluginMenus.h) from its creation until its submenu is
// released or the plug-in menus close. Detached (model null) once the menu's
// models go, its codes then change nothing. It answers only on the thread
// that made it.
class QuiboMenuHandlerI final : public QuiboMenuHandler
{
public:
    // parent and parentItem for a submenu's handler, else null.
    QuiboMenuHandlerI(QuiboMenuTarget* target, MenuModel* model, QuiboMenuHandlerI* parent, MenuItem* parentItem);
    ~QuiboMenuHandlerI() override;
    QuiboMenuHandlerI(const QuiboMenuHandlerI&) = delete;
    QuiboMenuHandlerI& operator=(const QuiboMenuHandlerI&) = delete;

    int dispatch(int code, void* result, void** params, int count) override;

    void insertItem(int flags, int id, const char* text);
    QuiboMenuHandler* insertSubmenu(const char* text);
    void appendItem(int flags, int id, const char* text);
    QuiboMenuHandler* appendSubmenu(const char* text);
    void setItem(int flags, int id, const char* text);
    void removeItem(int id);
    void release(QuiboMenuHandler* submenu);
    void addEntryItem(int id, const void* entry, const char* key);

    QuiboMenuTarget* target() const { return m_target; }
    MenuModel* model() const { return m_model; }
    QuiboMenuHandlerI* parent() const { return m_parent; }
    bool attached() const { return m_model != nullptr; }
    // Items inserted at the top (code 10) and appended (codes 30 and 80).
    int topCount() const { return m_topCount; }
    int appendCount() const { return m_appendCount; }
    // Unique for the run, so that a walk can tell a handler that was
    // deleted from a new one at the same address.
    uint64_t serial() const { return m_serial; }

    // Whether the command index is one of this handler's items, with the
    // plug-in's id of it.
    bool holdsCommand(int commandIndex, int* id) const;
    // The command index of the first item with the plug-in id, -1 when none.
    int commandIndexOf(int id) const;
    // The hosted entry record of an entry item's command index, else empty.
    std::shared_ptr<HostedEntryRecord> entryRecordOf(int commandIndex) const;

    // Model, parent item and parent are forgotten and the entry items let go:
    // the models the menu built are about to go (or went with a released
    // submenu's item).
    void detach();

    // Handlers made and deleted in this run, for the tests' balance.
    static int createdCount();
    static int deletedCount();

private:
    struct Item
    {
        int id;
        int commandIndex;
    };
    struct EntryItem
    {
        int commandIndex;
        std::shared_ptr<HostedEntryRecord> record;
    };

    // Steps of codes 10 and 30 at the position.
    void addItem(int position, int flags, int id, const char* text);
    QuiboMenuHandler* addSubmenu(int position, const char* text);
    bool refused(int code) const;

    QuiboMenuTarget* m_target;
    MenuModel* m_model;
    QuiboMenuHandlerI* m_parent;
    MenuItem* m_parentItem;
    std::vector<Item> m_items;
    std::vector<EntryItem> m_entryItems;
    int m_topCount = 0;
    int m_appendCount = 0;
    uint64_t m_serial;
    DWORD m_ownerThread;
};
