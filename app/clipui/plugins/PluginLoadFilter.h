#pragma once

#include "base/string/String.h"

#include <windows.h>

#include <vector>

// The filter the component loader asks about every plug-in library right
// after loading it, before binding its exports: reserved and retired module
// names are refused, and so are plug-ins built for another SDK or needing a
// newer program. A plug-in may declare the module names it had before; the
// functions below let a renamed plug-in take over its former name's
// settings, data folder and published entries. UI thread only, at start-up.

// The SDK versions this program accepts, and its version as plug-ins see it.
inline constexpr int kLowestPluginSdk = 0;
inline constexpr int kHighestPluginSdk = 0;
inline constexpr char kHostVersionText[] = "2.0.0.1";

// The longest module name a plug-in may declare as a former name.
inline constexpr int kModuleNameLimit = 152;

enum PluginCompatibility : int
{
    PluginCompatible = 0,
    PluginNeedsUpdate = 1,     // built for an SDK below the accepted range
    PluginNeedsNewerHost = 2,  // an SDK above the range, or a newer minimum program
};

// A loaded plug-in (its index in the loaded module names) declaring a name
// it had before.
struct FormerNameClaim
{
    int module = -1;
    String name;
};

// The last element of a path split at '\' and '/'.
String fileNamePart(const char* path);
// The file name of path, at most 255 bytes, without the text from its last
// '.' on (a '.' that is its first character stays).
String pluginModuleName(const char* path);
// "quibo" and "hotkeys", the two sections a plug-in may not own.
bool isReservedModuleName(const char* module);
// "refrell", the update plug-in of older versions.
bool isRetiredUpdatePluginName(const char* module);

int checkPluginCompatibility(int lowestSdk, int highestSdk, int sdkVersion, const char* hostVersion,
                             const char* minimumHost);
// Told about each plug-in that is refused for its versions.
using PluginRejection = void (*)(const char* path, int sdkVersion, const char* minimumHost, int verdict, void* data);
// Reads the plug-in's version exports; false (after telling rejected, when
// given) for an incompatible one. A null module passes.
bool checkModuleCompatibility(const char* path, HMODULE module, int lowestSdk, int highestSdk, const char* hostVersion,
                              PluginRejection rejected, void* data);

// The valid names of a ';'-separated former-names text, appended to names;
// returns the number of invalid items.
int parseFormerNames(const char* text, std::vector<String>& names);
bool isValidModuleName(const char* name);
// Clears one flag per module and flags each module that another loaded one
// claims as its former name; two modules claiming each other are flagged
// neither, and their claims go to conflicts (when given). Returns the
// number flagged.
int findReplacedModules(const std::vector<String>& modules, const std::vector<FormerNameClaim>& claims,
                        std::vector<bool>& replaced, std::vector<FormerNameClaim>* conflicts);
// The position of module in modules (case ignored), or -1.
int indexOfModule(const std::vector<String>& modules, const char* module);
bool hasFormerNameClaim(const std::vector<FormerNameClaim>& claims, int module, const char* name);

// The "hotkeys" section holds a key "<owner>.<action>" (owner case ignored).
bool hasHotkeysForOwner(const char* settingsFile, const char* owner);
// A section of the module's name holds a key, or one of its hotkeys does.
bool pluginHasSettings(const char* settingsFile, const char* module);

// Moves the data folder of oldName under the plug-ins' data root to
// newName, and renames the module in its published entry records. 1 when
// done or nothing is to move, 0 when the move failed.
int moveFormerDataFolder(const char* dataRoot, const char* oldName, const char* newName);
// Puts newName into every "module=" line of a PUBLISHED record, every other
// byte kept, by an atomic rewrite; false when the file is no record or the
// write failed.
bool rewritePublishedFile(const char* path, const char* newName);

enum SettingsRenameResult : int
{
    SettingsRenameNothing = 0,
    SettingsRenameDone = 1,
    SettingsRenameFailed = 2,
};
// Moves the sections and hotkeys of oldName to newName on a copy of the
// settings file, which replaces the file only when every step succeeded.
int renamePluginSettings(const char* settingsFile, const char* oldName, const char* newName);

enum RenameTargetCheck : int
{
    RenameTargetNone = 0,
    RenameTargetAllowed = 1,
    RenameTargetTaken = 2,  // another installed plug-in has the new file name
};
int checkRenameTarget(const char* installedName, const char* newName, const std::vector<String>& installedNames);

// The component loader's accept predicate.
bool acceptPluginModule(const char* path, HMODULE module);

// What the filter collected while the plug-ins loaded, kept until exit.
const std::vector<String>& loadedModuleNames();
const std::vector<FormerNameClaim>& formerNameClaims();
// Forgets both, for a test that loads plug-ins again.
void forgetLoadedModules();
