#pragma once

#include "base/IniSectionValues.h"
#include "base/string/String.h"

#include <vector>

// The text actions of the text-actions plug-in as its sections store them,
// built here only to write the actions of older versions into that form
// once. The expressions are carried as text: nothing here matches them.

// One pattern rule: a regular expression and the template that replaces
// what it matched ("\1" stands for the first captured group).
struct PatternEntry
{
    String name;
    String match;
    String replace;
    int icase = 0;
    int encode = 0;
    bool encodescope = false;
    bool quote = false;
    bool regexstyle = false;
};

// encodescope and regexstyle are set by the value 1 only, as older files
// stored them.
PatternEntry makePatternEntry(const char* name, const char* match, const char* replace, int icase, int encode,
                              int encodescope, int regexstyle);

// One action of the plug-in.
struct ActionSet
{
    int id = 0;
    String name;
    int confirm = 1;
    int matchall = 0;
    int menu = 0;
    int matchlimit = 4096;
    std::vector<PatternEntry> rules;
    PatternEntry nomatch;
    int nomatch_set = 0;
    int nomatch_auto = 0;
};

// The presets of a new action; any other number gives kCustomPreset.
enum ActionPreset
{
    kWebSearchPreset = 0,
    kOpenPreset = 1,
    kCustomPreset = 2,
    kTessawayPreset = 3,
    kEmailPreset = 4,
    kTranslatePreset = 5,
    kSearchAddressPreset = 6,
};

// Clears the action's rules and no-match rule, then gives it the preset's
// name, menu and rules.
void applyActionPreset(ActionSet& action, int preset);

// A no-match rule whose replace is the web search template that older
// versions wrote by default becomes the current template of that search,
// with its preset's name when it still had the old one.
void upgradeLegacySearchUrl(PatternEntry& rule);

// Reads keys prefix + key of one section of one INI file.
class IniKeyReader
{
public:
    virtual ~IniKeyReader() = default;
    virtual String readString(const char* key, const char* def) const = 0;
    virtual int readInt(const char* key, int def) const = 0;
};

// Reads and writes keys prefix + key of one section of one INI file, each
// with a call of its own.
class IniKeyAccessor : public IniKeyReader
{
public:
    IniKeyAccessor(const char* file, const char* section, const char* prefix);

    bool writeString(const char* key, const char* value) const;
    String readString(const char* key, const char* def) const override;
    bool writeInt(const char* key, int value) const;
    int readInt(const char* key, int def) const override;
    bool has(const char* key) const;

private:
    String fullKey(const char* key) const;

    String m_file;
    String m_section;
    String m_prefix;
};

// Reads keys prefix + key of one section from one read of the section, as
// IniKeyAccessor reads each (IniSectionValues): for a list of many rules,
// which a damaged file may declare without holding them.
class IniSectionKeyReader : public IniKeyReader
{
public:
    IniSectionKeyReader(const char* file, const char* section, const char* prefix);

    String readString(const char* key, const char* def) const override;
    int readInt(const char* key, int def) const override;

private:
    String fullKey(const char* key) const;

    IniSectionValues m_values;
    String m_prefix;
};

// A rule stored with the keys base + "_name", "_match", ... as older
// versions wrote them: texts percent-encoded, each read in at most 8191
// bytes.
PatternEntry readLegacyRule(const IniKeyReader& keys, const char* base);

// Writes the action into its own section "%s.action%d" (the plug-in's
// section and the id) of file; false when a write failed.
bool writeActionSet(const char* file, const char* pluginSection, const ActionSet& action);
