/*
 * Tests how the host builds the facet-provider part of a plug-in menu with the real test plug-in's
 * providers. Each test captures a text entry through the history monitor, configures providers
 * through FacetMenuLab, and calls buildFacetProviderMenu into the fixture's MenuModel. It then
 * reads the lab's statistics, the model's items, the plug-in menu handler and target counts, and
 * the payload diagnostics records. Menus are closed in SetUp, in TearDown and between cases, since
 * targets and the reads they hold last until closePluginMenus, and a choice is delivered through
 * dispatchPluginMenuCommand with the command ids the model's items carry.
 */
#include "cliphost/SnapshotFixture.h"
#include "cliphost/facetmenu/FacetMenuLab.h"

#include "cliphost/facetmenu/FacetProviderMenu.h"
#include "cliphost/facetmenu/FacetProviderTarget.h"
#include "cliphost/menus/PluginMenus.h"
#include "clipboard/ClipboardFormatList.h"
#include "entries/classes/ClipboardEntry.h"
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The host, the history monitor and the payload diagnostics as SnapshotTest
// has them, with the real plug-in "menu_lab.koc" and its facet-menu
// providers.
class FacetProviderMenuTest : public SnapshotTest
{
protected:
    void SetUp() override
    {
        SnapshotTest::SetUp();
        // Without the snapshot fixture nothing below can run, so the lab is not loaded.
        if (HasFatalFailure())
            return;
        lab = std::make_unique<FacetMenuLab>();
        ASSERT_TRUE(lab->loaded());
        // Ends any plug-in menus left open, so handler and target counts start at zero.
        closePluginMenus();
    }
    void TearDown() override
    {
        closePluginMenus();
        lab.reset();
        SnapshotTest::TearDown();
    }

    // A text capture, as the clipboard brings it: it becomes the current
    // clipboard entry.
    ClipboardEntry* capture(const char* text)
    {
        ClipboardFormatList formats;
        formats.names.emplace_back("CF_UNICODETEXT");
        formats.mainIndex = 0;
        // Returns the entry the monitor captured, which becomes the current entry.
        return m_monitor->captureText(text, formats, -1, 0, false);
    }
    static int winner(const ClipboardEntry* entry) { return entry->viewState ? entry->viewState->winner : -1; }
    int build(ClipboardEntry* entry, int origin = FacetMenuManageEntry)
    {
        // Returns the number of providers that got a handler, as the counts in the tests show (2
        // for two willing providers).
        return buildFacetProviderMenu(&model, entry, winner(entry), origin, GetDesktopWindow());
    }
    std::vector<std::string> itemTexts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < model.count(); ++i)
            texts.push_back(model.itemAt(i)->text.getValueSafe());
        return texts;
    }

    std::unique_ptr<FacetMenuLab> lab;
    MenuModel model;
};

struct ProviderKindCase
{
    int kind;
    bool asked;
};

} // namespace

TEST_F(FacetProviderMenuTest, OnlyKindsOneToNineAreAsked)
{
    ClipboardEntry* entry = capture("hello");
    // Kinds 0, 10, -1 and an unanswered kind are skipped before code 10 is asked; only 1 and 9 are
    // asked.
    const ProviderKindCase cases[] = {{0, false},  {10, false}, {-1, false}, {kFacetMenuLabUnanswered, false},
                              {1, true},   {9, true}};
    for (const ProviderKindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        lab->reset();
        lab->set(0, facetProvider("Tools", c.kind, {1}));
        EXPECT_EQ(build(entry), c.asked ? 1 : 0);
        EXPECT_EQ(lab->stats(0).wantsAsked, c.asked ? 1 : 0);
        EXPECT_EQ(lab->stats(0).itemsAsked, c.asked ? 1 : 0);
        // Closes the menu of this case, so its target does not remain for the next.
        closePluginMenus();
    }
}

TEST_F(FacetProviderMenuTest, AProviderWithoutANameIsSkipped)
{
    ClipboardEntry* entry = capture("hello");
    // An empty name, a null name and no answer to code 40 are the three cases; none may take part.
    FacetMenuLabProvider empty = facetProvider("", 1, {1});
    FacetMenuLabProvider null = facetProvider("Tools", 1, {1});
    null.nullName = true;
    FacetMenuLabProvider silent = facetProvider("Tools", 1, {1});
    silent.answersName = false;
    lab->set(0, empty);
    lab->set(1, null);
    lab->set(2, silent);
    EXPECT_EQ(build(entry), 0);
    for (int provider = 0; provider < kFacetMenuLabProviders; ++provider)
        EXPECT_EQ(lab->stats(provider).wantsAsked, 0) << "provider " << provider;
    EXPECT_EQ(pluginMenuTargetCount(), 0);
    EXPECT_EQ(model.count(), 0);
}

TEST_F(FacetProviderMenuTest, ReadsAreAccountedToTheProviderUnderTheFirst255BytesOfItsName)
{
    ClipboardEntry* entry = capture("hello");
    // A 300-byte name, so the label recorded must be only its first 255 bytes.
    const std::string name(300, 'n');
    FacetMenuLabProvider reader = facetProvider(name, 3, {1});
    reader.readsContent = true;
    lab->set(0, reader);
    ASSERT_EQ(build(entry), 1);
    ASSERT_TRUE(lab->stats(0).contentRead);
    EXPECT_STREQ(lab->stats(0).contentText, "hello");

    int counted = 0;
    // The fixture's records are checked for reads under the FacetMenu surface; exactly one must
    // come from the provider's read.
    for (const PayloadReferenceRecord& record : m_diagnostics.referenceRecords()) {
        if (record.request.surface != ContentSurface::FacetMenu)
            continue;
        ++counted;
        EXPECT_EQ(record.request.purpose, 2u) << "a provider of kind 3 reads as requester 2";
        EXPECT_EQ(std::string(record.request.label), name.substr(0, 255));
    }
    EXPECT_EQ(counted, 1);
    closePluginMenus();
    // Once the menus are closed no FacetMenu read is still recorded.
    for (const PayloadReferenceRecord& record : m_diagnostics.referenceRecords())
        EXPECT_NE(record.request.surface, static_cast<uint32_t>(ContentSurface::FacetMenu)) << "let go with the menu";
}

TEST_F(FacetProviderMenuTest, TwoWillingProvidersGetAHandlerEachOnTheOneModel)
{
    ClipboardEntry* entry = capture("hello");
    lab->set(0, facetProvider("First", 1, {7}));
    FacetMenuLabProvider declining = facetProvider("Declining", 1, {5});
    // Provider 1 is asked whether it wants to take part and declines, so it is never asked for
    // items.
    declining.wants = 0;
    lab->set(1, declining);
    lab->set(2, facetProvider("Second", 2, {8, 9}));

    EXPECT_EQ(build(entry), 2);
    EXPECT_EQ(pluginMenuHandlerCount(), 2);
    EXPECT_EQ(pluginMenuTargetCount(), 2);
    EXPECT_EQ(itemTexts(), (std::vector<std::string>{"Item 7", "Item 8", "Item 9"}));
    // Commands are numbered in item order from 4096, so items 7, 8 and 9 get 4096, 4097 and 4098.
    EXPECT_EQ(model.itemAt(0)->id, 4096u);
    EXPECT_EQ(model.itemAt(2)->id, 4098u);

    const FacetMenuLabStats first = lab->stats(0);
    const FacetMenuLabStats second = lab->stats(2);
    EXPECT_EQ(lab->stats(1).wantsAsked, 1);
    EXPECT_EQ(lab->stats(1).itemsAsked, 0);
    EXPECT_NE(first.lastHandler, second.lastHandler);
    EXPECT_NE(first.lastContext, second.lastContext) << "a context of its own for each provider";
    EXPECT_EQ(first.contextOrigin, FacetMenuManageEntry);

    // The choice reaches the provider of the item, with its context.
    EXPECT_EQ(dispatchPluginMenuCommand(4097), 1);
    EXPECT_EQ(lab->stats(2).chosen, 1);
    EXPECT_EQ(lab->stats(2).lastChosenId, 8);
    EXPECT_EQ(lab->stats(2).lastContext, second.lastContext);
    EXPECT_EQ(lab->stats(0).chosen, 0);
}

TEST_F(FacetProviderMenuTest, AnEntryOutsideTheHistoryGetsNoProvider)
{
    capture("listed");
    lab->set(0, facetProvider("Tools", 1, {1}));
    ClipboardEntry unlisted("not in the history");
    // An entry outside the history, a null entry and a null model each give no handler.
    EXPECT_EQ(build(&unlisted), 0);
    EXPECT_EQ(buildFacetProviderMenu(&model, nullptr, -1, FacetMenuTray, nullptr), 0);
    EXPECT_EQ(buildFacetProviderMenu(nullptr, m_monitor->entryAt(0), -1, FacetMenuTray, nullptr), 0);
    EXPECT_EQ(lab->stats(0).wantsAsked, 0);
    EXPECT_EQ(model.count(), 0);
}

struct ProviderChoiceCase
{
    const char* what;
    int origin;
    bool newCapture;
    bool delivered;
};

TEST_F(FacetProviderMenuTest, ATrayChoiceReachesItsProviderOnlyWhileTheEntryIsStillCurrent)
{
    // Only the tray checks that the entry is still current; the manage window delivers even after
    // a new capture.
    const ProviderChoiceCase cases[] = {
        {"tray, nothing captured since", FacetMenuTray, false, true},
        {"tray, a new capture since", FacetMenuTray, true, false},
        {"manage window, a new capture since", FacetMenuManageEntry, true, true},
    };
    for (const ProviderChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        lab->reset();
        lab->set(0, facetProvider("Tools", 1, {7}));
        ClipboardEntry* entry = capture("the entry of the menu");
        ASSERT_EQ(build(entry, c.origin), 1);
        // The new capture happens between building the menu and choosing from it.
        if (c.newCapture)
            capture("captured while the menu is open");
        EXPECT_EQ(dispatchPluginMenuCommand(4096), 1);
        EXPECT_EQ(lab->stats(0).chosen, c.delivered ? 1 : 0);
        closePluginMenus();
    }
}
