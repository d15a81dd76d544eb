/*
 * Helpers over IniFile for whole-section work: a test for whether a key exists, key and section
 * listing, copying keys filtered by prefix, and copying or deleting a section together with its
 * dotted subsections such as "name.suffix". Each call opens its own IniFile on the path it is
 * given.
 */
#include "configsection/ConfigIniKeys.h"

#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "base/string/StringFunctions.h"

#include <cstring>

namespace {

// Size of the single value buffer copyIniKeys reuses for every key.
constexpr int kValueBufferBytes = 65536;

bool hasPrefixNoCase(const char* text, const char* prefix)
{
    // An empty prefix matches every key.
    return *prefix == '\0' || strCompareNoCasePrefix(text, prefix) == 0;
}

// The suffix of a dotted section of section ("section.suffix"), or null.
const char* dottedSuffix(const char* name, const char* section)
{
    const size_t length = std::strlen(section);
    // The name must be longer than "section." and have a dot just after the section's length. For
    // example, "a.b" with section "a" gives "b", but "a." and "ab.c" give null; the head is
    // compared with iniNamesEqual.
    if (std::strlen(name) <= length + 1 || name[length] != '.')
        return nullptr;
    String head;
    head.setN(name, length);
    return iniNamesEqual(head.getValue(), section) ? name + length + 1 : nullptr;
}

}

bool iniKeyExists(const char* file, const char* section, const char* key)
{
    IniFile ini(file);
    char buffer[4];
    const char first[] = {'\x01', '\0'};
    const char second[] = {'\x02', '\0'};
    // Reads the key twice with two different defaults. A missing key returns each default in turn,
    // but a present key returns its value both times, which cannot equal both defaults. The small
    // buffer is enough because only the start of the value is compared.
    const bool firstIsDefault = std::strcmp(ini.getStringBuf(section, key, buffer, sizeof(buffer), first), first) == 0;
    const bool secondIsDefault = std::strcmp(ini.getStringBuf(section, key, buffer, sizeof(buffer), second), second) == 0;
    return !(firstIsDefault && secondIsDefault);
}

bool iniSectionHasKeys(const char* file, const char* section)
{
    AutoDeletePtrList<String> keys;
    return listIniSectionKeys(file, section, keys) > 0;
}

int listIniSectionKeys(const char* file, const char* section, PtrList<String>& outList)
{
    return IniFile(file).listKeys(section, outList);
}

int listIniSections(const char* file, PtrList<String>& outList)
{
    return IniFile(file).listSections(outList);
}

void copyIniKeys(const char* sourceFile, const char* sourceSection, const char* targetFile, const char* targetSection,
                 const char* prefix, bool stripPrefix, bool skipExisting)
{
    const char* keyPrefix = safeCStr(prefix);
    IniFile source(sourceFile);
    IniFile target(targetFile);
    AutoDeletePtrList<String> keys;
    source.listKeys(sourceSection, keys);
    MemBlock value(kValueBufferBytes);
    char* buffer = static_cast<char*>(value.getMemory());
    // If the buffer could not be allocated, nothing is copied.
    if (buffer == nullptr)
        return;
    for (String* key : keys) {
        if (!hasPrefixNoCase(key->getValueSafe(), keyPrefix))
            continue;
        // With stripPrefix, the key loses the prefix: prefix "x_" turns "x_size" into "size".
        const char* targetKey = key->getValueSafe() + (stripPrefix ? std::strlen(keyPrefix) : 0);
        // A key that is the prefix alone has no name left to write.
        if (*targetKey == '\0')
            continue;
        // The existence check reopens the target file by path for each key.
        if (skipExisting && iniKeyExists(targetFile, targetSection, targetKey))
            continue;
        source.getStringBuf(sourceSection, key->getValue(), buffer, kValueBufferBytes, "");
        target.setString(targetSection, targetKey, buffer);
    }
}

void copyIniSectionTree(const char* sourceFile, const char* section, const char* targetFile, const char* targetSection)
{
    // Keys already in the target are kept; the section's own keys are copied first.
    copyIniKeys(sourceFile, section, targetFile, targetSection, "", false, true);
    AutoDeletePtrList<String> sections;
    IniFile(sourceFile).listSections(sections);
    for (String* name : sections) {
        const char* suffix = dottedSuffix(name->getValueSafe(), section);
        if (suffix == nullptr)
            continue;
        // Each "section.suffix" is copied into "targetSection.suffix", again without overwriting
        // existing keys.
        String dottedTarget = StringFromPieces(targetSection, ".", suffix);
        copyIniKeys(sourceFile, name->getValue(), targetFile, dottedTarget.getValue(), "", false, true);
    }
}

void deleteIniKeysWithPrefix(const char* file, const char* section, const char* prefix)
{
    IniFile ini(file);
    AutoDeletePtrList<String> keys;
    ini.listKeys(section, keys);
    for (String* key : keys) {
        // The prefix is compared without regard to case; an empty prefix deletes every key in the
        // section.
        if (hasPrefixNoCase(key->getValueSafe(), safeCStr(prefix)))
            ini.deleteKey(section, key->getValue());
    }
}

void deleteIniSectionTree(const char* file, const char* section)
{
    IniFile ini(file);
    AutoDeletePtrList<String> sections;
    ini.listSections(sections);
    for (String* name : sections) {
        if (dottedSuffix(name->getValueSafe(), section) != nullptr)
            ini.deleteSection(name->getValue());
    }
    // The dotted subsections are deleted first, then the section itself.
    ini.deleteSection(section);
}
