/*
 * Checks MenuModel's editing and lookup rules with plain calls, reading the results back through
 * count, itemAt and the lookup methods. The replaced global operator new and delete below keep a
 * running count of live heap blocks. The removal test compares that count before a submenu tree is
 * built with the count after its opener is removed. RecordingListener and a local listener class
 * show which model's listener hears a change, and when appendSubmenu sends its notice.
 */
#include "wnd/menu/MenuModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Counts the objects alive on the C++ heap, so a test can see that a removal
// deleted a whole submenu tree (menu items and models are made with new).
namespace {
// Net number of blocks handed out by the replaced operator new and not yet freed. It counts every
// allocation made through these operators, not only menu objects, so a test only compares two
// readings.
std::atomic<long> g_liveHeapObjects{0};
}

void* operator new(std::size_t size)
{
    // Asks malloc for at least one byte, because a zero-size operator new must still return a
    // non-null pointer, and malloc(0) need not.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    ++g_liveHeapObjects;
    return block;
}

// GCC takes free() inside a replaced operator delete for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    // Deleting null is allowed and frees nothing, so it must not lower the count.
    if (block == nullptr)
        return;
    --g_liveHeapObjects;
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    // Sized deletes forward here, so each freed block lowers the count exactly once whichever form
    // is called.
    operator delete(block);
}
#pragma GCC diagnostic pop

namespace {

// Counts onModelChanged calls and remembers the model passed to the latest one.
class RecordingListener : public MenuModelListener
{
public:
    void onModelChanged(MenuModel* model) override
    {
        ++calls;
        last = model;
    }
    int calls = 0;
    MenuModel* last = nullptr;
};

// Joins the item texts with commas: items a and b give "a,b", and an empty model gives an empty
// string.
std::string texts(const MenuModel& model)
{
    std::string joined;
    for (int i = 0; i < model.count(); ++i)
        joined += std::string(i ? "," : "") + model.itemAt(i)->text.getValueSafe();
    return joined;
}

TEST(MenuModel, InsertClampsThePosition)
{
    MenuModel model;
    model.appendItem(1, "a");
    model.appendItem(2, "b");
    model.appendItem(3, "c");
    // Positions are clamped: -5 becomes 0 and 1000 becomes the end, which gives first,a,b,c,last.
    model.insertItem(-5, 4, "first");
    model.insertItem(1000, 5, "last");
    EXPECT_EQ(texts(model), "first,a,b,c,last");
    // Null text is stored as an empty text, not as an unset one, because the "null" fallback is
    // not returned.
    model.insertItem(2, 6, nullptr);
    EXPECT_STREQ(model.itemAt(2)->text.getValueSafe("null"), "");
}

TEST(MenuModel, LookupsFindTheFirstAndSkipSeparators)
{
    MenuModel model;
    model.appendSeparator();
    model.appendItem(7, "one");
    model.appendSubmenu("sub");
    model.appendItem(7, "two");
    model.appendItem(9, "nine");

    EXPECT_EQ(model.indexOfId(7), 1);
    EXPECT_STREQ(model.findById(7)->text.getValue(), "one");
    // A separator carries id 0 too but is never found by id.
    EXPECT_EQ(model.indexOfId(0), 2);
    // Range lookups include both ends. 8..100 passes both id-7 items and finds id 9 at 4, and 0..0
    // finds the submenu opener at 2, not the separator.
    EXPECT_EQ(model.indexInIdRange(8, 100), 4);
    EXPECT_EQ(model.indexInIdRange(0, 0), 2);
    EXPECT_EQ(model.indexOfId(42), -1);
    EXPECT_EQ(model.findById(42), nullptr);
    EXPECT_EQ(model.indexOfItem(model.itemAt(3)), 3);
    EXPECT_EQ(model.indexOfItem(nullptr), -1);
}

TEST(MenuModel, UidsStartAtOneAndAreNeverReused)
{
    MenuModel model;
    // An item made outside any model has uid 0, and uid 0 never matches in a model.
    const MenuItem outside(1, "not inserted", 0, false, 0);
    EXPECT_EQ(outside.uid, 0u);
    EXPECT_EQ(model.indexOfUid(0), -1);

    model.appendItem(1, "a");
    model.appendItem(2, "b");
    MenuItem* third = model.appendItem(3, "c");
    EXPECT_EQ(model.itemAt(0)->uid, 1u);
    EXPECT_EQ(third->uid, 3u);
    EXPECT_EQ(model.indexOfUid(3), 2);
    ASSERT_TRUE(model.removeItem(third));
    EXPECT_EQ(model.indexOfUid(3), -1);
    // The removed uid 3 is not handed out again, so the next item gets 4 or more.
    EXPECT_GE(model.appendItem(4, "d")->uid, 4u);
    EXPECT_EQ(model.indexOfUid(0), -1);
}

TEST(MenuModel, RemovingASubmenuItemDeletesTheWholeTree)
{
    MenuModel model;
    model.appendItem(1, "keep");
    // Read after the kept item exists. Getting back to exactly this value after the removal means
    // every block allocated while building the tree was freed.
    const long before = g_liveHeapObjects.load();
    MenuItem* opener = model.appendSubmenu("tree");
    MenuItem* inner = opener->submenu->appendSubmenu("inner");
    inner->submenu->appendItem(5, "leaf");
    inner->submenu->appendItem(6, "leaf 2");
    opener->submenu->appendItem(7, "sibling");
    EXPECT_GT(g_liveHeapObjects.load(), before);

    ASSERT_TRUE(model.removeItem(opener));
    EXPECT_EQ(g_liveHeapObjects.load(), before);
    EXPECT_EQ(texts(model), "keep");
}

TEST(MenuModel, ChangesByIdReplaceAndRemove)
{
    MenuModel model;
    model.appendSeparator();
    model.appendItem(4, "four");
    // The separator is not found by id, so id 0 modifies nothing.
    EXPECT_FALSE(model.modifyById(0, "separator", 1));
    // Null text is stored as empty, and the flags are replaced outright rather than combined.
    ASSERT_TRUE(model.modifyById(4, nullptr, kMenuItemChecked));
    EXPECT_STREQ(model.itemAt(1)->text.getValueSafe("null"), "");
    EXPECT_EQ(model.itemAt(1)->flags, static_cast<uint32_t>(kMenuItemChecked));
    EXPECT_FALSE(model.removeById(0));
    EXPECT_TRUE(model.removeById(4));
    EXPECT_FALSE(model.removeById(4));
    EXPECT_EQ(model.count(), 1);

    MenuModel other;
    MenuItem* foreign = other.appendItem(1, "foreign");
    EXPECT_FALSE(model.removeItem(foreign));
}

TEST(MenuModel, ChangeTellsOnlyItsOwnLevelsListener)
{
    MenuModel root;
    MenuItem* opener = root.appendSubmenu("sub");
    RecordingListener rootListener;
    RecordingListener subListener;
    root.setListener(&rootListener);
    opener->submenu->setListener(&subListener);

    const uint32_t rootRevision = root.revision();
    MenuItem* leaf = opener->submenu->appendItem(1, "leaf");
    leaf->setText("renamed");
    leaf->setOwnerDrawn(true);
    opener->submenu->modifyById(1, "again", 0);
    opener->submenu->removeById(1);
    // Append, setText, setOwnerDrawn, modifyById and removeById each notify the submenu's listener
    // once. None of them reaches the root's listener or changes the root's revision.
    EXPECT_EQ(subListener.calls, 5);
    EXPECT_EQ(subListener.last, opener->submenu);
    EXPECT_EQ(rootListener.calls, 0);
    EXPECT_EQ(root.revision(), rootRevision);

    opener->setText("renamed sub");
    root.appendSeparator();
    EXPECT_EQ(rootListener.calls, 2);
    // Renaming the opener is a change at the root level, so it and the new separator each bump the
    // root's revision by one.
    EXPECT_EQ(root.revision(), rootRevision + 2);
    EXPECT_EQ(subListener.calls, 5);

    // Locals are destroyed in reverse order, so the listeners go before the models; detaching
    // first leaves the models holding no pointer to them.
    root.setListener(nullptr);
    opener->submenu->setListener(nullptr);
}

TEST(MenuModel, SubmenuItemIsNotifiedBeforeItsSubmenuExists)
{
    class SubmenuSeen : public MenuModelListener
    {
    public:
        void onModelChanged(MenuModel* model) override
        {
            const MenuItem* last = model->itemAt(model->count() - 1);
            // Reads the newest item when notified. sawSubmenu starts true, so only a notification
            // that saw a null submenu makes it false.
            sawSubmenu = last->submenu != nullptr;
        }
        bool sawSubmenu = true;
    };
    MenuModel model;
    SubmenuSeen listener;
    model.setListener(&listener);
    // The item is announced when it is added, before its submenu is attached. Afterwards the item
    // has a submenu, id 0 and the flags given.
    MenuItem* item = model.appendSubmenu("sub", kMenuItemDefault);
    EXPECT_FALSE(listener.sawSubmenu);
    ASSERT_NE(item->submenu, nullptr);
    EXPECT_EQ(item->id, 0u);
    EXPECT_EQ(item->flags, static_cast<uint32_t>(kMenuItemDefault));
    model.setListener(nullptr);
}

}
