#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"

// The pending install and removal lists in the staging folder (the program's
// data folder, passed in with its trailing separator): plug-in file names,
// one a line, carried out at the next start or by the install helper. Both
// programs read them by the same rules: lines split at line feeds (a last
// one may lack it), one carriage return dropped from a line's end, empty
// lines dropped, and a line equal to an earlier one but for ASCII case
// dropped. Every name queued passes the plug-in file-name rule
// (update/PluginFileName.h). An unreadable list is never overwritten.
// UI thread only (the helper rewrites the lists while the program waits).

inline constexpr char kPendingInstallListName[] = "pending_plugin_install.txt";
inline constexpr char kPendingRemovalListName[] = "pending_plugin_removal.txt";

String pendingInstallListPath(const char* stagingFolder);
String pendingRemovalListPath(const char* stagingFolder);

// The whole list as text; a missing file is an empty list. False when the
// file exists but cannot be opened, measured or read whole.
bool readQueuedList(const char* path, String& text);
// The lines of text by the reading rules, appended to lines.
void splitUniqueLines(const char* text, AutoDeletePtrList<String>& lines);
// All lines of text, then name unless it is empty or there already (ASCII
// case ignored), each followed by "\n".
String addQueuedLine(const char* text, const char* name);
// Whether a line of text equals name, ASCII case ignored; false for an empty
// name.
bool containsQueuedLine(const char* text, const char* name);
// Writes text (in text mode: each "\n" is stored as CR LF) to path".new" and
// moves it over path with replace and write-through; true only when every
// byte reached the file and the move succeeded. path".new" never stays.
bool writeListAtomically(const char* path, const char* text);

// Puts the plug-in file name on the install list; false when the name fails
// the rule, the list cannot be read (a warning is logged) or not written.
bool queuePluginInstall(const char* stagingFolder, const char* name);
// Puts the file name of path (its last element) on the removal list; true
// only when the name is on the list afterwards. False when it fails the
// rule, or the list cannot be read (a warning is logged) or written.
bool queuePluginRemoval(const char* stagingFolder, const char* path);
// The file name of path is on the removal list; when the list cannot be
// read, whether plug-in changes are pending.
bool isPluginRemovalQueued(const char* stagingFolder, const char* path);
// A list with a line, a list that exists but cannot be read, or a staging
// transaction (also a listing that fails).
bool hasPendingPluginChanges(const char* stagingFolder);

// The program-wide state of plug-in changes, read by the start-up notice and
// the plug-in update check: queued and not applied yet, and the last attempt
// that failed (the helper's exit code, 4 when it could not be started, 2
// when an interrupted transaction could not be recovered) with its text.
enum PluginChangeFailure : int
{
    PluginChangeOk = 0,
    PluginChangeRecoveryFailed = 2,
    PluginChangeHelperNotStarted = 4,
};
bool arePluginChangesPending();
void setPluginChangesPending(bool pending);
bool hasPluginChangeFailed();
int pluginChangeFailureCode();
const char* pluginChangeFailureText();
void setPluginChangeFailure(int code, const char* text);

// The questions cancelling asks, answered by the program (its message
// boxes) or by a test's script.
class PluginChangeQuestions
{
public:
    virtual ~PluginChangeQuestions() = default;
    // Yes or no: true for yes.
    virtual bool confirm(const char* text, const char* caption) = 0;
    // A second request while the question is open: bring it to the front.
    virtual void raiseOpenQuestion() = 0;
};
// Returns the questions installed before; null means nobody can be asked,
// and nothing is cancelled.
PluginChangeQuestions* setPluginChangeQuestions(PluginChangeQuestions* questions);

// After the user's yes: every staged file of each plug-in on the install
// list or with a staging transaction (and a payload an older version staged
// in pluginFolder) is deleted, then both lists. True when nothing is pending
// any more; the failure is then cleared.
bool cancelPendingPluginChanges(const char* stagingFolder, const char* pluginFolder);
