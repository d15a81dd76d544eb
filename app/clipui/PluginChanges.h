#pragma once

#include "base/string/String.h"
#include "update/PluginFileName.h"

// The program's side of the queued plug-in changes, whose lists, staging
// transactions and change state live in update/PendingLists.h and
// update/StagingTransactions.h: there the staging folder is a parameter,
// here it is the program's data folder and the plug-in folder its own.

// The plug-in folder (kPluginFolder) lies below the base folder, the
// current directory.

// The staging folder of the pending lists: the program's data folder.
String pluginStagingFolder();
// Rolls every interrupted staging transaction forward or back.
bool recoverPluginTransactions();
// A pending list has a line or cannot be read, or a transaction is open.
bool hasPendingPluginChanges();
// Queues the plug-in file of path for removal at the next start; true only
// when its name is on the removal list afterwards.
bool queuePluginRemoval(const char* path);
// The file name of path is on the removal list (or the list is unreadable
// while changes are pending).
bool isPluginRemovalQueued(const char* path);
// Asks the user (a message box owned by the main window) and cancels every
// queued plug-in change; true when nothing is pending any more.
bool cancelPendingPluginChanges();
// Installs the message boxes through which cancelling asks; at start-up.
void installPluginChangeQuestions();
