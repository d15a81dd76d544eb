#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipmon/MixedHistory.h"
#include "fixtures/manage/FullHistory.h"
#include "search/TextMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using ManageSearchTest = ManageWindowTest;

std::vector<int> allIndices(int count)
{
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back(i);
    return indices;
}

bool containsNoCase(const String* text, const std::string& pattern)
{
    if (text == nullptr)
        return false;
    const char* begin = text->getValueSafe();
    const char* end = begin + text->len();
    return std::search(begin, end, pattern.begin(), pattern.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != end;
}

}

TEST_F(ManageSearchTest, AnEmptyTextListsEveryCheckedTypeInOrderWithoutABackgroundPass)
{
    PersistedEntryFactories factories;
    fillMixedHistory(*m_monitor, 12);
    open();
    EXPECT_TRUE(manageSearchIdle()) << "no background pass after the quick one";
    EXPECT_EQ(rowIndices(), allIndices(12));

    SendMessageW(item(IDC_MANAGE_SHOW_IMAGES), BM_CLICK, 0, 0);
    EXPECT_TRUE(manageSearchIdle());
    std::vector<int> withoutImages;
    for (int i = 0; i < 12; ++i) {
        if (m_monitor->entryAt(i)->typeCode() != BitmapEntryType)
            withoutImages.push_back(i);
    }
    EXPECT_LT(withoutImages.size(), 12u);
    EXPECT_EQ(rowIndices(), withoutImages);
}

TEST_F(ManageSearchTest, ALargeTextMatchingOnlyInItsFullTextComesLast)
{
    // 1 MiB whose kept part does not hold the word, between short texts
    // that do.
    std::string large(1024 * 1024, 'x');
    large.replace(large.size() - 8, 6, "needle");
    addTexts({"a needle", large, "needle too", "nothing"});
    open();
    search(L"needle");
    EXPECT_EQ(rowIndices(), (std::vector<int>{1, 3, 2}));

    // Without the Text filter the background pass adds nothing either.
    SendMessageW(item(IDC_MANAGE_SHOW_TEXT), BM_CLICK, 0, 0);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(rowIndices().empty());
}

TEST_F(ManageSearchTest, ARegularExpressionThatDoesNotCompileListsNothing)
{
    addTexts({"f(x)", "g"});
    open();
    search(L"(");
    EXPECT_EQ(rowIndices(), (std::vector<int>{1})) << "plain text finds the bracket";
    SendMessageW(GetDlgItem(item(IDC_MANAGE_SEARCH), IDC_MANAGE_REGEX), BM_CLICK, 0, 0);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(rowIndices().empty());
}

// One history for both checks: it is about 215 MiB.
TEST_F(ManageSearchTest, AFullHistoryListsEveryMatchAndNoOlderTextsRowAfterANewerOnesFirst)
{
    fillFullHistory(*m_monitor);
    ASSERT_EQ(m_monitor->entryCount(), kFullHistoryEntries);
    open();
    ASSERT_EQ(rowIndices().size(), static_cast<size_t>(kFullHistoryEntries));

    // What the quick pass finds in the kept texts, then what only the full
    // texts hold, each in history order.
    const std::string needle = "needle";
    std::vector<int> quick;
    std::vector<int> background;
    for (int i = 0; i < kFullHistoryEntries; ++i) {
        ClipboardEntry* entry = m_monitor->entryAt(i);
        if (containsNoCase(&entry->viewText(), needle))
            quick.push_back(i);
        else if (containsNoCase(entry->text.get(), needle))
            background.push_back(i);
    }
    ASSERT_FALSE(background.empty());
    std::vector<int> expected = quick;
    expected.insert(expected.end(), background.begin(), background.end());
    search(L"needle");
    EXPECT_EQ(rowIndices(), expected);

    // Quick keystrokes: each refill starts from an empty list, so every row
    // seen belongs to the text typed last.
    const std::wstring typed = L"Needle1008";
    for (size_t length = 1; length <= typed.size(); ++length) {
        const std::wstring text = typed.substr(0, length);
        SetWindowTextW(item(IDC_MANAGE_SEARCH), text.c_str());
        const std::string pattern(text.begin(), text.end());
        for (int sample = 0; sample < 3; ++sample) {
            pump(4);
            for (int index : rowIndices())
                ASSERT_TRUE(containsNoCase(m_monitor->entryAt(index)->text.get(), pattern))
                    << "row of entry " << index << " listed for " << pattern;
        }
    }
    ASSERT_TRUE(waitIdle(30000));
    // Serial 8 is the first long text, its needle in the kept part.
    EXPECT_EQ(rowIndices(), (std::vector<int>{8}));
}
