/*
 * Keeps the store's single edit session and decides which file and which key each read and write
 * uses. beginConfigEdit copies the canonical file to a ".tmp" working copy and hands out a token.
 * Each write checks that token, records the module part of the section it writes, and goes to the
 * working copy. commitConfigEdit ends the session and then puts the copy in place of the canonical
 * file. Reads take the working copy, then the read override, then the canonical file;
 * resolveReadLocation sends a missing key of a listed former plug-in to its old place.
 * setCanonicalConfigPath must come before every other call.
 */
#include "configsection/ConfigStore.h"

#include "base/Assert.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/PtrList.h"
#include "base/ReplaceFileAtomically.h"
#include "base/string/StringFunctions.h"
#include "configsection/ConfigIniKeys.h"
#include "configsection/ConfigStoreState.h"
#include "configsection/LegacyPluginSettings.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

// Empty until setCanonicalConfigPath; checkedCanonicalPath asserts that it is set.
String g_cfgCanonical;

namespace {

// The main section when routing names none, and the mark in a legacy row's oldSection for "the
// main section in use".
const char kDefaultMainSection[] = "quibo";

// Token 0 means no session. tokenCounter survives endSession, so each session gets a fresh token
// and an earlier session's token never matches a later one.
struct EditSession
{
    String workingCopy;
    bool open = false;
    bool batch = false;
    uint32_t token = 0;
    uint32_t tokenCounter = 0;
    // Module names (the part before the first dot), each held once ignoring case; endSession
    // deletes them.
    AutoDeletePtrList<String> touched;
};

EditSession g_session;
String g_mainSectionFile;
String g_mainSectionName(kDefaultMainSection);
String g_readOverride;

// Resets everything but tokenCounter; the working-copy file itself is left on disk.
void endSession()
{
    g_session.open = false;
    g_session.batch = false;
    g_session.token = 0;
    g_session.workingCopy = nullptr;
    // Takes the first name until the list yields none, deleting each one after it is removed from
    // the list.
    while (String* name = g_session.touched.enumItem(0)) {
        g_session.touched.removeAt(0);
        delete name;
    }
}

// A reserved or null section is not recorded. "Tovik.window" records "Tovik"; a section starting
// with '.' gives an empty module and is skipped.
void noteTouched(const char* section)
{
    if (section == nullptr || isReservedSection(section))
        return;
    String module(section);
    const int dot = module.findChar('.');
    if (dot >= 0)
        module.setN(section, static_cast<size_t>(dot));
    if (module.isEmpty())
        return;
    for (String* name : g_session.touched) {
        if (strEqualNoCase(name->getValue(), module.getValue()))
            return;
    }
    g_session.touched.addItem(new String(module));
}

const char* fileToRead()
{
    if (g_session.open)
        return g_session.workingCopy.getValue();
    if (!g_readOverride.isEmpty())
        return g_readOverride.getValue();
    return checkedCanonicalPath();
}

// The section and key a read takes: the requested ones, or the former
// location of a built-in plug-in's setting while the requested key is absent.
void resolveReadLocation(const char* file, const char* section, const char* key, String& readSection, String& readKey)
{
    readSection = section;
    readKey = key;
    if (section == nullptr || key == nullptr || isReservedSection(section))
        return;
    String module(section);
    const char* dot = std::strchr(section, '.');
    if (dot != nullptr)
        module.setN(section, static_cast<size_t>(dot - section));
    const LegacyPluginRow* row = findLegacyPluginRow(module.getValue());
    // No redirect for a module without a row, or once the key exists where it was asked for, so a
    // value written to the new place wins.
    if (row == nullptr || iniKeyExists(file, section, key))
        return;
    // For section "Tovik.window" and key "x": module "Tovik", old section "quibo" becomes
    // mainSectionName(), and the read takes "<main>.window" / "tovik_x". For "Vandry" it takes
    // "VandryServer" with the key unchanged.
    const char* oldSection = std::strcmp(row->oldSection, kDefaultMainSection) == 0 ? mainSectionName() : row->oldSection;
    readSection = dot != nullptr ? StringFromPieces(oldSection, dot) : String(oldSection);
    readKey = StringFromPieces(row->keyPrefix, key);
}

}

const char* checkedCanonicalPath()
{
    KO_ASSERT(g_cfgCanonical.len() > 0);
    return g_cfgCanonical.getValueSafe();
}

// Token 0 never matches, even while a session is open.
bool isOpenSessionToken(uint32_t token)
{
    return g_session.open && token != 0 && token == g_session.token;
}

const char* mainSectionFile()
{
    return g_mainSectionFile.isEmpty() ? checkedCanonicalPath() : g_mainSectionFile.getValue();
}

bool mainSectionInOtherFile()
{
    // True only when a routed file is set and names a file other than the canonical one.
    return !g_mainSectionFile.isEmpty() && !iniNamesEqual(g_mainSectionFile.getValue(), checkedCanonicalPath());
}

const char* mainSectionName()
{
    return g_mainSectionName.getValueSafe(kDefaultMainSection);
}

bool wasModuleTouched(const char* module)
{
    for (String* name : g_session.touched) {
        if (strEqualNoCase(name->getValue(), module))
            return true;
    }
    return false;
}

void setCanonicalConfigPath(const char* path)
{
    g_cfgCanonical = path;
}

uint32_t nextConfigToken(uint32_t previous)
{
    const uint32_t next = previous + 1;
    // 4294967295 + 1 wraps to 0, which is replaced by 1.
    return next != 0 ? next : 1;
}

uint32_t beginConfigEdit(bool batch)
{
    if (g_session.open)
        return 0;
    const char* canonical = checkedCanonicalPath();
    // An empty canonical path also refuses the session.
    if (*canonical == '\0')
        return 0;

    // Clears the touched modules left from the last session.
    endSession();
    String workingCopy = StringPrintf("%s.tmp", canonical);
    // A copy left behind by an interrupted run goes first.
    fileDelete(workingCopy.getValue());

    if (!fileCopyMakingFolders(canonical, workingCopy.getValue())) {
        // GetLastError is read right after fileGetAttributes, before any other call can change it.
        const DWORD attributes = fileGetAttributes(canonical);
        const DWORD error = GetLastError();
        const bool missing = attributes == INVALID_FILE_ATTRIBUTES && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
        // Without a canonical file the first write creates the working copy.
        if (!missing) {
            fileDelete(workingCopy.getValue());
            return 0;
        }
    }

    g_session.open = true;
    g_session.workingCopy = workingCopy;
    // Batching is on only when it was asked for and beginBatch succeeds.
    g_session.batch = batch && IniFile(workingCopy.getValue()).beginBatch();
    g_session.tokenCounter = nextConfigToken(g_session.tokenCounter);
    g_session.token = g_session.tokenCounter;
    return g_session.token;
}

int writeConfigString(uint32_t token, const char* section, const char* key, const char* text)
{
    if (!isOpenSessionToken(token))
        return 0;
    // The module is recorded before the write, so a failed write still counts as touched.
    noteTouched(section);
    return IniFile(g_session.workingCopy.getValue()).setString(section, key, text) ? 1 : 0;
}

int writeConfigInt(uint32_t token, const char* section, const char* key, int value)
{
    // 32 bytes hold any int printed with "%d".
    char text[32];
    std::snprintf(text, sizeof(text), "%d", value);
    return writeConfigString(token, section, key, text);
}

int deleteConfigSection(uint32_t token, const char* section)
{
    if (!isOpenSessionToken(token))
        return 0;
    noteTouched(section);
    return IniFile(g_session.workingCopy.getValue()).deleteSection(section) ? 1 : 0;
}

const char* configWorkingCopyPath()
{
    return g_session.open ? g_session.workingCopy.getValue() : nullptr;
}

int commitConfigEdit(uint32_t token)
{
    if (!isOpenSessionToken(token))
        return 0;
    // Copied out because endSession empties the session; the session ends whatever the outcome, so
    // the token is spent even on failure.
    const String workingCopy = g_session.workingCopy;
    const bool batch = g_session.batch;
    endSession();

    // A failed batch end deletes the copy and returns 2 before anything replaces the canonical
    // file.
    if (batch && !IniFile(workingCopy.getValue()).endBatch()) {
        fileDelete(workingCopy.getValue());
        return 2;
    }
    return replaceFileAtomically(workingCopy.getValue(), checkedCanonicalPath()) ? 1 : 2;
}

int readConfigInt(const char* section, const char* key, int def)
{
    const char* file = fileToRead();
    String readSection, readKey;
    // The existence check runs on the same file the read uses.
    resolveReadLocation(file, section, key, readSection, readKey);
    return IniFile(file).getInt(readSection.getValue(), readKey.getValue(), def);
}

void readConfigString(const char* section, const char* key, char* buffer, int bufferSize, const char* def)
{
    if (buffer == nullptr || bufferSize < 1)
        return;
    const char* file = fileToRead();
    String readSection, readKey;
    resolveReadLocation(file, section, key, readSection, readKey);
    IniFile(file).getStringBuf(readSection.getValue(), readKey.getValue(), buffer, bufferSize, safeCStr(def));
}

bool isReservedSection(const char* name)
{
    // The literal names, not mainSectionName(), so a routed main section name is not reserved.
    return name != nullptr && (strEqualNoCase(name, "quibo") || strEqualNoCase(name, "hotkeys"));
}

void setMainSectionRouting(const char* file, const char* section)
{
    g_mainSectionFile = file;
    // A null or empty section name falls back to "quibo".
    g_mainSectionName = section != nullptr && *section != '\0' ? section : kDefaultMainSection;
}

void resetMainSectionRouting()
{
    setMainSectionRouting(nullptr, kDefaultMainSection);
}

// The previous override is returned so the caller can restore it.
String setConfigReadOverride(const char* path)
{
    String previous = g_readOverride;
    g_readOverride = path;
    return previous;
}
