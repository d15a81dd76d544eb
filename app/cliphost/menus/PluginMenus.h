#pragma once

#include "cliphost/menus/QuiboMenuHandler.h"

#include <windows.h>

#include <memory>

class MenuModel;
struct HostedEntryRecord;

// The plug-in menus of the program: every live handler (top-level and
// submenu) in one list, the targets to delete when the menus close, the
// command counter and the plug-in item last reported highlighted. The menu
// hosts route commands, highlights, measuring, drawing and typed characters
// of plug-in items (command ids from kFirstPluginMenuCommand) through here.
// UI thread only; plain lists without locks. A plug-in may release submenus
// while it is being called: every walk checks that a handler is still
// listed before it calls it.
//
// Where its pieces live:
//   the handler and its codes        QuiboMenuHandlerI.cpp
//   the lists and the routing        PluginMenus.cpp
//   the popup modifiers ('qb04')     PopupModifierTarget.h
//   the shell's hooks into them      ShellPluginMenus.h

// Appends the target to the list deleted when the plug-in menus close.
void registerMenuTarget(QuiboMenuTarget* target);
// A new top-level handler for the target on the model, appended to the
// handler list; null when memory runs out.
QuiboMenuHandlerI* addTopLevelMenuHandler(QuiboMenuTarget* target, MenuModel* model);
// A new submenu handler, appended to the handler list (QuiboMenuHandlerI).
QuiboMenuHandlerI* addSubmenuHandler(QuiboMenuTarget* target, MenuModel* model, QuiboMenuHandlerI* parent,
                                     MenuItem* item);

// True while the handler is in the list and its serial is the same.
bool isListedMenuHandler(const QuiboMenuHandlerI* handler, uint64_t serial);
bool isListedMenuHandler(const QuiboMenuHandlerI* handler);
// Takes the handler out of the list; false when it was not in it.
bool unlistMenuHandler(QuiboMenuHandlerI* handler);
// Detaches every listed handler below the handler (its submenus', their
// submenus' and so on), whose models go with its submenu item.
void detachDescendantHandlers(const QuiboMenuHandlerI* handler);

// The next command index, counted up.
int takePluginMenuCommandIndex();

// An id from kFirstPluginMenuCommand on: the first handler holding its
// command index tells its target the plug-in's item id. 1 handled, 0 not.
int dispatchPluginMenuCommand(int commandId);
// The item of the command became highlighted at the screen rectangle; an
// id below kFirstPluginMenuCommand, a null rectangle or an id of no
// plug-in ends the current plug-in highlight.
void highlightPluginMenuItem(int commandId, const RECT* screenRect);
// Tells the target last reported highlighted that the highlight left.
void endPluginMenuHighlight();
// The record of an entry item (code 80) of the command; empty for other
// ids.
std::shared_ptr<HostedEntryRecord> findPluginMenuEntryRef(int commandId);
// The owning target measures or draws the plug-in's item of the command;
// false when no handler holds it.
bool measurePluginMenuItem(int commandId, int* width, int* height);
bool drawPluginMenuItem(int commandId, HDC hdc, const RECT& rect, unsigned state);
// Every attached handler's target, in list order, is asked for the item of
// the character; the first id that is one of that handler's items gives its
// command id. -1 when none.
int pluginMenuCommandForChar(int c);

// Before the models of a menu go: the highlight ends and every handler is
// detached, so that late plug-in calls change nothing.
void resetPluginMenuHandlers();
// The end of the plug-in menus: the highlight ends, the command counter
// starts again, every handler and target leaves the lists and is detached,
// then each handler's target is told its menu closed (list order) and the
// handlers and targets are deleted. A plug-in calling its handlers during
// this changes nothing.
void closePluginMenus();

// Live handlers and registered targets, for tests.
int pluginMenuHandlerCount();
int pluginMenuTargetCount();
