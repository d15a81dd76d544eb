#pragma once

#include "dialogs/manage/ManageWindow.h"
#include "fixtures/StorageSetting.h"
#include "fixtures/clipmon/MonitorFixture.h"

#include <windows.h>

#include <string>
#include <vector>

// A Search & Manage window over a real clipboard monitor in the memory
// storage mode: the test's thread pumps it, as the program's modal loop
// would, and drives it with real messages.
class ManageWindowTest : public MonitorTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts the texts oldest first, so the last one is index 0.
    void addTexts(const std::vector<std::string>& texts);
    // Ten texts "t0" (newest) to "t9", and those texts in an order.
    void addTen();
    static std::vector<std::string> tenTexts(const std::vector<int>& serials);
    // Replaces the history by the texts and waits for the open window's
    // list to follow.
    void replaceHistory(const std::vector<std::string>& texts);

    // Opens the window and waits for its list.
    HWND open(ManageMode mode = ManageMode::Manage);
    void close();
    // Pumps until the list is filled and no search runs.
    bool waitIdle(DWORD timeoutMs = 10000);

    HWND item(int id) const { return GetDlgItem(m_window, id); }
    HWND list() const;
    // The rows' history indices, in row order.
    std::vector<int> rowIndices() const;
    std::vector<int> selectedRowList() const;
    // Selects the rows as a user would (Ctrl-clicks), then tells the window.
    void selectRows(const std::vector<int>& rows);
    // Types the text into the search box (one change) and waits.
    void search(const std::wstring& text);
    // Sends a command to the window as its controls would.
    void command(int id);
    std::vector<std::string> historyTexts() const { return texts(); }

    StorageSetting m_storage{2};
    HWND m_window = nullptr;
};

// Real mouse messages to the list, at a row's middle (or below the last).
POINT rowPoint(HWND list, int row);
void mouseDown(HWND list, POINT point, WPARAM keys = MK_LBUTTON);
void mouseMove(HWND list, POINT point);
void mouseUp(HWND list, POINT point);
