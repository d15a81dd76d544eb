/*
 * Tests the pointer containers and two value containers. PtrList holds non-owning, non-null
 * pointers and grows in fixed slot steps, while AutoDeletePtrList deletes its items when it ends.
 * PtrListSnapshot keeps the items as they were when it was made, so a walk goes on even after the
 * list changes. SortedPtrList marks itself unsorted on an out-of-order insert and sorts before it
 * searches. TList and ValueStack store copies of values. Letters and spell() let an order be read
 * as a short word, and fill() adds items through each list type's own addItem.
 */
#include "base/PtrList.h"
#include "base/SortedPtrList.h"
#include "base/TList.h"
#include "base/ValueStack.h"
#include "fixtures/CapturedAssertions.h"
#include "base/string/String.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Items named by one letter, so a list reads as a word.
struct Letters
{
    // Only their addresses go into the lists; the strings stay owned by this struct.
    String a{"a"}, b{"b"}, c{"c"}, x{"x"};
};

// Joins each item's text in list order; for example, a list holding a, b, a spells "aba".
std::string spell(const PtrList<String>& list)
{
    std::string word;
    for (const String* item : list)
        word += item->getValueSafe();
    return word;
}

// A template, so that a sorted list gets its own addItem.
template <class List>
void fill(List& list, std::initializer_list<String*> items)
{
    for (String* item : items)
        list.addItem(item);
}

} // namespace

TEST(PtrList, AddAtPositionAndMove)
{
    Letters l;
    PtrList<String> list;
    fill(list, {&l.a, &l.b});
    // With a position, addItem inserts there and returns the item it added.
    EXPECT_EQ(list.addItem(&l.x, 0), &l.x);
    EXPECT_EQ(spell(list), "xab");

    struct Move
    {
        int from, to;
        const char* result;
    };
    // The moved item lands in front of the item that held the destination index before the move,
    // so moving a from abc to 2 gives bac, not bca. A destination of -1 moves to the end, moving
    // an item onto its own index changes nothing, and a source index out of range is ignored.
    for (const Move& move : {Move{0, -1, "bca"}, Move{2, 0, "cab"}, Move{0, 2, "bac"}, Move{1, 1, "abc"},
                             Move{5, 0, "abc"}}) {
        SCOPED_TRACE(move.result);
        PtrList<String> moved;
        fill(moved, {&l.a, &l.b, &l.c});
        moved.moveItem(move.from, move.to);
        EXPECT_EQ(spell(moved), move.result);
    }
}

TEST(PtrList, RemoveFirstReportsRemainingOccurrences)
{
    Letters l;
    PtrList<String> list;
    fill(list, {&l.a, &l.b, &l.a});
    // Returns how many copies of the item remain after the first is removed: a, b, a minus the
    // first a leaves one a.
    EXPECT_EQ(list.removeFirst(&l.a), 1);
    EXPECT_EQ(spell(list), "ba");
    // An absent item or null removes nothing and returns 0.
    EXPECT_EQ(list.removeFirst(&l.c), 0);
    EXPECT_EQ(list.removeFirst(nullptr), 0);
    EXPECT_EQ(list.removeFirst(&l.a), 0);
    EXPECT_EQ(spell(list), "b");
}

TEST(PtrList, OutOfRangeIndexesAreHarmless)
{
    Letters l;
    PtrList<String> list;
    // enumItem gives null for any index outside 0 to count-1, and removing from an empty list
    // changes nothing.
    EXPECT_EQ(list.enumItem(0), nullptr);
    list.removeLast();
    fill(list, {&l.a, &l.b});
    list.removeAt(5);
    list.removeAt(-1);
    EXPECT_EQ(spell(list), "ab");
    EXPECT_EQ(list.enumItem(-1), nullptr);
    EXPECT_EQ(list.enumItem(2), nullptr);
    EXPECT_EQ(list.indexOf(&l.b), 1);
    EXPECT_EQ(list.indexOf(&l.c), -1);
    list.removeLast();
    EXPECT_EQ(spell(list), "a");
}

TEST(PtrList, GrowsBy128SlotsAndAppendFromGrowsExactly)
{
    std::vector<String> items(130);
    PtrList<String> list;
    list.addItem(&items[0]);
    // The first add allocates 128 slots at once, and the 129th add grows the list by another 128.
    EXPECT_EQ(list.getNumSlots(), 128);
    for (int i = 1; i < 128; ++i)
        list.addItem(&items[i]);
    EXPECT_EQ(list.getNumSlots(), 128);
    list.addItem(&items[128]);
    EXPECT_EQ(list.getNumSlots(), 256);

    PtrList<String> full;
    for (int i = 0; i < 128; ++i)
        full.addItem(&items[i]);
    PtrList<String> tail;
    fill(tail, {&items[128], &items[129]});
    // appendFrom grows to exactly the combined count, 128 + 2 = 130 slots, rather than by a
    // 128-slot step.
    full.appendFrom(&tail);
    EXPECT_EQ(full.getNumItems(), 130);
    EXPECT_EQ(full.getNumSlots(), 130);
    EXPECT_EQ(full.enumItem(129), &items[129]);

    PtrList<String> copy;
    // copyFrom into an empty list takes the source's items in order.
    copy.copyFrom(&tail);
    EXPECT_EQ(copy.getNumItems(), 2);
    EXPECT_EQ(copy.enumItem(0), &items[128]);

    // removeAll also frees the slots, back to zero capacity.
    list.removeAll();
    EXPECT_EQ(list.getNumItems(), 0);
    EXPECT_EQ(list.getNumSlots(), 0);
}

TEST(PtrList, MinimumSizeNeverShrinks)
{
    // The constructor argument sets the starting slot count; setMinimumSize never lowers it.
    PtrList<String> list(10);
    EXPECT_EQ(list.getNumSlots(), 10);
    list.setMinimumSize(4);
    EXPECT_EQ(list.getNumSlots(), 10);
    list.setMinimumSize(0);
    EXPECT_EQ(list.getNumSlots(), 10);
}

TEST(PtrList, RefusesNullItemsAndSelfCopies)
{
    Letters l;
    CapturedAssertions assertions;
    PtrList<String> list;
    fill(list, {&l.a});
    // A null item is refused with an assertion and addItem returns null, so the list still holds
    // only a.
    EXPECT_EQ(list.addItem(nullptr), nullptr);
    EXPECT_TRUE(assertions.fired("item != NULL", "can't put NULLs into ptrlists"));
    // The third argument is the growth step, which must be positive.
    EXPECT_EQ(list.addItem(&l.b, -1, 0), nullptr);
    EXPECT_TRUE(assertions.fired("increment > 0"));

    // Copying a list into itself asserts and leaves it unchanged, and so does appending from null.
    list.copyFrom(&list);
    EXPECT_TRUE(assertions.fired("from != this"));
    list.appendFrom(nullptr);
    EXPECT_TRUE(assertions.fired("from != NULL"));
    EXPECT_EQ(spell(list), "a");
}

namespace {

// Counts its own destructions; optionally removes itself from a list as it
// dies, as listeners do.
struct Tracked
{
    // When owner is given, the destructor removes this object from that list.
    explicit Tracked(int* deaths, PtrList<Tracked>* owner = nullptr) : deaths(deaths), owner(owner) {}
    ~Tracked()
    {
        ++*deaths;
        if (owner)
            owner->removeFirst(this);
    }
    int* deaths;
    PtrList<Tracked>* owner;
};

} // namespace

TEST(PtrList, AutoDeleteListDeletesItsItemsPlainListDoesNot)
{
    int deaths = 0;
    Tracked kept(&deaths);
    {
        PtrList<Tracked> plain;
        // The plain list only borrows kept and leaves it alive when the list ends.
        plain.addItem(&kept);
    }
    EXPECT_EQ(deaths, 0);

    {
        AutoDeletePtrList<Tracked> owning;
        for (int i = 0; i < 3; ++i)
            owning.addItem(new Tracked(&deaths));
    }
    EXPECT_EQ(deaths, 3);
}

TEST(PtrList, AutoDeleteCopesWithItemsThatRemoveThemselves)
{
    int deaths = 0;
    {
        AutoDeletePtrList<Tracked> owning;
        for (int i = 0; i < 4; ++i)
            owning.addItem(new Tracked(&deaths, &owning));
    }
    EXPECT_EQ(deaths, 4);
}

TEST(PtrListSnapshot, KeepsYieldingAfterTheListChanged)
{
    Letters l;
    PtrList<String> list;
    fill(list, {&l.a, &l.b, &l.c});

    // Made before removeAll, so it still yields a, b, c.
    PtrListSnapshot forward(list);
    list.removeAll();
    std::string seen;
    for (void* p = forward.current(); !forward.atEnd(); p = forward.next())
        seen += static_cast<String*>(p)->getValueSafe();
    EXPECT_EQ(seen, "abc");
    // Past the end, both current and next give null.
    EXPECT_EQ(forward.current(), nullptr);
    EXPECT_EQ(forward.next(), nullptr);

    fill(list, {&l.a, &l.b, &l.c});
    // With true, the walk goes from the last item to the first.
    PtrListSnapshot reversed(list, true);
    seen.clear();
    for (; !reversed.atEnd(); reversed.next()) {
        seen += static_cast<String*>(reversed.current())->getValueSafe();
        // A callee unregistering itself mid-walk does not disturb the walk.
        list.removeFirst(reversed.current());
    }
    EXPECT_EQ(seen, "cba");
    EXPECT_EQ(list.getNumItems(), 0);

    PtrListSnapshot empty(list);
    // A snapshot of an empty list is at its end from the start.
    EXPECT_TRUE(empty.atEnd());
    EXPECT_EQ(empty.current(), nullptr);
}

namespace {

// A test resets this before the calls it wants to count.
int g_itemComparisons = 0;

// Item-to-item comparison that also counts its calls, so a test can see whether a sort ran.
int countingCompare(const String* a, const String* b)
{
    ++g_itemComparisons;
    return compareStrings(a, b);
}

using SortedStrings = SortedPtrList<String, countingCompare, compareCStringToString>;

} // namespace

TEST(SortedPtrList, FindsItemsAddedOutOfOrder)
{
    Letters l;
    SortedStrings list;
    fill(list, {&l.b, &l.a, &l.c});
    // The optional second argument receives the index where the item was found.
    int pos = -1;
    EXPECT_EQ(list.findItem("a", &pos), &l.a);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(list.findItem("b", &pos), &l.b);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(list.findItem("c"), &l.c);
    EXPECT_EQ(list.findItem("x"), nullptr);
    // The empty key matches none of the items.
    EXPECT_EQ(list.findItem(""), nullptr);
}

TEST(SortedPtrList, ItemsAddedInOrderAreNeverSorted)
{
    Letters l;
    SortedStrings list;
    list.addItem(&l.a);
    list.addItem(&l.b);
    list.addItem(&l.c);
    // Items added at the end in ascending order leave the list marked sorted. The searches compare
    // a key with items through the uncounted comparator, so a count of zero means no sort ran.
    g_itemComparisons = 0;
    EXPECT_EQ(list.findItem("a"), &l.a);
    EXPECT_EQ(list.findItem("c"), &l.c);
    EXPECT_EQ(g_itemComparisons, 0);

    // An insert at a position marks the list, and the next search sorts it.
    list.addItem(&l.x, 0);
    EXPECT_EQ(list.findItem("x"), &l.x);
    EXPECT_GT(g_itemComparisons, 0);
    // After the sort, x is the greatest and sits at the end, index 3.
    EXPECT_EQ(list.enumItem(3), &l.x);
}

TEST(SortedPtrList, LargeShuffledListSortsAndFindsEveryItem)
{
    // Duplicates and runs of equal keys are where a quicksort's bounds slip.
    std::vector<String> names;
    // 700 keys over 500 values: i % 500 makes keys 0 to 199 appear twice.
    for (int i = 0; i < 700; ++i)
        names.push_back(StringPrintf("key%04d", i % 500));
    std::vector<String*> order;
    for (String& name : names)
        order.push_back(&name);
    // The fixed seed gives the same shuffle on every run.
    std::shuffle(order.begin(), order.end(), std::mt19937(42));

    SortedStrings list;
    for (String* name : order)
        list.addItem(name);
    for (int i = 0; i < 500; ++i) {
        String key = StringPrintf("key%04d", i);
        // With duplicates, either equal item may be returned, so only its text is checked.
        String* found = list.findItem(key.getValue());
        ASSERT_NE(found, nullptr) << key.getValue();
        EXPECT_TRUE(found->equals(key.getValue()));
    }
    // Every neighbouring pair must be in non-descending order once sorted.
    for (int i = 1; i < list.getNumItems(); ++i)
        EXPECT_LE(compareStrings(list.enumItem(i - 1), list.enumItem(i)), 0);
}

TEST(SortedPtrList, WithoutAutoSortSearchAssertsUntilSorted)
{
    Letters l;
    CapturedAssertions assertions;
    // false turns auto-sorting off, so searches count on the caller having called sort().
    SortedStrings list(false);
    fill(list, {&l.c, &l.a});
    list.sort();
    EXPECT_EQ(list.findItem("a"), &l.a);
    EXPECT_EQ(assertions.count(), 0);

    list.addItem(&l.b);
    // An add after sort() marks the list unsorted again; the search then asserts, yet it still
    // finds b here.
    EXPECT_EQ(list.findItem("b"), &l.b);
    EXPECT_TRUE(assertions.fired("!(!auto_sort && need_sorting)",
                                 "must call sort() first if auto-sorting is disabled"));
}

TEST(TList, GrowsBy32AndRemovesByValue)
{
    korrin::TList<int> values;
    // addItem stores a copy and returns a pointer to it.
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(*values.addItem(i * 10), i * 10);
    EXPECT_EQ(values.getNumItems(), 33);
    // Slots grow in steps of 32, so 33 items need 64.
    EXPECT_EQ(values.getNumSlots(), 64);
    EXPECT_EQ(values[32], 320);

    // removeItem removes by value and returns how many it removed: 50 goes once, then there is
    // nothing to remove. Later items shift down, so index 5 now holds 60.
    EXPECT_EQ(values.removeItem(50), 1);
    EXPECT_EQ(values.removeItem(50), 0);
    EXPECT_EQ(values.getNumItems(), 32);
    EXPECT_EQ(values[5], 60);
}

TEST(TList, IndexOutsideTheListAsserts)
{
    CapturedAssertions assertions;
    korrin::TList<uintptr_t> handles;
    // operator[] on a list with no storage asserts on the missing array; the result is thrown
    // away.
    handles[0];
    EXPECT_TRUE(assertions.fired("items != NULL"));
    handles.addItem(7);
    assertions.clear();
    // Index 1 with one item fails the range check.
    handles[1];
    EXPECT_TRUE(assertions.fired("n >= 0 && n < nitems"));
    EXPECT_EQ(handles[0], 7u);
}

TEST(ValueStack, GrowsBy32RecordsAndPopsInReverse)
{
    ValueStack stack;
    EXPECT_TRUE(stack.isEmpty());
    // push copies sizeof(i) bytes and returns the new record count, so the pushed value is kept
    // even as i changes.
    for (uint64_t i = 0; i < 33; ++i)
        EXPECT_EQ(stack.push(&i, sizeof(i)), static_cast<int>(i + 1));
    EXPECT_EQ(stack.getCount(), 33);
    EXPECT_EQ(stack.getCapacity(), 64);
    // top points at the last record's bytes without removing it.
    EXPECT_EQ(*static_cast<uint64_t*>(stack.top(sizeof(uint64_t))), 32u);

    uint64_t value = 0;
    EXPECT_EQ(stack.pop(&value, sizeof(value)), 1);
    EXPECT_EQ(value, 32u);
    // A null destination still drops the record, here the value 31.
    EXPECT_EQ(stack.pop(nullptr, sizeof(value)), 1);
    EXPECT_EQ(stack.pop(&value, sizeof(value)), 1);
    EXPECT_EQ(value, 30u);
}

TEST(ValueStack, EmptyStackPopsNothing)
{
    ValueStack stack;
    int value = 5;
    // On an empty stack, pop returns 0 and leaves the destination untouched.
    EXPECT_EQ(stack.pop(&value, sizeof(value)), 0);
    EXPECT_EQ(stack.top(sizeof(value)), nullptr);
    EXPECT_EQ(value, 5);

    // The third argument sets the growth step, giving a capacity of 4 for the first push.
    stack.push(&value, sizeof(value), 4);
    EXPECT_EQ(stack.getCapacity(), 4);
    EXPECT_EQ(stack.pop(&value, sizeof(value)), 1);
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(stack.pop(&value, sizeof(value)), 0);
}
