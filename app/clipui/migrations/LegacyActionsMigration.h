#pragma once

// Older versions kept text actions (a web search, opening a URL found in
// the copied text, and the "Tessaway" list of pattern rules) in the main
// section and in the section of the former text-actions plug-in. Once a
// loaded plug-in names that plug-in as its former self, its section
// (targetSection, the plug-in's module name) receives them as numbered
// actions with their hotkeys, the old keys go, and the settings file is
// replaced in one move. Nothing happens when an argument is empty or the
// target section already has "actions_schema". Any failure leaves the file
// byte for byte as it was, so the next settings load tries again.
void MigrateLegacyActions(const char* settingsFile, const char* mainSection, const char* targetSection);
