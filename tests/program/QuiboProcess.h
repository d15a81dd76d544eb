#pragma once

#include "fixtures/QuiboProcess.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

// A copy of quibo.exe in a scratch folder, which is its base folder and, run
// with "-p", its data folder.
class ProgramTest : public testing::Test
{
protected:
    void SetUp() override;

    std::string programFile() const { return m_scratch.file("quibo.exe"); }
    std::string portableTitle() const { return "QUIBO_MAIN [P:" + m_scratch.path() + "]"; }
    std::string sharedFile() const { return m_scratch.file("quibo.ini"); }
    std::string perUserFile() const;
    std::string historyRoot() const { return m_scratch.file("Current History"); }

    ScratchFolder m_scratch;
};

// The Windows user name, as the per-user settings file is named.
std::string windowsUserName();
std::string iniString(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& def = "<absent>");
bool writeIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
// The process's visible dialogs (class "#32770") titled title; the last one
// found in last (optional).
int visibleDialogsOf(DWORD processId, const wchar_t* title, HWND* last);
// Every plain file below folder, recursively, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& folder);
