#pragma once

#include "clipui/MessageBoxSink.h"
#include "fixtures/ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

// A portable program whose base folder (and so data folder) is a fresh
// scratch folder, with every settings global back at its compiled-in
// default and the configuration store on the routed settings file, as
// start-up leaves them before the settings load.
class ShellSettingsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string sharedFile() const;
    std::string perUserFile() const;
    std::string userName() const;

    ScratchFolder scratch;
};

// INI questions for tests, straight to the file.
std::vector<std::string> iniSections(const std::string& file);
std::vector<std::string> iniKeys(const std::string& file, const std::string& section);
std::string iniValue(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& def = "<absent>");

// Answers the program's message boxes with a scripted button and notes
// what was asked.
class AnsweringBoxes : public MessageBoxSink
{
public:
    int show(HWND owner, const char* text, const char* caption, unsigned style) override
    {
        asked += std::string(caption) + ": " + text;
        shownOwner = owner;
        shownStyle = style;
        return answer;
    }

    int answer = IDNO;
    std::string asked;
    HWND shownOwner = nullptr;
    unsigned shownStyle = 0;
};
