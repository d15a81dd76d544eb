#include "cliphost/render/ViewRows.h"
#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "dialogs/manage/view/ManageDetails.h"
#include "dialogs/manage/view/ManageViewPane.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/view/ResidentViewState.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WideStrings.h"
#include "fixtures/clipboard/ClipboardWriter.h"
#include "fixtures/dialogs/DialogScript.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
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
        HWND tabs = item(IDC_MANAGE_VIEW_TABS);
        RECT r{};
        SendMessageW(tabs, TCM_GETITEMRECT, tab, reinterpret_cast<LPARAM>(&r));
        const LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(tabs, WM_LBUTTONUP, 0, point);
        pump(20);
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
