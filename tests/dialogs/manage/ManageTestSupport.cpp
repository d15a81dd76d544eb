/*
 * Implements the Manage window test fixture. SetUp resets the dialog settings and points the
 * global monitor at the fixture's monitor, and TearDown closes the window before clearing that
 * pointer. Helpers fill the history through insertEntryOwned at index 0, open the window and pump
 * until the search is idle, and drive the list box with the messages its controls and the mouse
 * send. Call open first, because the list helpers read controls of m_window.
 */
#include "dialogs/manage/ManageTestSupport.h"

#include "clipui/ManageDialogSettings.h"
#include "clipui/ProgramObjects.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/TimerTestSupport.h"

void ManageWindowTest::SetUp()
{
    MonitorTest::SetUp();
    g_manageDialogSettings = ManageDialogSettings();
    // TearDown clears this only after close has destroyed the window.
    g_clipboardMonitor = m_monitor.get();
}

void ManageWindowTest::TearDown()
{
    close();
    g_clipboardMonitor = nullptr;
    MonitorTest::TearDown();
}

void ManageWindowTest::addTexts(const std::vector<std::string>& texts)
{
    // Each insert at index 0 pushes the earlier ones down, so the last text ends up at index 0.
    for (const std::string& text : texts)
        m_monitor->insertEntryOwned(new ClipboardEntry(text.c_str()), 0, true);
}

void ManageWindowTest::addTen()
{
    std::vector<std::string> texts;
    // Counting down makes "t0" the last insert: t9 lands at index 9 and t0 at index 0.
    for (int i = 9; i >= 0; --i)
        texts.push_back("t" + std::to_string(i));
    addTexts(texts);
}

std::vector<std::string> ManageWindowTest::tenTexts(const std::vector<int>& serials)
{
    std::vector<std::string> texts;
    for (int serial : serials)
        texts.push_back("t" + std::to_string(serial));
    return texts;
}

void ManageWindowTest::replaceHistory(const std::vector<std::string>& texts)
{
    m_monitor->removeAllEntries();
    addTexts(texts);
    // SendMessageW returns once the window has handled the change; waitIdle then pumps until the
    // rebuilt list is filled.
    SendMessageW(m_window, kManageHistoryChanged, 0, 0);
    EXPECT_TRUE(waitIdle());
}

HWND ManageWindowTest::open(ManageMode mode)
{
    m_window = createManageWindow(nullptr, mode);
    m_services.manage = m_window;
    EXPECT_NE(m_window, nullptr);
    EXPECT_TRUE(waitIdle());
    return m_window;
}

void ManageWindowTest::close()
{
    // Under Wine without a window manager, hiding a shown window waits two
    // seconds for the manager that is not there.
    if (m_window != nullptr && IsWindow(m_window))
        DestroyWindow(m_window);
    m_window = nullptr;
    m_services.manage = nullptr;
    // Handles the messages still pending after the destruction, before the next test starts.
    pump(20);
}

bool ManageWindowTest::waitIdle(DWORD timeoutMs)
{
    return pumpUntil([] { return manageSearchIdle(); }, timeoutMs);
}

HWND ManageWindowTest::list() const
{
    return item(IDC_MANAGE_LIST);
}

std::vector<int> ManageWindowTest::rowIndices() const
{
    std::vector<int> indices;
    const int count = static_cast<int>(SendMessageW(list(), LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        indices.push_back(static_cast<int>(SendMessageW(list(), LB_GETITEMDATA, row, 0)));
    return indices;
}

std::vector<int> ManageWindowTest::selectedRowList() const
{
    std::vector<int> rows;
    const int count = static_cast<int>(SendMessageW(list(), LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        if (SendMessageW(list(), LB_GETSEL, row, 0) > 0)
            rows.push_back(row);
    }
    return rows;
}

void ManageWindowTest::selectRows(const std::vector<int>& rows)
{
    // An lParam of -1 clears the selection of every row before the wanted rows are set.
    SendMessageW(list(), LB_SETSEL, FALSE, -1);
    for (int row : rows)
        SendMessageW(list(), LB_SETSEL, TRUE, row);
    if (!rows.empty()) {
        SendMessageW(list(), LB_SETCARETINDEX, rows.front(), FALSE);
        SendMessageW(list(), LB_SETANCHORINDEX, rows.front(), 0);
    }
    // Selecting rows by message raises no LBN_SELCHANGE, so the notification is sent by hand.
    SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list()));
}

void ManageWindowTest::search(const std::wstring& text)
{
    SetWindowTextW(item(IDC_MANAGE_SEARCH), text.c_str());
    EXPECT_TRUE(waitIdle());
}

void ManageWindowTest::command(int id)
{
    SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item(id)));
}

POINT rowPoint(HWND list, int row)
{
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    RECT r{};
    // A row at or past the count maps to 4 pixels below the last row. For example, with 2 rows,
    // asking for row 5 uses row 1's rectangle.
    if (row >= count) {
        SendMessageW(list, LB_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, r.bottom + 4};
    }
    SendMessageW(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void mouseDown(HWND list, POINT point, WPARAM keys)
{
    SendMessageW(list, WM_LBUTTONDOWN, keys, MAKELPARAM(point.x, point.y));
}

void mouseMove(HWND list, POINT point)
{
    // MK_LBUTTON in wParam makes the move read as a drag with the button held.
    SendMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

void mouseUp(HWND list, POINT point)
{
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}
