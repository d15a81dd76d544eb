/*
 * Builds the plug-in's text actions from fixed preset tables and writes them into the INI file,
 * one section per action. applyActionPreset fills an ActionSet from the pattern and search tables
 * through ruleFromPattern and setNoMatchFromUrlPreset. readLegacyRule reads an old rule through
 * any IniKeyReader, and upgradeLegacySearchUrl swaps an old default search template for its
 * current preset. writeActionSet then writes the action's fields and each rule through
 * writePatternRule. Texts are percent-decoded on read and percent-encoded on write, so they stay
 * in the encoded form older files used.
 */
#include "clipui/migrations/TextActions.h"

#include "base/IniFile.h"
#include "base/ParsedUrl.h"

#include <cstring>

namespace {

// A preset rule found by key. Rules built from it through ruleFromPattern get encodescope off and
// regexstyle on, whatever the preset holds.
struct NamedPattern
{
    const char* key;
    const char* name;
    const char* match;
    const char* replace;
    int icase;
    int encode;
};

// The patterns the presets use.
const NamedPattern kNamedPatterns[] = {
    {"extracturl", "Open URL", R"(.*?([a-z][a-z0-9+.\-]*://[^\s]+).*)", R"(\1)", 1, 0},
    {"email", "Email", R"(.*?([A-Z0-9._%-]+@[A-Z0-9.-]+\.[A-Z]{2,24}(\?\S+)?).*)", R"(mailto:\1)", 1, 1},
};

// A search template with its encoding flags. takeUrlPreset turns encodescope into true for any
// nonzero value.
struct UrlPreset
{
    const char* key;
    const char* name;
    const char* url;
    int encode;
    int encodescope;
};

// The searches the presets and the upgrade of old templates use.
const UrlPreset kUrlPresets[] = {
    {"google", "Google Search", R"(https://www.google.com/search?q=\1)", 1, 1},
    {"bing", "Bing Search", R"(https://www.bing.com/search?q=\1)", 1, 1},
    {"googlemaps", "Google Maps", R"(https://www.google.com/maps/search/?api=1&query=\1)", 1, 1},
    {"googletranslate", "Google Translate", R"(https://translate.google.com/?sl=auto&text=\1)", 1, 1},
};

// Pairs an old default template (url) and its old name with the key of the UrlPreset that replaces
// it. preset must be a key of kUrlPresets, because upgradeLegacySearchUrl uses the lookup's result
// directly.
struct LegacySearchUrl
{
    const char* name;
    const char* url;
    const char* preset;
};

// What older versions wrote as their web search.
const LegacySearchUrl kLegacySearchUrls[] = {
    {"Google Search", R"(http://www.google.com/search?q=\1)", "google"},
    {"Live Search", R"(http://search.live.com/results.aspx?q=\1)", "bing"},
};

// A linear search by exact, case-sensitive key. It returns nullptr when no entry matches;
// findUrlPreset below does the same over kUrlPresets.
const NamedPattern* findNamedPattern(const char* key)
{
    for (const NamedPattern& pattern : kNamedPatterns) {
        if (std::strcmp(pattern.key, key) == 0)
            return &pattern;
    }
    return nullptr;
}

const UrlPreset* findUrlPreset(const char* key)
{
    for (const UrlPreset& preset : kUrlPresets) {
        if (std::strcmp(preset.key, key) == 0)
            return &preset;
    }
    return nullptr;
}

// A non-null name overrides the pattern's own name: ("email", "Send Email") gives a rule named
// Send Email with the email expression. The key must exist in kNamedPatterns, since the lookup is
// dereferenced.
PatternEntry ruleFromPattern(const char* key, const char* name)
{
    const NamedPattern* pattern = findNamedPattern(key);
    return makePatternEntry(name != nullptr ? name : pattern->name, pattern->match, pattern->replace, pattern->icase,
                            pattern->encode, 0, 1);
}

// Only name, replace, encode and encodescope change; match, icase, quote and regexstyle keep their
// values. upgradeLegacySearchUrl relies on this to keep the rest of an old rule.
void takeUrlPreset(PatternEntry& rule, const UrlPreset& preset)
{
    rule.name = preset.name;
    rule.replace = preset.url;
    rule.encode = preset.encode;
    rule.encodescope = preset.encodescope != 0;
}

// Makes the named search the action's no-match rule and marks it both set and auto. The key must
// be in kUrlPresets.
void setNoMatchFromUrlPreset(ActionSet& action, const char* key)
{
    takeUrlPreset(action.nomatch, *findUrlPreset(key));
    action.nomatch_set = 1;
    action.nomatch_auto = 1;
}

// Takes the text by value and decodes that copy, so the caller's String is untouched.
String percentDecoded(String text)
{
    // A plus sign in a stored expression is the expression's own.
    ParsedUrl::decode(text, false);
    return text;
}

// Encodes a copy, leaving the argument as it was.
String percentEncoded(const String& text)
{
    String copy = text;
    ParsedUrl::encode(copy);
    return copy;
}

// Joins the two with no separator: prefix "x_" and key "name" give "x_name"; an empty prefix
// leaves the key as it is.
String prefixedKey(const String& prefix, const char* key)
{
    return StringPrintf("%s%s", prefix.getValueSafe(), key);
}

// Writes keys named base_suffix, e.g. base "entry0" gives entry0_name, entry0_match and so on;
// texts are percent-encoded and bools written as 0 or 1. Because &= does not short-circuit, every
// write is tried even after one fails, and the result is true only if all of them succeeded.
// regexstyle is written only when withRegexStyle is set, which writeActionSet does for entries and
// not for the no-match rule.
bool writePatternRule(const IniKeyAccessor& keys, const char* base, const PatternEntry& rule, bool withRegexStyle)
{
    const auto key = [base](const char* suffix) { return StringPrintf("%s_%s", base, suffix); };
    bool written = keys.writeString(key("name").getValue(), percentEncoded(rule.name).getValueSafe());
    written &= keys.writeString(key("match").getValue(), percentEncoded(rule.match).getValueSafe());
    written &= keys.writeString(key("replace").getValue(), percentEncoded(rule.replace).getValueSafe());
    written &= keys.writeInt(key("icase").getValue(), rule.icase);
    written &= keys.writeInt(key("encode").getValue(), rule.encode);
    written &= keys.writeInt(key("encodescope").getValue(), rule.encodescope ? 1 : 0);
    written &= keys.writeInt(key("quote").getValue(), rule.quote ? 1 : 0);
    if (withRegexStyle)
        written &= keys.writeInt(key("regexstyle").getValue(), rule.regexstyle ? 1 : 0);
    return written;
}

} // namespace

// quote is left at its default of false.
PatternEntry makePatternEntry(const char* name, const char* match, const char* replace, int icase, int encode,
                              int encodescope, int regexstyle)
{
    PatternEntry entry;
    entry.name = name;
    entry.match = match;
    entry.replace = replace;
    entry.icase = icase;
    entry.encode = encode;
    entry.encodescope = encodescope == 1;
    entry.regexstyle = regexstyle == 1;
    return entry;
}

// Rules and the no-match rule are reset first, so a preset applied over an existing action keeps
// none of its old rules. id, confirm, matchlimit, matchall, nomatch_set and nomatch_auto are not
// reset, so they keep earlier values unless the chosen case sets them.
void applyActionPreset(ActionSet& action, int preset)
{
    action.rules.clear();
    action.nomatch = PatternEntry();
    // menu is set per preset: 2 for most, 1 for Tessaway, 0 for the custom case.
    switch (preset) {
    case kWebSearchPreset:
        action.name = "Web Search";
        action.menu = 2;
        setNoMatchFromUrlPreset(action, "google");
        break;
    case kOpenPreset:
        action.name = "Open";
        action.menu = 2;
        // Open tries the URL extraction rule first, then the email rule under the name Send Email.
        action.rules.push_back(ruleFromPattern("extracturl", nullptr));
        action.rules.push_back(ruleFromPattern("email", "Send Email"));
        break;
    case kTessawayPreset:
        action.name = "Tessaway";
        action.menu = 1;
        action.matchall = 1;
        setNoMatchFromUrlPreset(action, "google");
        break;
    case kEmailPreset:
        action.name = "Email";
        action.menu = 2;
        action.rules.push_back(ruleFromPattern("email", nullptr));
        break;
    case kTranslatePreset:
        action.name = "Translate";
        action.menu = 2;
        setNoMatchFromUrlPreset(action, "googletranslate");
        break;
    case kSearchAddressPreset:
        action.name = "Search Address";
        action.menu = 2;
        setNoMatchFromUrlPreset(action, "googlemaps");
        break;
    // kCustomPreset and any unknown number end here, with no rules and an empty no-match rule.
    default:
        action.name = "Custom";
        action.menu = 0;
        break;
    }
}

// Compares replace with each old template exactly. On the first match the rule takes the preset's
// name, template and encoding flags, then gets its own name back unless that name was the old
// default. For example, a rule with a custom name and the second old template gets the new
// template but keeps its custom name. When nothing matches, the rule is left untouched.
void upgradeLegacySearchUrl(PatternEntry& rule)
{
    for (const LegacySearchUrl& legacy : kLegacySearchUrls) {
        if (!rule.replace.equals(legacy.url))
            continue;
        const UrlPreset& preset = *findUrlPreset(legacy.preset);
        const bool oldName = rule.name.equals(legacy.name);
        // The name is copied before takeUrlPreset overwrites it.
        const String name = rule.name;
        takeUrlPreset(rule, preset);
        if (!oldName)
            rule.name = name;
        return;
    }
}

// Stores only the file, section and prefix. Each access builds a new IniFile, so nothing is held
// between calls.
IniKeyAccessor::IniKeyAccessor(const char* file, const char* section, const char* prefix)
    : m_file(file), m_section(section), m_prefix(prefix)
{
}

String IniKeyAccessor::fullKey(const char* key) const
{
    return prefixedKey(m_prefix, key);
}

// Every method prefixes the key through fullKey and returns what the matching IniFile call
// returns.
bool IniKeyAccessor::writeString(const char* key, const char* value) const
{
    return IniFile(m_file.getValueSafe()).setString(m_section.getValueSafe(), fullKey(key).getValue(), value);
}

String IniKeyAccessor::readString(const char* key, const char* def) const
{
    return IniFile(m_file.getValueSafe()).getString(m_section.getValueSafe(), fullKey(key).getValue(), def);
}

bool IniKeyAccessor::writeInt(const char* key, int value) const
{
    return IniFile(m_file.getValueSafe()).setInt(m_section.getValueSafe(), fullKey(key).getValue(), value);
}

int IniKeyAccessor::readInt(const char* key, int def) const
{
    return IniFile(m_file.getValueSafe()).getInt(m_section.getValueSafe(), fullKey(key).getValue(), def);
}

bool IniKeyAccessor::has(const char* key) const
{
    return IniFile(m_file.getValueSafe()).hasValue(m_section.getValueSafe(), fullKey(key).getValue());
}

// Reads the section once, at construction, into m_values. Later reads look up that copy and do not
// go back to the file.
IniSectionKeyReader::IniSectionKeyReader(const char* file, const char* section, const char* prefix)
    : m_values(IniFile(file), section), m_prefix(prefix)
{
}

String IniSectionKeyReader::fullKey(const char* key) const
{
    return prefixedKey(m_prefix, key);
}

String IniSectionKeyReader::readString(const char* key, const char* def) const
{
    return m_values.getString(fullKey(key).getValue(), def);
}

int IniSectionKeyReader::readInt(const char* key, int def) const
{
    return m_values.getInt(fullKey(key).getValue(), def);
}

// Missing keys get defaults: name "Unnamed", empty match and replace, icase 0, encode 1.
// encodescope and regexstyle become true only for exactly 1, while quote becomes true for any
// nonzero value.
PatternEntry readLegacyRule(const IniKeyReader& keys, const char* base)
{
    const auto key = [base](const char* suffix) { return StringPrintf("%s_%s", base, suffix); };
    PatternEntry rule;
    rule.name = percentDecoded(keys.readString(key("name").getValue(), "Unnamed"));
    rule.match = percentDecoded(keys.readString(key("match").getValue(), ""));
    rule.replace = percentDecoded(keys.readString(key("replace").getValue(), ""));
    rule.icase = keys.readInt(key("icase").getValue(), 0);
    rule.encode = keys.readInt(key("encode").getValue(), 1);
    rule.encodescope = keys.readInt(key("encodescope").getValue(), 0) == 1;
    rule.quote = keys.readInt(key("quote").getValue(), 0) != 0;
    rule.regexstyle = keys.readInt(key("regexstyle").getValue(), 0) == 1;
    return rule;
}

// The section joins the plug-in section and the id, e.g. "clips" with id 3 gives "clips.action3",
// and its keys have no prefix. numentries gives the count of the entryN groups written after it.
// All writes are tried, and the result is true only if every one succeeded.
bool writeActionSet(const char* file, const char* pluginSection, const ActionSet& action)
{
    const String section = StringPrintf("%s.action%d", pluginSection, action.id);
    const IniKeyAccessor keys(file, section.getValue(), "");
    bool written = keys.writeString("name", action.name.getValueSafe());
    written &= keys.writeInt("confirm", action.confirm);
    written &= keys.writeInt("matchall", action.matchall);
    written &= keys.writeInt("menu", action.menu);
    written &= keys.writeInt("matchlimit", action.matchlimit);
    written &= keys.writeInt("numentries", static_cast<int>(action.rules.size()));
    // Entries are numbered from 0 in vector order.
    for (size_t i = 0; i < action.rules.size(); ++i)
        written &= writePatternRule(keys, StringPrintf("entry%d", static_cast<int>(i)).getValue(), action.rules[i], true);
    written &= keys.writeInt("nomatch_set", action.nomatch_set);
    // The no-match rule uses base "nomatch" and gets no regexstyle key.
    written &= writePatternRule(keys, "nomatch", action.nomatch, false);
    written &= keys.writeInt("nomatch_auto", action.nomatch_auto);
    return written;
}
