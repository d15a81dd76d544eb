/*
 * Holds the table of former built-in plug-ins and its three uses: the row lookup behind the read
 * fallback, the check whether a save has anything to move, and the moves inside an open session.
 * Rows whose oldSection is "quibo" kept prefixed keys in the main section; the others had a
 * section of their own, which for "Orbelt" already carries the module's name.
 * copyLegacyPluginSettings and moveLegacyPluginKeys act only with the open session's token and
 * write into configWorkingCopyPath().
 */
#include "configsection/LegacyPluginSettings.h"

#include "base/PtrList.h"
#include "base/string/String.h"
#include "base/string/StringFunctions.h"
#include "configsection/ConfigIniKeys.h"
#include "configsection/ConfigStore.h"
#include "configsection/ConfigStoreState.h"

#include <cstring>

namespace {

const char kMainSection[] = "quibo";

// Looked up by module ignoring case; the first match wins.
const LegacyPluginRow kLegacyPlugins[] = {
    {"Tovik", "quibo", "tovik_"},
    {"quellets", "quibo", "quellets_"},
    {"Tintrel", "quibo", "tintrel_"},
    {"Garrows", "quibo", "garrows_"},
    {"Plenvise", "quibo", "plenvise_"},
    {"Vandry", "VandryServer", ""},
    {"Orbelt", "Orbelt", ""},
};

bool keptInMainSection(const LegacyPluginRow& row)
{
    return std::strcmp(row.oldSection, kMainSection) == 0;
}

bool sectionHasKeyWithPrefix(const char* file, const char* section, const char* prefix)
{
    AutoDeletePtrList<String> keys;
    listIniSectionKeys(file, section, keys);
    for (String* key : keys) {
        if (strCompareNoCasePrefix(key->getValueSafe(), prefix) == 0)
            return true;
    }
    return false;
}

}

const LegacyPluginRow* findLegacyPluginRow(const char* module)
{
    if (module == nullptr)
        return nullptr;
    for (const LegacyPluginRow& row : kLegacyPlugins) {
        if (strEqualNoCase(row.module, module))
            return &row;
    }
    return nullptr;
}

bool legacyPluginKeysPresent()
{
    // A main section in another file always counts, since its content is not checked here.
    if (mainSectionInOtherFile())
        return true;
    const char* canonical = checkedCanonicalPath();
    for (const LegacyPluginRow& row : kLegacyPlugins) {
        if (keptInMainSection(row)) {
            if (sectionHasKeyWithPrefix(canonical, mainSectionName(), row.keyPrefix))
                return true;
        } else if (!strEqualNoCase(row.oldSection, row.module) && iniSectionHasKeys(canonical, row.oldSection)) {
            return true;
        }
    }
    return false;
}

int copyLegacyPluginSettings(uint32_t token)
{
    if (!isOpenSessionToken(token))
        return 0;
    // With the main section in the canonical file there is nothing to bring in, which still counts
    // as success.
    if (!mainSectionInOtherFile())
        return 1;
    const char* source = mainSectionFile();
    const char* workingCopy = configWorkingCopyPath();
    for (const LegacyPluginRow& row : kLegacyPlugins) {
        if (keptInMainSection(row))
            copyIniKeys(source, mainSectionName(), workingCopy, kMainSection, row.keyPrefix, false, true);
        else
            copyIniSectionTree(source, row.oldSection, workingCopy, row.oldSection);
        if (!strEqualNoCase(row.module, row.oldSection))
            copyIniSectionTree(source, row.module, workingCopy, row.module);
    }
    return 1;
}

int moveLegacyPluginKeys(uint32_t token)
{
    if (!isOpenSessionToken(token))
        return 0;
    const char* workingCopy = configWorkingCopyPath();
    for (const LegacyPluginRow& row : kLegacyPlugins) {
        // Modules the session did not write keep their keys where they were.
        if (!wasModuleTouched(row.module))
            continue;
        if (keptInMainSection(row)) {
            // "quibo"/"tovik_x" becomes "Tovik"/"x" unless "Tovik" already has "x". The delete
            // then removes every "tovik_" key, including those that were skipped.
            copyIniKeys(workingCopy, kMainSection, workingCopy, row.module, row.keyPrefix, true, true);
            deleteIniKeysWithPrefix(workingCopy, kMainSection, row.keyPrefix);
        } else {
            // "VandryServer" and its dotted sections go to "Vandry" and its dotted sections, and
            // the old tree is deleted. For "Orbelt" the source and the target are the same and
            // nothing is deleted.
            copyIniSectionTree(workingCopy, row.oldSection, workingCopy, row.module);
            if (!strEqualNoCase(row.oldSection, row.module))
                deleteIniSectionTree(workingCopy, row.oldSection);
        }
    }
    return 1;
}
