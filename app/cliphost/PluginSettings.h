#pragma once

// What plug-ins may do with the settings file (host codes 620 to 680, 1050,
// 1100, 1110 and 1430). A plug-in keeps its settings in sections of its own
// and writes them through the configuration store's one edit session, so
// they land in the file atomically with everything else written in it. The
// program's sections "quibo" and "hotkeys" are closed to plug-ins in any
// capitals; of the program's own keys only a fixed whitelist can be read. A
// null or empty section or key is refused like a reserved section (a null
// key would delete the whole section and a null section list every section),
// and so is a null value for a write. Refusals answer 0 (writes) or the
// caller's default (reads) and are never shown to the user. UI thread only.

// 670: the session token, 0 while a session is open or the copy failed.
int pluginConfigBeginEdit();
// 680: 1 committed, 2 failed, 0 for a token other than the open session's.
int pluginConfigCommit(int token);
// 640, 650, 660: 1 written, else 0.
int pluginConfigWriteInt(int token, const char* section, const char* key, int value);
int pluginConfigWriteString(int token, const char* section, const char* key, const char* value);
int pluginConfigRemoveSection(int token, const char* section);
// 620, 630. A refused read sends a debug line; 630 then copies the default
// (null as "") into out.
int pluginConfigReadInt(const char* section, const char* key, int def);
void pluginConfigReadString(const char* section, const char* key, char* out, int outLength, const char* def);

// 1430 (and 1100 with live 0): a whitelisted key of the main section, else
// the default with a debug line. live 1 with exactly "storagemode" answers
// the pending storage mode.
int hostSettingForPlugin(const char* key, int def, int live);
// 1110: nothing without a buffer; otherwise as 1430 as a text.
void hostSettingTextForPlugin(const char* key, char* out, int outLength, const char* def);
// 1050: 0 the setting "showpreviews", 1 "showpreviewstextformat", both as
// the program holds them; any other value 1.
int previewOptionForPlugin(int which);
