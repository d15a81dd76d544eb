#include "base/IniFile.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "cliphost/render/RendererLab.h"
#include "cliphost/render/ViewRows.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ManageDialogSettings.h"
#include "dialogs/LargeAllocationLimit.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageLayout.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "dialogs/manage/ThemedPartPainter.h"
#include "dialogs/manage/view/ManageDetails.h"
#include "dialogs/manage/view/ManageViewPane.h"
#include "dialogs/manage/view/ViewSelection.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/view/ResidentViewState.h"
#include "fixtures/TestPluginFolder.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WideStrings.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"
#include "fixtures/menu/MenuDriver.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/view/PreviewText.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ManageViewTest : public ManageWindowTest
{
protected:
    // Puts a finished entry on top of the history, as a plug-in's add does.
    void addEntry(ClipboardEntry* entry)
    {
        ClipboardEntry* added = m_monitor->insertEntryOwned(entry, 0, true);
        ASSERT_NE(added, nullptr);
        added->finalizeCapture(FinalizeReason::FacetsChanged, 0);
    }

    std::vector<std::wstring> facetRows() const
    {
        std::vector<std::wstring> rows;
        HWND facets = item(IDC_MANAGE_FACETS);
        const int count = static_cast<int>(SendMessageW(facets, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            std::wstring text(static_cast<size_t>(SendMessageW(facets, LB_GETTEXTLEN, row, 0)), L'\0');
            SendMessageW(facets, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
            rows.push_back(text);
        }
        return rows;
    }

    // The row whose label holds the text; -1 when none does.
    int facetRowWith(const std::wstring& part) const
    {
        const std::vector<std::wstring> rows = facetRows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].find(part) != std::wstring::npos)
                return static_cast<int>(row);
        return -1;
    }

    void selectFacetRow(int row)
    {
        HWND facets = item(IDC_MANAGE_FACETS);
        SendMessageW(facets, LB_SETCURSEL, row, 0);
        SendMessageW(m_window, WM_COMMAND, MAKEWPARAM(IDC_MANAGE_FACETS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(facets));
    }

    std::vector<std::wstring> tabLabels() const
    {
        std::vector<std::wstring> labels;
        HWND tabs = item(IDC_MANAGE_VIEW_TABS);
        const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = text;
            tab.cchTextMax = 64;
            SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&tab));
            labels.push_back(text);
        }
        return labels;
    }

    int selectedTab() const { return static_cast<int>(SendMessageW(item(IDC_MANAGE_VIEW_TABS), TCM_GETCURSEL, 0, 0)); }

    // A real click on the tab, as the mouse gives it.
    void clickTab(int tab)
    {
        pressTab(tab);
        pump(20);
    }
    // The click alone: nothing paints until the next pump.
    void pressTab(int tab)
    {
        HWND tabs = item(IDC_MANAGE_VIEW_TABS);
        RECT r{};
        SendMessageW(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&r));
        const LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(tabs, WM_LBUTTONUP, 0, point);
    }

    SCROLLINFO scrollInfo(int id) const
    {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(item(id), SB_CTL, &info);
        return info;
    }
};

// Records the themed parts drawn while it is installed, as if visual
// styles were on.
class RecordingPartPainter : public ThemedPartPainter
{
public:
    struct Drawn
    {
        HWND control;
        std::wstring themeClass;
        int part;
        int state;
        RECT r;
    };

    RecordingPartPainter() : m_previous(setThemedPartPainter(this)) {}
    ~RecordingPartPainter() override { setThemedPartPainter(m_previous); }

    bool drawPart(HWND control, HDC, const wchar_t* themeClass, int part, int state, const RECT& r) override
    {
        m_drawn.push_back(Drawn{control, themeClass, part, state, r});
        return true;
    }

    // What the control drew when it painted once more: "TAB 1/4" for each
    // part, from left to right.
    std::vector<std::string> repaint(HWND control)
    {
        m_drawn.clear();
        RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        std::vector<Drawn> mine;
        for (const Drawn& drawn : m_drawn)
            if (drawn.control == control)
                mine.push_back(drawn);
        std::stable_sort(mine.begin(), mine.end(), [](const Drawn& a, const Drawn& b) { return a.r.left < b.r.left; });
        std::vector<std::string> parts;
        for (const Drawn& drawn : mine)
            parts.push_back(toUtf8(drawn.themeClass) + " " + std::to_string(drawn.part) + "/" +
                            std::to_string(drawn.state));
        return parts;
    }

private:
    ThemedPartPainter* m_previous;
    std::vector<Drawn> m_drawn;
};

FacetDescriptor viewRow(const char* displayName, const char* provider)
{
    FacetDescriptor row;
    row.displayName = displayName;
    row.providerName = provider;
    return row;
}

std::vector<std::string> utf8Labels(const std::vector<String>& labels)
{
    std::vector<std::string> out;
    for (const String& label : labels)
        out.emplace_back(label.getValueSafe());
    return out;
}

}

TEST(ManageViewTabLabelsTest, ShortensHtmlAndRtfAndNamesTheProviderOfEqualNames)
{
    const std::vector<FacetDescriptor> rows = {viewRow("HTML Format", "Quibo"),
                                               viewRow("Rich Text Format", "Quibo"),
                                               viewRow("Picture", "Lab A"),
                                               viewRow("Picture", "Lab B"),
                                               viewRow("Table", ""),
                                               viewRow("Table", ""),
                                               viewRow(nullptr, "Lab")};
    EXPECT_EQ(utf8Labels(viewTabLabels(rows)),
              (std::vector<std::string>{"Auto", "HTML", "RTF", "Picture (Lab A)", "Picture (Lab B)", "Table", "Table",
                                        "", "Text", "Hex"}));
    EXPECT_EQ(utf8Labels(viewTabLabels({})), (std::vector<std::string>{"Auto", "Text", "Hex"}));
}

TEST(ManageDetailsTest, CaptureTimeComesFromAWellFormedFolderNameOnly)
{
    struct Case
    {
        const char* folder;
        const char* shown;
    };
    const Case cases[] = {
        {"CLIP-20261215-113045-0001", "2026-12-15 11:30"},
        {"CLIP-20261215-113045", "2026-12-15 11:30"},
        {"CLIP-20261215-11304", ""},  // one digit short
        {"CLIP-20261215_113045", ""}, // no "-" before the time
        {"CLIP-2026121X-113045", ""}, // not a digit
        {"clip-20261215-113045", ""}, // the prefix is exact
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(captureTimeText(c.folder).getValueSafe(), c.shown) << c.folder;
    EXPECT_STREQ(captureTimeText(nullptr).getValueSafe(), "");
}

TEST(ManageDetailsTest, ALineWiderThanTheControlEndsInAnEllipsisAndKeepsItsSurrogatePairs)
{
    HWND control = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 120, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // U+1F600 is a surrogate pair in UTF-16; whatever width it measures, the
    // cut falls between two pairs.
    std::string faces;
    for (int i = 0; i < 60; ++i)
        faces += "\xF0\x9F\x98\x80";
    const std::string text = "Type: Text\r\n" + faces + "\r\nSource: unknown";
    const std::wstring fitted = toWide(fitLinesToWidth(control, String(text.c_str())).getValueSafe());
    DestroyWindow(control);

    const size_t first = fitted.find(L"\r\n");
    const size_t second = fitted.find(L"\r\n", first + 2);
    ASSERT_NE(second, std::wstring::npos);
    EXPECT_EQ(fitted.substr(0, first), L"Type: Text");
    EXPECT_EQ(fitted.substr(second + 2), L"Source: unknown");
    const std::wstring cut = fitted.substr(first + 2, second - first - 2);
    ASSERT_GE(cut.size(), 1u);
    EXPECT_EQ(cut.back(), L'\x2026');
    EXPECT_LT(cut.size(), 121u);
    EXPECT_EQ((cut.size() - 1) % 2, 0u) << "whole pairs only";
    for (size_t i = 0; i + 1 < cut.size(); i += 2) {
        EXPECT_TRUE(IS_HIGH_SURROGATE(cut[i]));
        EXPECT_TRUE(IS_LOW_SURROGATE(cut[i + 1]));
    }
}

TEST(ManageHexViewTest, TwentyBytesGiveTwoRowsTheSecondOfFour)
{
    std::vector<unsigned char> bytes(20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>('A' + i);
    const std::vector<std::string> lines = hexDumpLines(bytes.data(), 20, 0, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 62u + 16u);
    EXPECT_EQ(lines[1].size(), 62u + 4u);
    EXPECT_EQ(lines[1].rfind("00000010  51 52 53 54 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 6), "|QRST|");
    // From the second line on, and no more rows than fit.
    EXPECT_EQ(hexDumpLines(bytes.data(), 20, 1, 10).size(), 1u);
    EXPECT_EQ(hexDumpLines(bytes.data(), 20, 0, 1).size(), 1u);
}

TEST_F(ManageViewTest, ThreeFilesShowTheirDetailsWithoutACopiedLineWhenThereIsNoFolder)
{
    copy({dropItem({"C:\\data\\one.txt", "C:\\data\\two.txt", "C:\\data\\three.txt"})});
    ASSERT_EQ(m_monitor->entryCount(), 1);
    // The memory storage keeps no entry folder, so no capture time is known.
    ASSERT_TRUE(m_monitor->entryAt(0)->folderName().isEmpty());
    open();
    selectRows({0});
    const std::string details = toUtf8(windowText(item(IDC_MANAGE_DETAILS)));
    EXPECT_EQ(details.rfind("Type: Files\r\nFiles: 3\r\nFormats: ", 0), 0u) << details;
    EXPECT_EQ(details.find("Copied:"), std::string::npos) << details;
    EXPECT_NE(details.find("\r\nSource: "), std::string::npos) << details;
    EXPECT_EQ(toUtf8(windowText(item(IDC_MANAGE_DETAILS))),
              toUtf8(toWide(detailsText(m_monitor->entryAt(0)).getValueSafe())));

    // The list's own row: the file list's main format, not removable.
    const std::vector<std::wstring> rows = facetRows();
    if (rows.size() >= 2) {
        const int main = facetRowWith(L"  [current]  (");
        ASSERT_GE(main, 0);
        selectFacetRow(main);
        EXPECT_FALSE(IsWindowEnabled(item(IDC_MANAGE_REMOVE)));
    }
}

TEST_F(ManageViewTest, OneFormatShowsNoAdditionalFacetsAndTheTabsAutoTextHex)
{
    addTexts({"just words"});
    open();
    selectRows({0});
    EXPECT_EQ(facetRows(), (std::vector<std::wstring>{L"No additional facets"}));
    EXPECT_FALSE(IsWindowEnabled(item(IDC_MANAGE_FACETS)));
    EXPECT_FALSE(IsWindowEnabled(item(IDC_MANAGE_EXTRACT)));
    EXPECT_FALSE(IsWindowEnabled(item(IDC_MANAGE_REMOVE)));
    EXPECT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"Text", L"Hex"}));
    EXPECT_EQ(selectedTab(), 0);
    const std::string details = toUtf8(windowText(item(IDC_MANAGE_DETAILS)));
    EXPECT_EQ(details, "Type: Text\r\nSize: 10 bytes\r\nFormats: 1\r\nSource: unknown");
}

TEST_F(ManageViewTest, ClosingWhileARowIsPressedLeavesTheTabsForTheNextOpening)
{
    addTexts({"one", "two"});
    HWND window = open();
    mouseDown(list(), rowPoint(list(), 1));
    // What Esc gives the dialog; Alt+F4 and Enter end in the same closing.
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }, 10000));
    m_window = nullptr;

    open();
    EXPECT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"Text", L"Hex"}));
    selectRows({0});
    EXPECT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"Text", L"Hex"}));
    EXPECT_EQ(selectedTab(), 0);
}

TEST_F(ManageViewTest, ABinaryGenericEntryOpensInTextWithAnAutoTabThatIgnoresClicks)
{
    std::vector<unsigned char> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    addEntry(new PersistedGenericClipboardEntry("Quibo Test Binary", bytes.data(), static_cast<int>(bytes.size())));
    // A bitmap far larger than the pane: 4 bytes a pixel in Hex, one U+00B7
    // a byte in Text (its bytes are all zero).
    const std::vector<uint32_t> pixels(64 * 64, 0);
    addEntry(new PersistedClipboardBitmapEntry(64, 64, pixels.data()));
    open();

    selectRows({1});
    ASSERT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"Text", L"Hex"}));
    EXPECT_EQ(selectedTab(), 1) << "Auto has nothing to show";
    clickTab(0);
    EXPECT_EQ(selectedTab(), 1) << "the grey Auto tab ignores a click";
    clickTab(2);
    EXPECT_EQ(selectedTab(), 2);
    // 64 bytes are 4 rows: they fit, no bar.
    EXPECT_FALSE(IsWindowVisible(item(IDC_MANAGE_VIEW_VSCROLL)));

    // The Hex view is remembered for the next entry.
    selectRows({0});
    EXPECT_EQ(selectedTab(), 2);
    ASSERT_TRUE(IsWindowVisible(item(IDC_MANAGE_VIEW_VSCROLL)));
    EXPECT_EQ(scrollInfo(IDC_MANAGE_VIEW_VSCROLL).nMax, 64 * 64 * 4 / 16 - 1);
    EXPECT_FALSE(IsWindowVisible(item(IDC_MANAGE_VIEW_HSCROLL))) << "the hex dump never scrolls sideways";
    // A page down moves by a page less one line.
    const SCROLLINFO before = scrollInfo(IDC_MANAGE_VIEW_VSCROLL);
    SendMessageW(m_window, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(item(IDC_MANAGE_VIEW_VSCROLL)));
    EXPECT_EQ(scrollInfo(IDC_MANAGE_VIEW_VSCROLL).nPos, before.nPos + std::max(static_cast<int>(before.nPage) - 1, 1));

    clickTab(1);
    EXPECT_EQ(selectedTab(), 1);
    ASSERT_TRUE(IsWindowVisible(item(IDC_MANAGE_VIEW_HSCROLL)));
    EXPECT_EQ(scrollInfo(IDC_MANAGE_VIEW_HSCROLL).nMax, 64 * 64 * 4 - 1) << "one column a byte";
    EXPECT_FALSE(IsWindowVisible(item(IDC_MANAGE_VIEW_VSCROLL))) << "one line of text";
    const std::string details = toUtf8(windowText(item(IDC_MANAGE_DETAILS)));
    EXPECT_EQ(details.rfind("Type: Image\r\nSize: 64 x 64\r\n", 0), 0u) << details;
}

TEST_F(ManageViewTest, TabsAndTogglesDrawTheirThemedPartsInTheirStates)
{
    const std::vector<unsigned char> bytes = {0, 1, 2, 3, 0xFE, 0xFF, 0, 7};
    addEntry(new PersistedGenericClipboardEntry("Quibo Test Binary", bytes.data(), static_cast<int>(bytes.size())));
    const std::vector<uint32_t> pixels(32 * 32, 0xFF808080u);
    addEntry(new PersistedClipboardBitmapEntry(32, 32, pixels.data()));
    open();
    RecordingPartPainter painter;
    HWND tabs = item(IDC_MANAGE_VIEW_TABS);
    HWND toggle = item(IDC_MANAGE_FULL_VIEW);

    // Auto has nothing to show for the binary entry: grey; Text is chosen.
    selectRows({1});
    ASSERT_EQ(selectedTab(), 1);
    EXPECT_EQ(painter.repaint(tabs), (std::vector<std::string>{"TAB 1/4", "TAB 1/3", "TAB 1/1"}));
    clickTab(2);
    EXPECT_EQ(painter.repaint(tabs), (std::vector<std::string>{"TAB 1/4", "TAB 1/1", "TAB 1/3"}));

    // The picture shows in Auto, with the toggle: pressed while the full
    // view is on.
    selectRows({0});
    clickTab(0);
    ASSERT_EQ(selectedTab(), 0);
    EXPECT_EQ(painter.repaint(tabs), (std::vector<std::string>{"TAB 1/3", "TAB 1/1", "TAB 1/1"}));
    ASSERT_TRUE(IsWindowVisible(toggle));
    EXPECT_EQ(painter.repaint(toggle), (std::vector<std::string>{"BUTTON 1/1"}));
    command(IDC_MANAGE_FULL_VIEW);
    ASSERT_TRUE(g_manageDialogSettings.previewFull);
    EXPECT_EQ(painter.repaint(toggle), (std::vector<std::string>{"BUTTON 1/3"}));
    command(IDC_MANAGE_FULL_VIEW);
    EXPECT_EQ(painter.repaint(toggle), (std::vector<std::string>{"BUTTON 1/1"}));

    // A disabled tab control draws every tab disabled.
    EnableWindow(tabs, FALSE);
    EXPECT_EQ(painter.repaint(tabs), (std::vector<std::string>{"TAB 1/4", "TAB 1/4", "TAB 1/4"}));

    // A search toggle is pressed while it is on.
    HWND matchCase = GetDlgItem(item(IDC_MANAGE_SEARCH), IDC_MANAGE_MATCH_CASE);
    EXPECT_EQ(painter.repaint(matchCase), (std::vector<std::string>{"BUTTON 1/1"}));
    SendMessageW(matchCase, BM_CLICK, 0, 0);
    EXPECT_EQ(painter.repaint(matchCase), (std::vector<std::string>{"BUTTON 1/3"}));
}

TEST_F(ManageViewTest, ExtractingTheHtmlFacetAddsItOnTopAndOnTheClipboardAndRemoveDropsIt)
{
    const std::vector<uint8_t> html = {'<', 'b', '>', 'h', 'i', '<', '/', 'b', '>'};
    copy({textItem("hi"), bytesItem(registeredFormat("HTML Format"), html)});
    ASSERT_EQ(m_monitor->entryCount(), 1);
    ClipboardEntry* source = m_monitor->entryAt(0);
    ASSERT_TRUE(source->viewState);
    const size_t formats = source->viewState->formatNames.size();
    ASSERT_GE(formats, 2u);
    open();
    selectRows({0});

    const int main = facetRowWith(L"  [current]  (");
    ASSERT_GE(main, 0);
    const std::wstring mainRow = facetRows()[main];
    EXPECT_EQ(mainRow.substr(mainRow.size() - 7), L" bytes)") << toUtf8(mainRow);
    EXPECT_TRUE(IsWindowEnabled(item(IDC_MANAGE_EXTRACT)));
    EXPECT_FALSE(IsWindowEnabled(item(IDC_MANAGE_REMOVE)));

    const int htmlRow = facetRowWith(L"HTML Format  (9 bytes)");
    ASSERT_GE(htmlRow, 0) << toUtf8(facetRows()[0]);
    selectFacetRow(htmlRow);
    EXPECT_TRUE(IsWindowEnabled(item(IDC_MANAGE_REMOVE)));

    command(IDC_MANAGE_EXTRACT);
    EXPECT_TRUE(waitIdle());
    ASSERT_EQ(m_monitor->entryCount(), 2);
    ClipboardEntry* extracted = m_monitor->entryAt(0);
    EXPECT_EQ(extracted->typeCode(), GenericEntryType);
    ASSERT_TRUE(extracted->viewState);
    EXPECT_TRUE(extracted->viewState->formatName.equals("HTML Format"));
    EXPECT_EQ(m_monitor->entryAt(1), source);
    EXPECT_EQ(source->viewState->formatNames.size(), formats) << "the source keeps its formats";
    const std::vector<UINT> onClipboard = clipboardFormats(nullptr);
    EXPECT_NE(std::find(onClipboard.begin(), onClipboard.end(), registeredFormat("HTML Format")), onClipboard.end());

    // Remove on the source: the HTML format goes and the list follows.
    // The list follows the history's change message.
    ASSERT_TRUE(pumpUntil([&] { return rowIndices().size() == 2; }, 5000));
    selectRows({1});
    const int again = facetRowWith(L"HTML Format");
    ASSERT_GE(again, 0) << toUtf8(facetRows()[0]);
    selectFacetRow(again);
    command(IDC_MANAGE_REMOVE);
    for (const String& name : source->viewState->formatNames) {
        EXPECT_FALSE(name.equals("HTML Format"));
    }
    EXPECT_EQ(facetRowWith(L"HTML Format"), -1);
    if (formats == 2) {
        EXPECT_EQ(facetRows(), (std::vector<std::wstring>{L"No additional facets"}));
    }
}

TEST(ManageViewSelectionTest, TextCopiesJoinLinesByCrLfAndShowTabsAsFourBlanks)
{
    const std::string text = "first line\nsecond line\nthird line\nfourth line\nfifth";
    const std::vector<std::wstring> lines =
        prepareViewLines(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int64_t>(text.size()));
    ASSERT_EQ(lines.size(), 5u);
    // Line 2 from its middle to the middle of line 4 (lines count from 0).
    EXPECT_EQ(selectedViewText(lines, ViewPosition{1, 7}, ViewPosition{3, 6}), "line\r\nthird line\r\nfourth");
    EXPECT_EQ(selectedViewText(lines, ViewPosition{4, 0}, ViewPosition{9, 99}), "fifth") << "clamped to the text";

    const std::string tabbed = "a\tb";
    const std::vector<std::wstring> tabLines =
        prepareViewLines(reinterpret_cast<const unsigned char*>(tabbed.data()), static_cast<int64_t>(tabbed.size()));
    EXPECT_EQ(selectedViewText(tabLines, ViewPosition{0, 0}, ViewPosition{0, 6}), "a    b");
}

TEST(ManageViewSelectionTest, TextWhoseShownFormFindsNoMemoryHasNoLines)
{
    // No memory holds the shown form of 2^62 bytes: the view gets nothing
    // and the bytes are never read.
    const unsigned char bytes[16] = {};
    EXPECT_TRUE(prepareViewLines(bytes, int64_t{1} << 62).empty());
}

TEST(ManageViewSelectionTest, HexCopiesPairsOrTheSanitisedText)
{
    const unsigned char bytes[] = {0x41, 0x0A, 0xFF};
    EXPECT_EQ(selectedViewBytes(bytes, 3, ViewPosition{0, 0}, ViewPosition{0, 3}, false), "41 0A FF");
    // TAB, LF and CR stay as they are; a byte that is no UTF-8 is U+00B7.
    EXPECT_EQ(selectedViewBytes(bytes, 3, ViewPosition{0, 0}, ViewPosition{0, 3}, true), "A\n\xC2\xB7");
    EXPECT_EQ(selectedViewBytes(bytes, 3, ViewPosition{0, 1}, ViewPosition{5, 0}, false), "0A FF") << "to the end";
    EXPECT_EQ(selectedViewBytes(bytes, 3, ViewPosition{0, 2}, ViewPosition{0, 2}, false), "");
}

TEST(ManageViewSelectionTest, DoubleClickSelectsTheWordTheBlanksOrTheMarks)
{
    struct Case
    {
        const wchar_t* line;
        int column;
        int start;
        int end;
    };
    const Case cases[] = {
        {L"alpha beta", 2, 0, 5},   // inside a word
        {L"alpha beta", 5, 0, 5},   // on the blank after it
        {L"alpha beta", 10, 6, 10}, // past the end, after a word
        {L"one   two", 4, 3, 6},    // between blanks: the run of blanks
        {L"x := y_1", 3, 2, 4},     // marks
        {L"x := y_1", 6, 5, 8},     // "_" and digits belong to the word
    };
    for (const Case& c : cases) {
        int start = -1;
        int end = -1;
        ASSERT_TRUE(selectWordIn(c.line, c.column, &start, &end)) << toUtf8(c.line);
        EXPECT_EQ(start, c.start) << toUtf8(c.line) << " at " << c.column;
        EXPECT_EQ(end, c.end) << toUtf8(c.line) << " at " << c.column;
    }
    int start = 0;
    int end = 0;
    EXPECT_FALSE(selectWordIn(L"", 0, &start, &end));
}

TEST(ManageViewSelectionTest, HitTestingFollowsTheMeasuredMetrics)
{
    // Wine's "Consolas" is 13 pixels high and 7 wide; any metrics give the
    // same cells.
    for (const int height : {12, 13}) {
        const int width = 7;
        const std::vector<std::wstring> lines = {L"abcdef", L"\xD83D\xDE00z", L""};
        struct TextCase
        {
            int x;
            int y;
            ViewPosition at;
        };
        const TextCase textCases[] = {
            {6 + 2 * width, 4 + height / 2, {0, 2}},
            {6 + 99 * width, 4, {0, 6}},             // past the end of the line
            {0, 4 + 9 * height, {2, 0}},             // below the last line
            {6 + width + 1, 4 + height + 1, {1, 2}}, // inside the pair, right of its edge
            {6 + width, 4 + height + 1, {1, 0}},     // on its left edge
        };
        for (const TextCase& c : textCases)
            EXPECT_EQ(hitTestTextView(lines, c.x, c.y, height, width, 0, 0), c.at) << c.x << "," << c.y;
        EXPECT_EQ(hitTestTextView(lines, 6, 4, height, width, 1, 0), (ViewPosition{1, 0})) << "from the first line";

        struct HexCase
        {
            int column; // the character column of the dump line
            int offset; // pixels into it
            ViewPosition at;
        };
        const HexCase hexCases[] = {
            {10, 0, {0, 0}},  // byte 0's first digit
            {11, 6, {0, 1}},  // right half of byte 0's cell
            {34, 3, {0, 8}},  // the extra blank between bytes 7 and 8
            {59, 0, {0, 16}}, // the blank before the bar
            {60, 0, {0, 16}}, // the bar
            {61, 0, {0, 0}},  // character 0, its left half
            {61, 5, {0, 1}},  // its right half
            {76, 6, {0, 16}}, // the last character's right half
        };
        for (const HexCase& c : hexCases)
            EXPECT_EQ(hitTestHexView(40, 3 + c.column * width + c.offset, 2, height, width, 0), c.at) << c.column;
        // The last row holds 8 bytes: no column past them.
        EXPECT_EQ(hitTestHexView(40, 3 + 60 * width, 2 + 2 * height, height, width, 0), (ViewPosition{2, 8}));
        EXPECT_EQ(hitTestHexView(40, 3, 2 + 9 * height, height, width, 0).line, 2) << "below the last row";
    }
}

namespace {

// Ctrl held (or not) for the keys the pane reads, as the keyboard would.
void holdControl(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

void pressCtrl(HWND pane, WPARAM key)
{
    holdControl(true);
    SendMessageW(pane, WM_KEYDOWN, key, 0);
    holdControl(false);
}

LPARAM at(int x, int y)
{
    return MAKELPARAM(x, y);
}

}

TEST_F(ManageViewTest, SelectingInTheTextViewCopiesANewEntryOntoTheClipboard)
{
    std::string many;
    for (int i = 1; i <= 60; ++i)
        many += "row " + std::to_string(i) + (i == 2 ? " alpha beta" : "") + "\n";
    addTexts({many});
    open();
    selectRows({0});
    clickTab(1);
    ASSERT_EQ(selectedTab(), 1);
    HWND pane = item(IDC_MANAGE_VIEW);
    const int h = previewFontHeight(true);
    const int w = previewFixedCharWidth();
    auto point = [&](int line, int column) { return at(6 + column * w + 1, 4 + line * h + h / 2); };

    // From the middle of line 2 to the middle of line 4.
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, point(1, 2));
    SendMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, point(3, 3));
    SendMessageW(pane, WM_LBUTTONUP, 0, point(3, 3));
    pressCtrl(pane, 'C');
    ASSERT_EQ(m_monitor->entryCount(), 2);
    EXPECT_EQ(entryText(0), "w 2 alpha beta\r\nrow 3\r\nrow");
    std::string clipboard;
    ASSERT_TRUE(clipboardText(nullptr, clipboard));
    EXPECT_EQ(clipboard, "w 2 alpha beta\r\nrow 3\r\nrow");

    // A double click on the blank after "alpha" selects the word.
    ASSERT_TRUE(pumpUntil([&] { return rowIndices().size() == 2; }, 5000));
    selectRows({1});
    clickTab(1);
    SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, point(1, 11));
    pressCtrl(pane, 'C');
    EXPECT_EQ(entryText(0), "alpha");

    // Dragging below the pane scrolls a line each tick and extends the
    // selection to the line then under the mouse.
    ASSERT_TRUE(pumpUntil([&] { return rowIndices().size() == 3; }, 5000));
    selectRows({2});
    clickTab(1);
    ASSERT_TRUE(IsWindowVisible(item(IDC_MANAGE_VIEW_VSCROLL)));
    RECT client{};
    GetClientRect(pane, &client);
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, point(0, 0));
    SendMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, at(10, client.bottom + 10));
    const int before = scrollInfo(IDC_MANAGE_VIEW_VSCROLL).nPos;
    SendMessageW(pane, WM_TIMER, 0x5053, 0);
    SendMessageW(pane, WM_TIMER, 0x5053, 0);
    EXPECT_EQ(scrollInfo(IDC_MANAGE_VIEW_VSCROLL).nPos, before + 2);
    SendMessageW(pane, WM_LBUTTONUP, 0, at(10, client.bottom + 10));
    pressCtrl(pane, 'C');
    const std::string dragged = entryText(0);
    EXPECT_EQ(dragged.rfind("row 1\r\nrow 2 alpha beta\r\n", 0), 0u) << dragged;
    const int lines = static_cast<int>(std::count(dragged.begin(), dragged.end(), '\n')) + 1;
    EXPECT_GT(lines, 2);
    // The wheel scrolls three lines a notch.
    const int wheelFrom = scrollInfo(IDC_MANAGE_VIEW_VSCROLL).nPos;
    SendMessageW(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(scrollInfo(IDC_MANAGE_VIEW_VSCROLL).nPos, wheelFrom + 3);

    // Ctrl+A selects all of it.
    ASSERT_TRUE(pumpUntil([&] { return rowIndices().size() == 4; }, 5000));
    const std::vector<int> indices = rowIndices();
    const int manyRow = static_cast<int>(std::find(indices.begin(), indices.end(), 3) - indices.begin());
    selectRows({manyRow});
    clickTab(1);
    pressCtrl(pane, 'A');
    pressCtrl(pane, 'C');
    std::string all = many.substr(0, many.size() - 1);
    for (size_t i = all.find('\n'); i != std::string::npos; i = all.find('\n', i + 2))
        all.replace(i, 1, "\r\n");
    EXPECT_EQ(entryText(0), all);
}

TEST_F(ManageViewTest, AHexRowCopiesItsPairsAndACopyAPluginDeclinesLeavesTheClipboard)
{
    std::vector<unsigned char> bytes(20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(0x41 + i);
    addEntry(new PersistedGenericClipboardEntry("Quibo Test Binary", bytes.data(), static_cast<int>(bytes.size())));
    open();
    selectRows({0});
    clickTab(2);
    ASSERT_EQ(selectedTab(), 2);
    HWND pane = item(IDC_MANAGE_VIEW);
    const HexFontMetrics metrics = hexFontMetrics();
    // A double click on the last, partial row takes its 4 bytes.
    SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, at(3 + 12 * metrics.charWidth, 2 + metrics.lineHeight + 2));
    pressCtrl(pane, 'C');
    ASSERT_EQ(m_monitor->entryCount(), 2);
    EXPECT_EQ(entryText(0), "51 52 53 54");
    std::string clipboard;
    ASSERT_TRUE(clipboardText(nullptr, clipboard));
    EXPECT_EQ(clipboard, "51 52 53 54");

    // A plug-in that declines every capture: nothing is added, and the
    // clipboard keeps what another program put there (the newest entry is
    // not written back in its place).
    ASSERT_TRUE(pumpUntil([&] { return rowIndices().size() == 2; }, 5000));
    TestPluginFolder plugins({"declining_monitor.koc"});
    ASSERT_EQ(plugins.loadedCount(), 1);
    m_writer.writeText("from elsewhere");
    pump(50);
    ASSERT_TRUE(clipboardText(nullptr, clipboard));
    ASSERT_EQ(clipboard, "from elsewhere");
    selectRows({1});
    clickTab(2);
    SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, at(3 + 12 * metrics.charWidth, 2 + 2));
    pressCtrl(pane, 'C');
    EXPECT_EQ(m_monitor->entryCount(), 2);
    pump(50);
    ASSERT_TRUE(clipboardText(nullptr, clipboard));
    EXPECT_EQ(clipboard, "from elsewhere");
}

TEST_F(ManageViewTest, AViewThatFindsNoMemoryShowsAndCopiesNothingAndTheWindowGoesOn)
{
    // Limits far below these texts stand for the memory a view of gigabytes
    // does not find. Short lines: the table of lines, the copies and the
    // content's own copy need more than the sanitised text (3000 lines of 9
    // bytes: 27000 bytes, the sanitised text 54001, the table 96000, the
    // pairs 81000). One long line: measuring its width needs more than
    // the sanitised text (20000 bytes: 40001, its UTF-16 form over 48 KiB).
    // Under a limit nothing is pumped, so the painting (which needs a
    // visible line's worth) runs without one.
    std::string rows;
    for (int i = 0; i < 3000; ++i)
        rows += "row " + std::to_string(1000 + i) + "\n";
    addTexts({std::string(20000, 'w'), rows});
    open();
    HWND pane = item(IDC_MANAGE_VIEW);
    HWND vertical = item(IDC_MANAGE_VIEW_VSCROLL);
    HWND horizontal = item(IDC_MANAGE_VIEW_HSCROLL);
    const int entries = m_monitor->entryCount();

    // The content's copy for the Text view: the view shows as for content
    // that is not available, and nothing is selected or copied.
    selectRows({0});
    {
        LargeAllocationLimit limit(16 * 1024);
        pressTab(1);
        pressCtrl(pane, 'A');
        pressCtrl(pane, 'C');
        EXPECT_GT(limit.refused(), 0);
    }
    pump(20);
    EXPECT_EQ(selectedTab(), 1);
    EXPECT_FALSE(IsWindowVisible(vertical));
    EXPECT_EQ(m_monitor->entryCount(), entries);

    // The table of lines a selection needs: none, so nothing is selected.
    selectRows({0});
    ASSERT_TRUE(IsWindowVisible(vertical)) << "the content is back";
    {
        LargeAllocationLimit limit(64 * 1024);
        pressCtrl(pane, 'A');
        EXPECT_GT(limit.refused(), 0);
    }
    pressCtrl(pane, 'C');
    EXPECT_EQ(m_monitor->entryCount(), entries);

    // The hex pairs of a copy.
    clickTab(2);
    pressCtrl(pane, 'A');
    {
        LargeAllocationLimit limit(64 * 1024);
        pressCtrl(pane, 'C');
        EXPECT_GT(limit.refused(), 0);
    }
    EXPECT_EQ(m_monitor->entryCount(), entries);

    // The widest line's measure: the text shows without a sideways bar.
    selectRows({1});
    clickTab(1);
    ASSERT_TRUE(IsWindowVisible(horizontal));
    clickTab(2);
    {
        LargeAllocationLimit limit(48 * 1024);
        pressTab(1);
        EXPECT_GT(limit.refused(), 0);
    }
    pump(20);
    EXPECT_EQ(selectedTab(), 1);
    EXPECT_FALSE(IsWindowVisible(horizontal));

    // The text of a copy; the selection stays for a copy that finds memory.
    selectRows({0});
    pressCtrl(pane, 'A');
    {
        LargeAllocationLimit limit(16 * 1024);
        pressCtrl(pane, 'C');
        EXPECT_GT(limit.refused(), 0);
    }
    EXPECT_EQ(m_monitor->entryCount(), entries);
    pressCtrl(pane, 'C');
    ASSERT_EQ(m_monitor->entryCount(), entries + 1);
    std::string all = rows.substr(0, rows.size() - 1);
    for (size_t i = all.find('\n'); i != std::string::npos; i = all.find('\n', i + 2))
        all.replace(i, 1, "\r\n");
    EXPECT_EQ(entryText(0), all);
}

TEST_F(ManageViewTest, APictureLargerThanThePanePansAtFullSizeAndTheToggleIsSavedAtOnce)
{
    // Each pixel tells where it lies: red its column, green its row.
    constexpr int kSide = 240;
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels[y * kSide + x] = 0xFF000000u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8);
    addEntry(new PersistedClipboardBitmapEntry(kSide, kSide, pixels.data()));
    open();
    selectRows({0});
    EXPECT_EQ(selectedTab(), 0);
    EXPECT_TRUE(IsWindowVisible(item(IDC_MANAGE_FULL_VIEW))) << "the toggle shows with a picture";
    EXPECT_FALSE(IsWindowVisible(item(IDC_MANAGE_VIEW_VSCROLL)));
    HWND pane = item(IDC_MANAGE_VIEW);
    RECT client{};
    GetClientRect(pane, &client);
    ASSERT_LT(client.right, kSide);

    // A double click turns the full view on, saved at once.
    SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, at(20, 20));
    EXPECT_TRUE(g_manageDialogSettings.previewFull);
    EXPECT_EQ(IniFile(m_folder.file("quibo.ini").c_str()).getInt("quibo", "manage_preview_full", 0), 1);

    SendMessageW(pane, WM_SETCURSOR, reinterpret_cast<WPARAM>(pane), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEALL));

    // The pane drawn into a bitmap of its own, as the window draws it.
    auto pixelAt = [&](int x, int y) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_STATIC;
        draw.CtlID = IDC_MANAGE_VIEW;
        draw.hwndItem = pane;
        draw.hDC = dc;
        draw.rcItem = client;
        SendMessageW(m_window, WM_DRAWITEM, IDC_MANAGE_VIEW, reinterpret_cast<LPARAM>(&draw));
        const COLORREF color = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return color;
    };
    const COLORREF before = pixelAt(40, 40);
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, at(60, 60));
    SendMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, at(50, 55));
    SendMessageW(pane, WM_LBUTTONUP, 0, at(50, 55));
    const COLORREF dragged = pixelAt(40, 40);
    EXPECT_EQ(GetRValue(dragged) - GetRValue(before), 10) << "dragged 10 to the left";
    EXPECT_EQ(GetGValue(dragged) - GetGValue(before), 5) << "and 5 up";

    // Dragging far past the edge stops at the picture's corner.
    SendMessageW(pane, WM_LBUTTONDOWN, MK_LBUTTON, at(100, 100));
    SendMessageW(pane, WM_MOUSEMOVE, MK_LBUTTON, at(-2000, -2000));
    SendMessageW(pane, WM_LBUTTONUP, 0, at(-2000, -2000));
    const COLORREF corner = pixelAt(client.right - 7, client.bottom - 5);
    EXPECT_EQ(GetRValue(corner), kSide - 1);
    EXPECT_EQ(GetGValue(corner), kSide - 1);

    // The wheel pans upwards a quarter of its delta.
    const COLORREF wheelFrom = pixelAt(40, 40);
    SendMessageW(pane, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(GetGValue(wheelFrom) - GetGValue(pixelAt(40, 40)), WHEEL_DELTA / 4);

    SendMessageW(pane, WM_LBUTTONDBLCLK, MK_LBUTTON, at(20, 20));
    EXPECT_FALSE(g_manageDialogSettings.previewFull);
    EXPECT_EQ(IniFile(m_folder.file("quibo.ini").c_str()).getInt("quibo", "manage_preview_full", 1), 0);
}

namespace {

// The texts of the menu that opens while the action runs, disabled ones
// marked "(off)"; then the key picks its item (Escape for none).
std::vector<std::string> menuTexts(const std::function<void()>& open, UINT pick)
{
    std::vector<std::string> texts;
    MenuDriver driver;
    driver.forMenu(0)
        .run([&](HWND window) {
            const MenuModel* model = MenuWnd::fromWindow(window)->model();
            for (int i = 0; i < model->count(); ++i) {
                const MenuItem* entry = model->itemAt(i);
                std::string text = (entry->flags & kMenuItemSeparator) != 0 ? "-" : entry->text.getValueSafe();
                if ((entry->flags & kMenuItemDisabledMask) != 0)
                    text += " (off)";
                texts.push_back(text);
            }
        })
        .key(pick);
    open();
    EXPECT_FALSE(driver.watchdogFired());
    return texts;
}

}

TEST_F(ManageViewTest, TheContextMenusCopyAndSelectInTheViewAndExtractOrRemoveAFacet)
{
    const std::vector<uint8_t> html = {'<', 'i', '>'};
    copy({textItem("menu words"), bytesItem(registeredFormat("HTML Format"), html)});
    open();
    selectRows({0});
    clickTab(2);
    HWND pane = item(IDC_MANAGE_VIEW);
    auto openViewMenu = [&] { SendMessageW(pane, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pane), MAKELPARAM(-1, -1)); };
    // Nothing selected: no copy; "A" selects all.
    EXPECT_EQ(menuTexts(openViewMenu, 'A'),
              (std::vector<std::string>{"&Copy hex (off)", "Copy as &text (off)", "Select &All"}));
    EXPECT_EQ(menuTexts(openViewMenu, 'T'), (std::vector<std::string>{"&Copy hex", "Copy as &text", "Select &All"}));
    ASSERT_EQ(m_monitor->entryCount(), 2);
    // The copy is a plain text of its own; the clip of two formats is next.
    EXPECT_EQ(entryText(0), "menu words");
    EXPECT_EQ(entryText(1), "menu words");
    ASSERT_TRUE(pumpUntil([&] { return rowIndices().size() == 2; }, 5000));
    const std::vector<int> indices = rowIndices();
    selectRows({static_cast<int>(std::find(indices.begin(), indices.end(), 1) - indices.begin())});
    HWND facets = item(IDC_MANAGE_FACETS);
    ASSERT_TRUE(IsWindowEnabled(facets));
    auto openFacetMenu = [&] {
        SendMessageW(m_window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(facets), MAKELPARAM(-1, -1));
    };
    const int main = facetRowWith(L"  [current]  (");
    ASSERT_GE(main, 0);
    selectFacetRow(main);
    EXPECT_EQ(menuTexts(openFacetMenu, VK_ESCAPE), (std::vector<std::string>{"Extract", "Remove (off)"}));
    const int htmlRow = facetRowWith(L"HTML Format");
    ASSERT_GE(htmlRow, 0);
    selectFacetRow(htmlRow);
    menuTexts(openFacetMenu, 'R');
    EXPECT_EQ(facetRowWith(L"HTML Format"), -1) << "removed, and the list follows";
}

namespace {

// The lab's renderer R1 renders the HTML format as a text.
class ManageRendererViewTest : public ManageViewTest
{
protected:
    void SetUp() override
    {
        ManageViewTest::SetUp();
        m_previousEngine = setFacetEngine(&m_engine);
        m_lab = std::make_unique<RendererLab>();
        ASSERT_TRUE(m_lab->loaded());
        adoptRendererRegistry(RendererRegistry());
        LabRendererConfig html = labRenderer(1);
        rankFormat(html, "HTML Format", 0);
        giveText(html, "rendered");
        m_lab->setRenderer(1, html);
        m_lab->offer(0, {1});
        rebuildRendererRegistry();
    }

    void TearDown() override
    {
        close();
        adoptRendererRegistry(RendererRegistry());
        setFacetEngine(m_previousEngine);
        m_lab.reset();
        ManageViewTest::TearDown();
    }

    std::unique_ptr<RendererLab> m_lab;

private:
    HostFacetEngine m_engine;
    FacetEngine* m_previousEngine = nullptr;
};

// Left, top, right and bottom of the control in the window's client area.
std::vector<LONG> placeOf(HWND window, HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

}

TEST_F(ManageRendererViewTest, AChosenRendererViewReturnsForTheNextEntryThatHasIt)
{
    const UINT htmlFormat = registeredFormat("HTML Format");
    copy({textItem("first"), bytesItem(htmlFormat, {'<', 'b', '>'})});
    copy({textItem("second"), bytesItem(htmlFormat, {'<', 'i', '>'})});
    addTexts({"plain only"});
    open();
    const std::vector<int> indices = rowIndices();
    auto rowOf = [&](int index) {
        return static_cast<int>(std::find(indices.begin(), indices.end(), index) - indices.begin());
    };

    selectRows({rowOf(2)});
    int htmlRow = facetRowWith(L"HTML Format");
    ASSERT_GE(htmlRow, 0);
    selectFacetRow(htmlRow);
    ASSERT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"R1", L"Text", L"Hex"}));
    clickTab(1);
    EXPECT_EQ(selectedTab(), 1);

    // The next entry with a row of the same renderer shows it again.
    selectRows({rowOf(1)});
    htmlRow = facetRowWith(L"HTML Format");
    ASSERT_GE(htmlRow, 0);
    selectFacetRow(htmlRow);
    EXPECT_EQ(selectedTab(), 1);
    EXPECT_EQ(tabLabels()[1], L"R1");

    // One without it falls back to Auto.
    selectRows({rowOf(0)});
    EXPECT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"Text", L"Hex"}));
    EXPECT_EQ(selectedTab(), 0);
}

TEST_F(ManageRendererViewTest, NewTabsPutTheTabControlBackInItsPlace)
{
    copy({textItem("first"), bytesItem(registeredFormat("HTML Format"), {'<', 'b', '>'})});
    open();
    selectRows({0});
    ASSERT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"Text", L"Hex"}));
    HWND tabs = item(IDC_MANAGE_VIEW_TABS);
    RECT client{};
    GetClientRect(m_window, &client);
    const RECT r = computeManageLayout(client.right, client.bottom, g_manageDialogSettings.splitPercent).viewTabs;
    const std::vector<LONG> place = {r.left, r.top, r.right, r.bottom};
    ASSERT_EQ(placeOf(m_window, tabs), place);

    SetWindowPos(tabs, nullptr, r.left + 30, r.top + 40, 50, 12, SWP_NOZORDER | SWP_NOACTIVATE);
    const int htmlRow = facetRowWith(L"HTML Format");
    ASSERT_GE(htmlRow, 0);
    selectFacetRow(htmlRow);
    ASSERT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"R1", L"Text", L"Hex"}));
    EXPECT_EQ(placeOf(m_window, tabs), place);
}

TEST_F(ManageRendererViewTest, ClosingWhileARowIsPressedShowsNoViewOnTheWayOut)
{
    // R1 renders texts too: each showing of a text's view makes an instance.
    LabRendererConfig texts = labRenderer(1);
    rankFormat(texts, "CF_UNICODETEXT", 0);
    giveText(texts, "rendered");
    m_lab->setRenderer(1, texts);
    rebuildRendererRegistry();
    addTexts({"one", "two"});
    HWND window = open();
    selectRows({0});
    ASSERT_EQ(tabLabels(), (std::vector<std::wstring>{L"Auto", L"R1", L"Text", L"Hex"}));

    mouseDown(list(), rowPoint(list(), 1));
    const int made = m_lab->stats(1).instancesMade;
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(window); }, 10000));
    m_window = nullptr;
    EXPECT_EQ(m_lab->stats(1).instancesMade, made);
}

TEST_F(ManageViewTest, ExtractingAFileListsMainFormatCopiesItsFilesWithoutAMessage)
{
    copy({dropItem({"C:\\data\\one.txt", "C:\\data\\two.txt", "C:\\data\\three.txt"}),
          bytesItem(registeredFormat("Quibo Test Extra"), {1, 2, 3})});
    ASSERT_EQ(m_monitor->entryCount(), 1);
    ClipboardEntry* source = m_monitor->entryAt(0);
    ASSERT_EQ(source->typeCode(), FileListEntryType);
    open();
    selectRows({0});
    const int main = facetRowWith(L"  [current]  (");
    ASSERT_GE(main, 0) << "a second format keeps the list enabled";
    selectFacetRow(main);
    ScriptedMessageBoxes boxes;
    command(IDC_MANAGE_EXTRACT);
    EXPECT_TRUE(boxes.shownTexts().empty());
    ASSERT_EQ(m_monitor->entryCount(), 2);
    ClipboardEntry* extracted = m_monitor->entryAt(0);
    EXPECT_EQ(extracted->typeCode(), FileListEntryType);
    EXPECT_EQ(extracted->viewFileNameCount(), 3);
    EXPECT_EQ(m_monitor->entryAt(1), source);
}
