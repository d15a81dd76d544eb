#pragma once

#include <cstdint>

// Settings of the program's former built-in plug-ins, which older versions
// kept in the main section under a key prefix or in a section of their own.
// Reads fall back to those places, and a settings save moves them into each
// plug-in's own section (named after its module).

struct LegacyPluginRow
{
    const char* module;
    const char* oldSection;  // "quibo" stands for the main section in use
    const char* keyPrefix;   // "" when the plug-in had a section of its own
};

// The row of a module (ignoring case), or null.
const LegacyPluginRow* findLegacyPluginRow(const char* module);

// Whether a save has settings to move: the main section lives in another
// file, or the canonical file still holds prefixed keys in its main section
// or keys in a former section of its own.
bool legacyPluginKeysPresent();
// From the other file that holds the main section into the working copy;
// present keys are left alone. 0 for a token other than the open session's.
int copyLegacyPluginSettings(uint32_t token);
// For each plug-in whose section this session wrote: its former keys move
// into its own section (present keys are left alone) and leave their old
// place. 0 for a token other than the open session's.
int moveLegacyPluginKeys(uint32_t token);
