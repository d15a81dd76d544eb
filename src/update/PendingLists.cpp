/*
 * Keeps two list files in the staging folder, one for plug-in installs and one for removals, each
 * holding one name per line. Names are de-duplicated by an ASCII case-insensitive compare. A list
 * is read whole, edited in memory, written to a ".new" file, and moved over the old one.
 * Process-wide globals hold the pending flag, the last failure code and text, and the question
 * interface, with a guard against a second open question. Cancelling asks for confirmation,
 * discards the payloads of the queued and transaction names, deletes both lists, and then
 * recomputes the pending flag from disk.
 */
#include "update/PendingLists.h"

#include "base/ConsoleLog.h"
#include "base/FileOperations.h"
#include "base/PathText.h"
#include "base/ReplaceFileAtomically.h"
#include "update/AsciiText.h"
#include "update/PluginFileName.h"
#include "update/StagingFiles.h"
#include "update/StagingTransactions.h"
#include "update/TextLines.h"

#include <cstring>
#include <utility>

namespace {

bool g_pending = false;
int g_failureCode = PluginChangeOk;
String g_failureText;
PluginChangeQuestions* g_questions = nullptr;
// Set while confirm runs, so a second cancel brings the open question forward instead of asking
// again.
bool g_questionOpen = false;

// The list at path has a line, or exists and cannot be read (or its
// existence cannot be told): either way changes are pending.
bool listHasChanges(const char* path)
{
    String text;
    // A missing list reads as empty, which means no changes.
    if (readQueuedList(path, text)) {
        AutoDeletePtrList<String> lines;
        splitUniqueLines(text.getValue(), lines);
        // Only non-empty lines count, so a file holding only blank lines has no changes.
        return lines.getNumItems() > 0;
    }
    return true;
}

// The list that name is to join, when the name passes the rule; an
// unreadable list is reported and must not be overwritten.
bool readListToQueue(const char* path, const char* marker, const char* name, String& text)
{
    // Names that fail the rule never reach a list.
    if (!isStageablePluginName(name))
        return false;
    if (readQueuedList(path, text))
        return true;
    consoleLog(StringPrintf("Could not read %s marker; %s not queued", marker, name).getValue(), CONSOLE_WARNING,
               kPluginLogCategory);
    return false;
}

// The install list's names and those of the staging transactions, for
// cancelling: whatever can be found, even when a part cannot be read.
void collectStagedNames(const char* stagingFolder, AutoDeletePtrList<String>& names)
{
    String text;
    // An unreadable install list is skipped, and the transaction names are still gathered.
    if (readQueuedList(pendingInstallListPath(stagingFolder).getValue(), text))
        splitUniqueLines(text.getValue(), names);
    AutoDeletePtrList<String> transactions;
    listStagingTransactions(stagingFolder, transactions);
    // The names are copied because each list deletes its own strings.
    for (String* name : transactions)
        names.addItem(new String(*name));
}

}

String pendingInstallListPath(const char* stagingFolder)
{
    return StringFromPieces(stagingFolder, kPendingInstallListName);
}

String pendingRemovalListPath(const char* stagingFolder)
{
    return StringFromPieces(stagingFolder, kPendingRemovalListName);
}

bool readQueuedList(const char* path, String& text)
{
    // Cleared first, so every false return leaves text null.
    text = nullptr;
    // If the attributes cannot be read, a not-found error returns true with empty text; any other
    // error returns false.
    if (fileGetAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return isNotFoundError(GetLastError());
    FILE* stream = fileOpen(path, "rb");
    if (stream == nullptr)
        return false;
    const long long length = fileLength(stream);
    // The limit keeps length within MemBlock's int size.
    bool read = length >= 0 && length < 0x7FFFFFFF;
    // An empty file reads as true with text left null.
    if (read && length > 0) {
        MemBlock bytes(static_cast<int>(length));
        read = bytes.getMemory() != nullptr &&
               fileRead(bytes.getMemory(), 1, static_cast<size_t>(length), stream) == static_cast<size_t>(length);
        if (read)
            text.setN(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(length));
    }
    fileClose(stream);
    if (!read)
        text = nullptr;
    return read;
}

void splitUniqueLines(const char* text, AutoDeletePtrList<String>& lines)
{
    forEachTextLine(text, [&lines](const char* line, size_t length) {
        if (length == 0)
            return;
        String candidate;
        candidate.setN(line, length);
        // The first spelling is kept: after "A.koc", a later "a.koc" is dropped. Each line is
        // checked against every line kept so far.
        for (const String* kept : lines) {
            if (asciiEqualNoCase(kept->getValue(), candidate.getValue()))
                return;
        }
        lines.addItem(new String(std::move(candidate)));
    });
}

String addQueuedLine(const char* text, const char* name)
{
    AutoDeletePtrList<String> lines;
    splitUniqueLines(text, lines);
    String result;
    for (const String* line : lines)
        result.cat(StringFromPieces(line->getValue(), "\n").getValue());
    // The name is compared without case against the old text: with "Foo.koc" present, "foo.koc" is
    // not added again.
    if (name != nullptr && name[0] != '\0' && !containsQueuedLine(text, name))
        result.cat(StringFromPieces(name, "\n").getValue());
    return result;
}

bool containsQueuedLine(const char* text, const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    AutoDeletePtrList<String> lines;
    splitUniqueLines(text, lines);
    for (const String* line : lines) {
        if (asciiEqualNoCase(line->getValue(), name))
            return true;
    }
    return false;
}

bool writeListAtomically(const char* path, const char* text)
{
    const String next = StringFromPieces(path, ".new");
    // A failed write removes the ".new" file and leaves the list itself untouched.
    if (fileWriteText(next.getValue(), text) != 1) {
        fileDelete(next.getValue());
        return false;
    }
    // The old list stays in place until the replace succeeds.
    return replaceFileDurably(next.getValue(), path) == 1;
}

bool queuePluginInstall(const char* stagingFolder, const char* name)
{
    const String path = pendingInstallListPath(stagingFolder);
    String text;
    if (!readListToQueue(path.getValue(), "plugin-install", name, text))
        return false;
    return writeListAtomically(path.getValue(), addQueuedLine(text.getValue(), name).getValue());
}

bool queuePluginRemoval(const char* stagingFolder, const char* path)
{
    // Only the file name part of path is queued and looked up.
    const char* name = getFilenamePart(path);
    const String listPath = pendingRemovalListPath(stagingFolder);
    String text;
    if (!readListToQueue(listPath.getValue(), "plugin-removal", name, text))
        return false;
    // A failed write leaves the list as it was, where the name may be
    // already.
    return writeListAtomically(listPath.getValue(), addQueuedLine(text.getValue(), name).getValue()) ||
           containsQueuedLine(text.getValue(), name);
}

bool isPluginRemovalQueued(const char* stagingFolder, const char* path)
{
    String text;
    if (!readQueuedList(pendingRemovalListPath(stagingFolder).getValue(), text))
        return g_pending;
    return containsQueuedLine(text.getValue(), getFilenamePart(path));
}

bool hasPendingPluginChanges(const char* stagingFolder)
{
    if (listHasChanges(pendingRemovalListPath(stagingFolder).getValue()) ||
        listHasChanges(pendingInstallListPath(stagingFolder).getValue()))
        return true;
    AutoDeletePtrList<String> transactions;
    // A listing that fails counts as pending.
    return !listStagingTransactions(stagingFolder, transactions) || transactions.getNumItems() > 0;
}

bool arePluginChangesPending()
{
    return g_pending;
}

void setPluginChangesPending(bool pending)
{
    g_pending = pending;
}

bool hasPluginChangeFailed()
{
    return g_failureCode != PluginChangeOk;
}

int pluginChangeFailureCode()
{
    return g_failureCode;
}

const char* pluginChangeFailureText()
{
    return g_failureText.getValueSafe();
}

void setPluginChangeFailure(int code, const char* text)
{
    g_failureCode = code;
    g_failureText = text;
}

PluginChangeQuestions* setPluginChangeQuestions(PluginChangeQuestions* questions)
{
    // The previous interface is returned so the caller can restore it.
    PluginChangeQuestions* previous = g_questions;
    g_questions = questions;
    return previous;
}

bool cancelPendingPluginChanges(const char* stagingFolder, const char* pluginFolder)
{
    // Without a question interface nothing is cancelled.
    if (g_questions == nullptr)
        return false;
    if (g_questionOpen) {
        g_questions->raiseOpenQuestion();
        return false;
    }
    g_questionOpen = true;
    const bool confirmed = g_questions->confirm(
        "Cancel all pending plugin installs and uninstalls?\r\n\r\nNone of these changes will be applied.",
        "Quibo - Cancel plugin changes");
    // Cleared whatever the answer was.
    g_questionOpen = false;
    if (!confirmed)
        return false;

    AutoDeletePtrList<String> names;
    collectStagedNames(stagingFolder, names);
    for (const String* name : names) {
        // List lines can hold any text, so staged paths are built only from names that pass the
        // rule.
        if (!isStageablePluginName(name->getValue()))
            continue;
        discardStagedPlugin(stagedPath(stagingFolder, name->getValue(), kStagedPayloadSuffix).getValue());
        deleteOlderStagedPayload(pluginFolder, name->getValue());
    }
    // The lists go only after the payloads they name.
    deleteIfPresent(pendingInstallListPath(stagingFolder).getValue());
    deleteIfPresent(pendingRemovalListPath(stagingFolder).getValue());

    // Recomputed from disk because some deletions may fail; the failure is cleared only when
    // nothing is left pending.
    g_pending = hasPendingPluginChanges(stagingFolder);
    if (!g_pending)
        setPluginChangeFailure(PluginChangeOk, nullptr);
    return !g_pending;
}
