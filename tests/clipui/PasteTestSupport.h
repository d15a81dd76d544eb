#pragma once

#include "HistoryMenuTestSupport.h"

#include "clipmon/ClipboardWritePort.h"
#include "clipui/PasteTargetPlatform.h"

#include <functional>
#include <string>
#include <vector>

// The platform's answers about the paste target as a test gives them.
class FakeTargetPlatform : public PasteTargetPlatform
{
public:
    HWND accessibleFocus(HWND) override { return focus; }
    void takeAccessibleFocus(HWND window) override { focusTaken.push_back(window); }
    DWORD cloakState(HWND) override { return activations > 0 ? cloakAfterActivation : cloak; }
    bool isSearchWindow(HWND) override { return searchWindow; }
    bool activateSearchApplication(HWND) override
    {
        ++activations;
        return activates;
    }

    // What accessibility reports as focused; null: nothing answers.
    HWND focus = nullptr;
    std::vector<HWND> focusTaken;
    DWORD cloak = 0;
    DWORD cloakAfterActivation = 0;
    bool searchWindow = false;
    bool activates = true;
    int activations = 0;
};

// A clipboard that cannot be opened for the monitor's writes while the
// object refuses (from construction unless told otherwise, until allow).
class RefusedClipboard
{
public:
    explicit RefusedClipboard(bool refuseNow = true);
    ~RefusedClipboard() { allow(); }
    RefusedClipboard(const RefusedClipboard&) = delete;
    RefusedClipboard& operator=(const RefusedClipboard&) = delete;
    void refuse();
    void allow();

private:
    ClipboardWritePort m_port;
    bool m_installed = false;
};

// The shell with a recording keyboard and the fake platform, its target
// window in the foreground.
class PasteSequenceTest : public HistoryMenuTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps until the paste sequence's callbacks have run.
    void finishSequence();
    // The history's texts, newest first.
    std::vector<std::string> order() const;
    // The keys sent, key-ups as negative numbers.
    std::vector<int> keysSent() const;
    // The paste keystroke was sent that many times and nothing else.
    void expectPastes(int count);
    void addFileList(const char* names);

    FakeTargetPlatform m_platform;
    PasteTargetPlatform* m_previousPlatform = nullptr;
};
