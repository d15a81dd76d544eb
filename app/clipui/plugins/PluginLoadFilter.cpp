/*
 * Decides whether each plug-in library the loader opens is kept, and records the kept module names
 * with the former names they declare. acceptPluginModule refuses reserved names, retired names and
 * version mismatches, and reports the mismatches to addRejectedPlugin. It then appends the module
 * to g_loadedModules, and appends its former-name claims to g_claims using that module's position
 * as the index. When valid former names exist, adoptFormerNameSettings moves their settings over.
 * The other functions parse former names, find modules that another module replaces, and move
 * settings sections, hotkeys, data folders and PUBLISHED records from an old name to a new one.
 */
#include "clipui/plugins/PluginLoadFilter.h"

#include "base/ConsoleLog.h"
#include "base/Directories.h"
#include "base/DirectoryScan.h"
#include "base/FileOperations.h"
#include "base/IniFile.h"
#include "base/MemBlock.h"
#include "base/ParsedUrl.h"
#include "base/ReplaceFileAtomically.h"
#include "base/VersionCompare.h"
#include "clipui/plugins/StartupPluginChecks.h"
#include "datafolder/SettingsFilePaths.h"
#include "update/AsciiText.h"
#include "update/DownloadUrlPolicy.h"
#include "update/StagingFiles.h"
#include "update/VerifiedInstall.h"

#include <cstring>
#include <string>

namespace {

// File names are cut to this many bytes before the extension is removed.
constexpr size_t kModuleNameBytes = 255;
// A former name is checked as the file name "<name>.koc" against this length.
constexpr size_t kFormerNameFileLimit = 160;
// PUBLISHED records larger than this are not rewritten.
constexpr int kPublishedFileLimit = 4194304;
constexpr char kHotkeysSection[] = "hotkeys";
constexpr char kModuleLine[] = "module=";

// Kept in load order. A claim's module field is an index into this list, so entries are removed
// only by forgetLoadedModules, which also clears the claims.
std::vector<String> g_loadedModules;
std::vector<FormerNameClaim> g_claims;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The owner part of a hotkey key: the text before its last '.', which may
// not be its first character.
bool hotkeyOwnerIs(const char* key, const char* owner)
{
    // "clip.paste" has owner "clip" and "a.b.c" has owner "a.b"; ".paste" and "paste" have no
    // owner.
    const char* dot = std::strrchr(key, '.');
    if (dot == nullptr || dot == key)
        return false;
    const size_t length = std::strlen(owner);
    // The length is compared first, so "clipx.paste" does not match owner "clip" even though the
    // prefix agrees.
    return static_cast<size_t>(dot - key) == length && _strnicmp(key, owner, length) == 0;
}

// The section name belongs to module: equal, or the module and '.' and more.
bool sectionBelongsTo(const char* section, const char* module)
{
    const size_t length = std::strlen(module);
    // Module "foo" owns sections "foo" and "foo.sub" but not "foobar".
    return _strnicmp(section, module, length) == 0 && (section[length] == '\0' || section[length] == '.');
}

template <typename Fn>
Fn exportOf(HMODULE module, const char* name)
{
    // The cast goes through void* to turn the FARPROC into the requested function pointer type.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void logRejection(const char* path, int sdkVersion, const char* minimumHost, int verdict, void*)
{
    addRejectedPlugin(path, sdkVersion, minimumHost, verdict);
}

}

String fileNamePart(const char* path)
{
    const char* text = safeCStr(path);
    const char* name = text;
    // Keeps the text after the last separator of either kind, so "C:\p/x.koc" gives "x.koc"; a
    // path that ends in a separator gives an empty name.
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return String(name);
}

String pluginModuleName(const char* path)
{
    const String name = fileNamePart(path);
    String module;
    // The name is cut to 255 bytes before the extension is dropped, so an over-long name loses its
    // tail first.
    module.setN(name.getValueSafe(), kModuleNameBytes);
    const int dot = module.findLastChar('.');
    // The check dot > 0 keeps a leading dot, so ".koc" stays ".koc" while "a.b.koc" becomes "a.b".
    if (dot > 0)
        module.truncChars(dot);
    return module;
}

bool isReservedModuleName(const char* module)
{
    return asciiEqualNoCase(module, "quibo") || asciiEqualNoCase(module, kHotkeysSection);
}

bool isRetiredUpdatePluginName(const char* module)
{
    return asciiEqualNoCase(module, "refrell");
}

int checkPluginCompatibility(int lowestSdk, int highestSdk, int sdkVersion, const char* hostVersion,
                             const char* minimumHost)
{
    // The SDK range is checked before the minimum program version. With the range 0..0, an SDK of
    // 1 gives PluginNeedsNewerHost without any version comparison.
    if (sdkVersion < lowestSdk)
        return PluginNeedsUpdate;
    if (sdkVersion > highestSdk)
        return PluginNeedsNewerHost;
    // A null or empty minimum imposes no requirement.
    if (minimumHost != nullptr && *minimumHost != '\0' && compareVersions(hostVersion, minimumHost) < 0)
        return PluginNeedsNewerHost;
    return PluginCompatible;
}

bool checkModuleCompatibility(const char* path, HMODULE module, int lowestSdk, int highestSdk, const char* hostVersion,
                              PluginRejection rejected, void* data)
{
    if (module == nullptr)
        return true;
    using SdkVersionFn = int (*)();
    using MinimumHostFn = const char* (*)();
    const auto sdkExport = exportOf<SdkVersionFn>(module, "quibo_sdk_version");
    const auto minimumExport = exportOf<MinimumHostFn>(module, "quibo_min_host_version");
    // A plug-in without the SDK export counts as SDK 0; without the minimum export it has no
    // minimum.
    const int sdkVersion = sdkExport != nullptr ? sdkExport() : 0;
    const char* minimum = minimumExport != nullptr ? minimumExport() : nullptr;
    const int verdict = checkPluginCompatibility(lowestSdk, highestSdk, sdkVersion, hostVersion, safeCStr(minimum));
    if (verdict == PluginCompatible)
        return true;
    if (rejected != nullptr)
        rejected(path, sdkVersion, safeCStr(minimum), verdict, data);
    return false;
}

int parseFormerNames(const char* text, std::vector<String>& names)
{
    int invalid = 0;
    const char* item = safeCStr(text);
    while (true) {
        // Items lie between ';' separators and are trimmed of spaces and tabs. For " a ; ;b;" the
        // names are a and b (when valid), the blank middle item counts as invalid, and the empty
        // text after the final ';' is not counted. An empty text yields no names and 0.
        const char* end = std::strchr(item, ';');
        const bool last = end == nullptr;
        if (last)
            end = item + std::strlen(item);
        const char* begin = item;
        const char* stop = end;
        while (begin < stop && isBlank(*begin))
            ++begin;
        while (stop > begin && isBlank(stop[-1]))
            --stop;
        if (begin < stop) {
            String name;
            name.setN(begin, static_cast<size_t>(stop - begin));
            if (isValidModuleName(name.getValue()))
                names.push_back(name);
            else
                ++invalid;
        } else if (end > item || !last) {
            // Only blanks, or an empty item before a separator; an empty
            // item after a trailing separator is no item.
            ++invalid;
        }
        if (last)
            break;
        item = end + 1;
    }
    return invalid;
}

bool isValidModuleName(const char* name)
{
    // Refuses empty names and names longer than kModuleNameLimit bytes. It then validates
    // "<name>.koc" as a plug-in file name and refuses the reserved names.
    if (name == nullptr || *name == '\0' || std::strlen(name) > static_cast<size_t>(kModuleNameLimit))
        return false;
    const String fileName = StringFromPieces(name, ".koc");
    return isValidPluginFileName(fileName.getValue(), kFormerNameFileLimit) && !isReservedModuleName(name);
}

int indexOfModule(const std::vector<String>& modules, const char* module)
{
    for (size_t i = 0; i < modules.size(); ++i) {
        // The search is linear and ignores case; the first match wins.
        if (asciiEqualNoCase(modules[i].getValueSafe(), safeCStr(module)))
            return static_cast<int>(i);
    }
    return -1;
}

bool hasFormerNameClaim(const std::vector<FormerNameClaim>& claims, int module, const char* name)
{
    for (const FormerNameClaim& claim : claims) {
        if (claim.module == module && asciiEqualNoCase(claim.name.getValueSafe(), safeCStr(name)))
            return true;
    }
    return false;
}

int findReplacedModules(const std::vector<String>& modules, const std::vector<FormerNameClaim>& claims,
                        std::vector<bool>& replaced, std::vector<FormerNameClaim>* conflicts)
{
    // replaced is reset to one false per module on every call, whatever it held before.
    replaced.assign(modules.size(), false);
    int count = 0;
    for (const FormerNameClaim& claim : claims) {
        // Claims whose index lies outside the module list are skipped.
        if (claim.module < 0 || static_cast<size_t>(claim.module) >= modules.size())
            continue;
        const int other = indexOfModule(modules, claim.name.getValue());
        // A claim on a name that is not loaded, or on the module's own name, replaces nothing.
        if (other < 0 || other == claim.module)
            continue;
        // With modules {new, old}, a claim {0, "old"} flags old. If {1, "new"} also exists, both
        // claims go to conflicts and neither module is flagged. The count rises only on a module's
        // first flag, so two modules claiming the same one count it once.
        if (!hasFormerNameClaim(claims, other, modules[claim.module].getValue())) {
            if (!replaced[other])
                ++count;
            replaced[other] = true;
        } else if (conflicts != nullptr) {
            conflicts->push_back(claim);
        }
    }
    return count;
}

bool hasHotkeysForOwner(const char* settingsFile, const char* owner)
{
    std::vector<IniKeyValue> keys;
    // An absent or unreadable hotkeys section means no hotkeys.
    if (!IniFile(settingsFile).readSection(kHotkeysSection, keys))
        return false;
    for (const IniKeyValue& key : keys) {
        if (hotkeyOwnerIs(key.key.getValueSafe(), owner))
            return true;
    }
    return false;
}

bool pluginHasSettings(const char* settingsFile, const char* module)
{
    if (module == nullptr || *module == '\0')
        return false;
    std::vector<IniKeyValue> keys;
    // A section that exists but has no keys does not count as settings; the hotkeys are checked
    // instead.
    if (IniFile(settingsFile).readSection(module, keys) && !keys.empty())
        return true;
    return hasHotkeysForOwner(settingsFile, module);
}

bool rewritePublishedFile(const char* path, const char* newName)
{
    MemBlock bytes;
    DWORD error = 0;
    // Files that are unreadable, empty or larger than the limit are left alone.
    if (!readWholeFile(path, bytes, error) || bytes.getSize() < 1 || bytes.getSize() > kPublishedFileLimit)
        return false;
    String encoded(newName);
    // The new name is encoded by ParsedUrl::encode before it is written into the record.
    ParsedUrl::encode(encoded);

    const char* text = static_cast<const char*>(bytes.getMemory());
    const size_t size = bytes.getSize();
    const size_t prefix = sizeof(kModuleLine) - 1;
    std::string result;
    result.reserve(size + encoded.len());
    bool found = false;
    size_t line = 0;
    // Splits the file at '\n'. Only lines that begin with exactly "module=" (case-sensitive, at
    // the start of the line) are changed; every other line is copied unchanged.
    while (line < size) {
        size_t end = line;
        while (end < size && text[end] != '\n')
            ++end;
        if (end - line >= prefix && std::memcmp(text + line, kModuleLine, prefix) == 0) {
            // The value is replaced; the line's own ending stays as it was.
            size_t valueEnd = end;
            // A trailing '\r' is appended again after the new value, so CRLF lines stay CRLF.
            if (valueEnd > line + prefix && text[valueEnd - 1] == '\r')
                --valueEnd;
            result.append(kModuleLine);
            result.append(encoded.getValueSafe());
            result.append(text + valueEnd, end - valueEnd);
            found = true;
        } else {
            result.append(text + line, end - line);
        }
        // A '\n' is written back only where one was read, so a file without a final newline keeps
        // that shape.
        if (end < size)
            result.push_back('\n');
        line = end + 1;
    }
    // A file with no module line is not a record and is not written.
    if (!found)
        return false;
    return writeFileAtomically(path, result.data(), static_cast<uint32_t>(result.size()), nullptr);
}

int moveFormerDataFolder(const char* dataRoot, const char* oldName, const char* newName)
{
    if (dataRoot == nullptr || *dataRoot == '\0' || oldName == nullptr || *oldName == '\0' || newName == nullptr ||
        *newName == '\0')
        return 1;
    String root(dataRoot);
    if (root.lastChar() != '\\' && root.lastChar() != '/')
        root.cat("\\");
    const String oldFolder = StringFromPieces(root.getValue(), oldName);
    const String newFolder = StringFromPieces(root.getValue(), newName);
    // A missing old folder returns 1 without moving anything, and so does an existing target; an
    // existing new folder is never overwritten.
    if (!isDirectory(oldFolder.getValue()) || pathExists(newFolder.getValue()))
        return 1;
    // A failed move returns 0, and adoptFormerNameSettings then stops before it touches the
    // settings.
    if (fileMoveEx(oldFolder.getValue(), newFolder.getValue(), MOVEFILE_WRITE_THROUGH) == 0)
        return 0;

    const String hosted = StringFromPieces(newFolder.getValue(), "\\HostedEntries\\");
    // Each subfolder of HostedEntries has its PUBLISHED record rewritten. A record that fails to
    // rewrite does not change the result.
    DirectoryScan scan(hosted.getValue(), "*", true);
    while (scan.advance()) {
        const char* name = scan.currentName();
        if (name == nullptr || !scan.currentIsDirectory())
            continue;
        const String published = StringFromPieces(hosted.getValue(), name, "\\PUBLISHED");
        rewritePublishedFile(published.getValue(), newName);
    }
    return 1;
}

int renamePluginSettings(const char* settingsFile, const char* oldName, const char* newName)
{
    if (settingsFile == nullptr || *settingsFile == '\0' || oldName == nullptr || *oldName == '\0' ||
        newName == nullptr || *newName == '\0' || asciiEqualNoCase(oldName, newName))
        return SettingsRenameNothing;

    const String copy = StringFromPieces(settingsFile, ".rename-tmp");
    deleteIfPresent(copy.getValue());
    if (fileCopy(settingsFile, copy.getValue(), false) == 0) {
        // A settings file that does not exist means there is nothing to rename, which is not a
        // failure.
        if (isNotFoundError(GetLastError()))
            return SettingsRenameNothing;
        deleteIfPresent(copy.getValue());
        return SettingsRenameFailed;
    }

    const IniFile ini(copy.getValue());
    const size_t oldLength = std::strlen(oldName);
    int count = 0;
    bool written = true;

    AutoDeletePtrList<String> sections;
    ini.listSections(sections);
    for (String* section : sections) {
        const char* name = section->getValueSafe();
        if (!sectionBelongsTo(name, oldName))
            continue;
        // With oldName "old" and newName "new", section "old.cache" becomes "new.cache".
        const String target = StringFromPieces(newName, name + oldLength);
        std::vector<IniKeyValue> existing;
        ini.readSection(target.getValue(), existing);
        // When the target section already has keys, the old keys are dropped rather than merged.
        // In both cases the old section is deleted and counted.
        if (existing.empty()) {
            std::vector<IniKeyValue> keys;
            ini.readSection(name, keys);
            for (const IniKeyValue& key : keys)
                written = ini.setString(target.getValue(), key.key.getValue(), key.value.getValueSafe()) && written;
        }
        written = ini.deleteSection(name) && written;
        ++count;
    }

    std::vector<IniKeyValue> hotkeys;
    ini.readSection(kHotkeysSection, hotkeys);
    for (const IniKeyValue& key : hotkeys) {
        const char* name = key.key.getValueSafe();
        if (!hotkeyOwnerIs(name, oldName))
            continue;
        const String target = StringFromPieces(newName, name + oldLength);
        bool taken = false;
        // Taken is checked against the hotkeys as first read, so keys added in this loop are not
        // seen. A target that already exists keeps its value, and the old key is deleted anyway.
        for (const IniKeyValue& other : hotkeys)
            taken = taken || asciiEqualNoCase(other.key.getValueSafe(), target.getValue());
        if (!taken)
            written = ini.setString(kHotkeysSection, target.getValue(), key.value.getValueSafe()) && written;
        written = ini.deleteKey(kHotkeysSection, name) && written;
        ++count;
    }

    // A count of 0 means no section or hotkey belonged to oldName, so the copy is discarded.
    if (count == 0) {
        deleteIfPresent(copy.getValue());
        return SettingsRenameNothing;
    }
    if (!written) {
        deleteIfPresent(copy.getValue());
        return SettingsRenameFailed;
    }
    // The original file is replaced only when replaceFileAtomically reports 1.
    return replaceFileAtomically(copy.getValue(), settingsFile) == 1 ? SettingsRenameDone : SettingsRenameFailed;
}

int checkRenameTarget(const char* installedName, const char* newName, const std::vector<String>& installedNames)
{
    if (installedName == nullptr || *installedName == '\0' || newName == nullptr || *newName == '\0' ||
        asciiEqualNoCase(installedName, newName))
        return RenameTargetNone;
    // Any installed file name equal to newName (ignoring case) blocks the rename.
    for (const String& name : installedNames) {
        if (asciiEqualNoCase(name.getValueSafe(), newName))
            return RenameTargetTaken;
    }
    return RenameTargetAllowed;
}

bool acceptPluginModule(const char* path, HMODULE module)
{
    if (module == nullptr)
        return true;
    const String fileName = fileNamePart(path);
    const String moduleName = pluginModuleName(path);
    // Refused plug-ins never reach g_loadedModules, so they make no former-name claims.
    if (isReservedModuleName(moduleName.getValue())) {
        consoleLog(StringPrintf("Plugin %s uses the reserved module name '%s' -- not loaded", fileName.getValue(),
                                moduleName.getValue())
                       .getValue(),
                   CONSOLE_ERROR, kPluginLogCategory);
        return false;
    }
    if (isRetiredUpdatePluginName(moduleName.getValue())) {
        consoleLog(StringPrintf("Plugin %s is retired -- not loaded (Quibo checks for updates itself)",
                                fileName.getValue())
                       .getValue(),
                   CONSOLE_ERROR, kPluginLogCategory);
        return false;
    }
    if (!checkModuleCompatibility(path, module, kLowestPluginSdk, kHighestPluginSdk, kHostVersionText, logRejection,
                                  nullptr))
        return false;

    // The module's position is taken before the push; its claims use this index.
    const int index = static_cast<int>(g_loadedModules.size());
    g_loadedModules.push_back(moduleName);
    using FormerNamesFn = const char* (*)();
    const auto formerNames = exportOf<FormerNamesFn>(module, "quibo_former_names");
    // A plug-in without a former-names export is accepted with no claims.
    if (formerNames == nullptr)
        return true;
    std::vector<String> names;
    const int invalid = parseFormerNames(formerNames(), names);
    // Invalid items are only logged; the valid names are still claimed and adopted.
    if (invalid > 0) {
        consoleLog(StringPrintf("Plugin %s declares %d invalid former name%s -- ignored", fileName.getValue(), invalid,
                                invalid == 1 ? "" : "s")
                       .getValue(),
                   CONSOLE_WARNING, kPluginLogCategory);
    }
    for (const String& name : names)
        g_claims.push_back(FormerNameClaim{index, name});
    // Adoption runs during loading, once for each accepted plug-in that has valid former names.
    if (!names.empty())
        adoptFormerNameSettings(fileName.getValue(), moduleName.getValue(), names, getSettingsFilePath(-1));
    return true;
}

const std::vector<String>& loadedModuleNames()
{
    return g_loadedModules;
}

const std::vector<FormerNameClaim>& formerNameClaims()
{
    return g_claims;
}

void forgetLoadedModules()
{
    // Both lists are cleared together, so no claim is left pointing at a module that is gone.
    g_loadedModules.clear();
    g_claims.clear();
}
