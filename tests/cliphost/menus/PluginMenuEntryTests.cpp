/*
 * Tests the entry items that a popup modifier adds with code 80. SetUp publishes one hosted text
 * entry from the probe module. Modifier 0 of the lab is then scripted to add entry items that
 * point at it. The tests check which handle and key pairs give an item, what command ids and flags
 * those items take, and what findPluginMenuEntryRef returns. They also check what remains after
 * the collection is cleared, an item is removed or the handlers are reset.
 */
#include "cliphost/hosted/HostedFixture.h"
#include "cliphost/menus/MenuLab.h"

#include "cliphost/hosted/HostedEntryRecord.h"
#include "cliphost/menus/PluginMenus.h"
#include "cliphost/menus/PopupModifierTarget.h"
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The probe publishes hosted entries of its module ("probe"); the lab's
// first modifier shows them as entry items.
class PluginMenuEntryTest : public HostedTest
{
protected:
    void SetUp() override
    {
        HostedTest::SetUp();
        ASSERT_TRUE(lab.loaded());
        // Closing first restarts command ids at 4096, which the tests' id checks rely on.
        closePluginMenus();
        startHostedEntries();
        m_collection = open("menu");
        publishTexts(m_collection, {"hosted text"});
        m_entry = publishedEntry(m_collection, 0);
        ASSERT_NE(m_entry, nullptr);
    }

    void TearDown() override
    {
        // Handlers are detached before the menus are closed, leaving no entry records for the next
        // test.
        resetPluginMenuHandlers();
        closePluginMenus();
        HostedTest::TearDown();
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> all;
        for (int i = 0; i < model.count(); ++i)
            all.push_back(model.itemAt(i)->text.getValueSafe());
        return all;
    }

    MenuLab lab;
    MenuModel model;
    void* m_collection = nullptr;
    void* m_entry = nullptr;
};

}

TEST_F(PluginMenuEntryTest, OnlyRegisteredHandlesUnderThePassingKeysGiveEntryItems)
{
    int notAHandle = 0;
    struct Case
    {
        const char* name;
        void* entry;
        const char* key;
        bool added;
    };
    // Only a null key, an empty key or the owner's exact name are accepted, and the comparison is
    // case-sensitive; a pointer that is not a registered handle is refused whatever its key.
    const Case cases[] = {
        {"null key", m_entry, nullptr, true},
        {"empty key", m_entry, "", true},
        {"the owner's name", m_entry, kModule, true},
        {"another module", m_entry, "other", false},
        {"the owner's name in capitals", m_entry, "PROBE", false},
        {"not a handle", &notAHandle, nullptr, false},
        {"null", nullptr, nullptr, false},
    };
    std::vector<MenuLabStep> steps;
    int id = 0;
    for (const Case& c : cases)
        steps.push_back(labEntryItem(++id, c.entry, c.key));
    // The plain item comes after four refused ones yet gets 4099, right after the three accepted
    // items at 4096 to 4098.
    steps.push_back(labItem(QuiboMenuHandler::APPEND_ITEM, 99, "plain"));
    lab.script(0, labBuild(steps));
    addPopupModifierItems(&model, 0, 0);

    EXPECT_EQ(labels(), (std::vector<std::string>{"hosted text", "hosted text", "hosted text", "plain"}));
    for (int i = 0; i < 3; ++i) {
        const MenuItem* item = model.itemAt(i);
        EXPECT_EQ(item->id, static_cast<uint32_t>(4096 + i)) << "refused ones take no index";
        EXPECT_TRUE(item->ownerDrawn);
        EXPECT_EQ(item->flags, static_cast<uint32_t>(kMenuItemOwnAlpha));
        const std::shared_ptr<HostedEntryRecord> record = findPluginMenuEntryRef(static_cast<int>(item->id));
        ASSERT_TRUE(record);
        EXPECT_NE(HostedEntryRecord::entry(record), nullptr);
    }
    EXPECT_FALSE(findPluginMenuEntryRef(4099)) << "a plain item";
    EXPECT_FALSE(findPluginMenuEntryRef(2048));
    // A choice of an entry item reaches its plug-in with its id.
    EXPECT_EQ(dispatchPluginMenuCommand(4097), 1);
    ASSERT_EQ(lab.events(30).size(), 1u);
    EXPECT_EQ(lab.events(30)[0].id, 2);
    // Releases the entry published in SetUp.
    releaseEntry(m_entry);
}

TEST_F(PluginMenuEntryTest, Code50OnAnEntryItemKeepsItsLabelAndAGoneEntryKeepsItsItem)
{
    lab.script(0, labBuild({labEntryItem(1, m_entry, nullptr)}));
    addPopupModifierItems(&model, 0, 0);
    Dispatchable* handler = lab.handler(0);
    // Flags 0x1 and 0x8 become grayed and checked, own alpha stays set, and the hosted text is not
    // replaced by "renamed".
    ASSERT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::SET_ITEM, 0x1 | 0x8, 1, "renamed"), 1);
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.itemAt(0)->text.getValueSafe(), std::string("hosted text"));
    EXPECT_EQ(model.itemAt(0)->flags, static_cast<uint32_t>(kMenuItemGrayed | kMenuItemChecked | kMenuItemOwnAlpha));
    EXPECT_TRUE(model.itemAt(0)->ownerDrawn);

    // The plug-in clears its collection: the item stays, without an entry,
    // and the same handle gives no new item.
    probe().object(m_collection, QuiboHostedEntryCollection::CLEAR, 0);
    const std::shared_ptr<HostedEntryRecord> record = findPluginMenuEntryRef(4096);
    ASSERT_TRUE(record) << "still an entry item";
    EXPECT_EQ(HostedEntryRecord::entry(record), nullptr);
    const char* noKey = nullptr;
    // Offering the same handle again still answers 1 but adds no item, since the entry is gone
    // from its collection.
    EXPECT_EQ(dispatchCallNoResult(handler, QuiboMenuHandler::ADD_ENTRY_ITEM, 2, m_entry, noKey), 1);
    EXPECT_EQ(model.count(), 1);

    // Detached, the items give no entry any more.
    resetPluginMenuHandlers();
    EXPECT_FALSE(findPluginMenuEntryRef(4096));
    releaseEntry(m_entry);
}

TEST_F(PluginMenuEntryTest, RemovingAnEntryItemLetsItsRecordGo)
{
    lab.script(0, labBuild({labEntryItem(1, m_entry, nullptr), labEntryItem(2, m_entry, nullptr)}));
    addPopupModifierItems(&model, 0, 0);
    // Removing lab id 1 drops the record at 4096, while its neighbour at 4097 keeps its own.
    ASSERT_EQ(dispatchCallNoResult(lab.handler(0), QuiboMenuHandler::REMOVE_ITEM, 1), 1);
    EXPECT_EQ(model.count(), 1);
    EXPECT_FALSE(findPluginMenuEntryRef(4096));
    EXPECT_TRUE(findPluginMenuEntryRef(4097));
    releaseEntry(m_entry);
}
