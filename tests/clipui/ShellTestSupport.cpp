/*
 * Test support that puts the shell's settings globals on a scratch data folder and inspects INI
 * files directly. ShellSettingsTest::SetUp and TearDown share resetShellState, so both ends of a
 * test leave the same defaults. The INI helpers copy each name out of the list the INI layer fills
 * and free it. ProbingLauncher installs itself as the shell launcher for its lifetime. It records
 * each launch and probes the target file at that moment, then either returns a scripted answer or
 * hands the launch to the launcher that was installed before it.
 */
#include "ShellTestSupport.h"

#include "base/IniFile.h"
#include "clipui/MainSettings.h"
#include "clipui/SettingsHistory.h"
#include "clipui/SettingsNeighbours.h"
#include "clipui/SettingsRouting.h"
#include "configsection/ConfigIniKeys.h"
#include "configsection/ConfigStore.h"
#include "datafolder/LegacySettingsMigration.h"
#include "datafolder/ProgramFolder.h"
#include "datafolder/SettingsFilePaths.h"
#include "hotkeys/HotkeySettings.h"

namespace {

// The list owns the strings it was filled with: each is copied and then deleted, and removeAll
// empties the list so it keeps no pointers to freed strings.
std::vector<std::string> toVector(PtrList<String>& list)
{
    std::vector<std::string> result;
    for (String* item : list) {
        result.emplace_back(item->getValueSafe());
        delete item;
    }
    list.removeAll();
    return result;
}

void resetShellState()
{
    g_settings = MainSettings();
    g_multiuser = 1;
    g_legacySettingsMigration = LegacySettingsMigration();
    g_legacySettingsCopied = 0;
    freeHotkeySettings();
    setSettingsHistory(nullptr);
    resetMainSectionRouting();
    setConfigReadOverride(nullptr);
    forgetWelcomeState();
}

}

void ShellSettingsTest::SetUp()
{
    // The portable flag and base folder are set before the settings path is computed, because
    // getSettingsFilePath derives from them.
    g_portable = 1;
    g_baseFolder = scratch.path().c_str();
    resetShellState();
    setCanonicalConfigPath(getSettingsFilePath(-1));
}

void ShellSettingsTest::TearDown()
{
    // Undone in the reverse order of SetUp, so the canonical path is dropped before the base
    // folder it was built from goes away.
    resetShellState();
    setCanonicalConfigPath(nullptr);
    g_portable = 0;
    g_baseFolder = nullptr;
}

std::string ShellSettingsTest::sharedFile() const
{
    return getSettingsFilePath(0);
}

std::string ShellSettingsTest::perUserFile() const
{
    return getSettingsFilePath(1);
}

std::string ShellSettingsTest::userName() const
{
    return settingsUserName();
}

std::vector<std::string> iniSections(const std::string& file)
{
    PtrList<String> list;
    listIniSections(file.c_str(), list);
    return toVector(list);
}

std::vector<std::string> iniKeys(const std::string& file, const std::string& section)
{
    PtrList<String> list;
    listIniSectionKeys(file.c_str(), section.c_str(), list);
    return toVector(list);
}

std::string iniValue(const std::string& file, const std::string& section, const std::string& key, const std::string& def)
{
    // The existence check comes first so that a key present with an empty value returns "" and not
    // the default; with the default "<absent>" a test can tell the two apart.
    if (!iniKeyExists(file.c_str(), section.c_str(), key.c_str()))
        return def;
    return IniFile(file.c_str()).getString(section.c_str(), key.c_str(), "").getValueSafe();
}

// The members initialise in declaration order, so m_next takes the current launcher before
// setShellLauncher installs this one; the other way round, m_next would be this object and a
// handed-on launch would call itself.
ProbingLauncher::ProbingLauncher(INT_PTR answer)
    : m_answer(answer), m_next(shellLauncher()), m_previous(setShellLauncher(this))
{
}

ProbingLauncher::~ProbingLauncher()
{
    setShellLauncher(m_previous);
}

INT_PTR ProbingLauncher::launch(HWND owner, const ShellLaunch& launch)
{
    launches.push_back(launch);
    probes.push_back(probeFileChanges(launch.target.getValueSafe()));
    // kHandOn is 0, so an answer of 0 hands the launch on; any other answer is returned without
    // starting anything.
    return m_answer != kHandOn ? m_answer : m_next.launch(owner, launch);
}
