/*
 * Stands between plug-ins and the configuration store. Writes need a non-reserved, non-empty
 * section and a non-empty key, and then go through the caller's edit-session token. Reads of
 * plug-in sections pass the same check and log a debug line when refused. Host settings are read
 * from the "quibo" section through a dictionary of four whitelisted keys, and "storagemode" can
 * answer the pending mode instead. Preview options read the in-memory settings.
 */
#include "cliphost/PluginSettings.h"

#include "base/DebugOutput.h"
#include "base/string/StringDictionary.h"
#include "cliphost/HostCall.h"
#include "cliphost/PendingStorageMode.h"
#include "clipui/MainSettings.h"
#include "configsection/ConfigStore.h"

#include <cstdint>
#include <cstring>

namespace {

const char kHostSettingsSection[] = "quibo";
// Only this exact text asks for the live storage mode.
const char kLiveStorageModeKey[] = "storagemode";

enum PreviewOption : int
{
    ShowPreviews = 0,
    ShowPreviewsTextFormat = 1,
};

// The program's own keys plug-ins may read, in any capitals.
class HostKeyWhitelist : public StringDictionary
{
public:
    HostKeyWhitelist()
    {
        addItem("menuwidth", 0);
        addItem("menuwidthgfx", 1);
        addItem("menuheightgfx", 2);
        addItem("storagemode", 3);
    }
};

// The whitelist is built once, on first use, as a function-local static. getId answers a negative
// id for any key not in it.
bool isWhitelistedHostKey(const char* key)
{
    static HostKeyWhitelist whitelist;
    return key != nullptr && whitelist.getId(key) >= 0;
}

bool isPluginSection(const char* section)
{
    return section != nullptr && *section != '\0' && !isReservedSection(section);
}

bool isKey(const char* key)
{
    return key != nullptr && *key != '\0';
}

// A read a plug-in may not make: sends the line and answers true.
bool refuseRead(const char* section, const char* key)
{
    if (!isPluginSection(section)) {
        DebugString("Quibo: plugin config read of reserved section \"%s\" refused\n",
                    section != nullptr ? section : "(null)");
        return true;
    }
    if (!isKey(key)) {
        DebugString("Quibo: plugin config read of section \"%s\" without a key refused\n", section);
        return true;
    }
    return false;
}

// Plug-ins carry the session token as an int, and it is converted back bit for bit; for example,
// -1 becomes 0xFFFFFFFF.
uint32_t sessionToken(int token)
{
    return static_cast<uint32_t>(token);
}

}

// The store's unsigned token is cast to int for plug-ins; pluginConfigCommit and the writes
// convert it back through sessionToken.
int pluginConfigBeginEdit()
{
    return static_cast<int>(beginConfigEdit(false));
}

int pluginConfigCommit(int token)
{
    return commitConfigEdit(sessionToken(token));
}

// A refused write answers 0 and never reaches the session.
int pluginConfigWriteInt(int token, const char* section, const char* key, int value)
{
    if (!isPluginSection(section) || !isKey(key))
        return 0;
    return writeConfigInt(sessionToken(token), section, key, value);
}

int pluginConfigWriteString(int token, const char* section, const char* key, const char* value)
{
    if (!isPluginSection(section) || !isKey(key) || value == nullptr)
        return 0;
    return writeConfigString(sessionToken(token), section, key, value);
}

int pluginConfigRemoveSection(int token, const char* section)
{
    if (!isPluginSection(section))
        return 0;
    return deleteConfigSection(sessionToken(token), section);
}

int pluginConfigReadInt(const char* section, const char* key, int def)
{
    if (refuseRead(section, key))
        return def;
    return readConfigInt(section, key, def);
}

// Even a refused read fills out with def, so the caller never reads a buffer that was left
// unwritten.
void pluginConfigReadString(const char* section, const char* key, char* out, int outLength, const char* def)
{
    if (refuseRead(section, key)) {
        copyTextToBuffer(out, outLength, def);
        return;
    }
    readConfigString(section, key, out, outLength, def);
}

// The whitelist check comes first, so key is known to be non-null when strcmp runs. The live path
// matches only the exact lowercase text. For example, "StorageMode" with live 1 is whitelisted but
// reads the stored value, not the pending mode.
int hostSettingForPlugin(const char* key, int def, int live)
{
    if (!isWhitelistedHostKey(key)) {
        DebugString("Quibo: settings_getHostInt(\"%s\"): key not whitelisted, returning default\n",
                    key != nullptr ? key : "(null)");
        return def;
    }
    if (live == 1 && std::strcmp(key, kLiveStorageModeKey) == 0)
        return pendingStorageMode();
    return readConfigInt(kHostSettingsSection, key, def);
}

// Unlike the int read, there is no live path here, so "storagemode" always comes from the store.
void hostSettingTextForPlugin(const char* key, char* out, int outLength, const char* def)
{
    if (out == nullptr || outLength < 1)
        return;
    if (!isWhitelistedHostKey(key)) {
        DebugString("Quibo: settings_getHostString(\"%s\"): key not whitelisted, returning default\n",
                    key != nullptr ? key : "(null)");
        copyTextToBuffer(out, outLength, def);
        return;
    }
    readConfigString(kHostSettingsSection, key, out, outLength, def);
}

// Any other option number answers 1; for example, which 2 or which -1.
int previewOptionForPlugin(int which)
{
    switch (which) {
    case ShowPreviews:
        return g_settings.showpreviews;
    case ShowPreviewsTextFormat:
        return g_settings.showpreviewstextformat;
    default:
        return 1;
    }
}
