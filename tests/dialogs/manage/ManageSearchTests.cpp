#include "clipmon/ClipboardMonitor.h"
#include "dialogs/manage/ManageDialogIds.h"
#include "dialogs/manage/ManageTestSupport.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/clipmon/MixedHistory.h"
#include "search/TextMatch.h"

#include <gtest/gtest.h>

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
