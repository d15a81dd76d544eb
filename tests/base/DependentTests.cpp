/*
 * Exercises the two-way link between a Dependent and the DependentViewer objects that watch it.
 * watch() registers the viewer with the dependent, which reports the change through
 * onViewerChanged and sends the viewer a kDependentAskWatching message. When either side is
 * destroyed, the other side is detached. A dying dependent sends each viewer a kDependentDeleted
 * message, which the base viewer passes on to onDependentDeleted. RecordingDependent and
 * RecordingViewer log every callback into vectors, so the tests can compare order and counts.
 * ViewerLog lives outside the viewer, so it survives the viewer.
 */
#include "fixtures/CapturedAssertions.h"
#include "base/Dependent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// A kind GUID given to some dependents, so the tests can see it carried into kind() and into every
// message they send.
const GUID kTestKind = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};

// One onViewerChanged call. As the tests expect, attach is 1 when the viewer joined and 0 when it
// left.
struct ViewerChange
{
    DependentViewer* viewer;
    int attach;
    // Defaulted equality lets whole change histories be compared with EXPECT_EQ.
    bool operator==(const ViewerChange&) const = default;
};

class RecordingDependent : public Dependent
{
public:
    using Dependent::Dependent;
    void onViewerChanged(DependentViewer* viewer, int attach) override { changes.push_back({viewer, attach}); }

    std::vector<ViewerChange> changes;
};

// One message as the viewer saw it, with the answer the base class gave and a copy of the kind, or
// a default GUID when no kind pointer came.
struct Message
{
    Dependent* dependent;
    int code;
    int answer;
    GUID kind;
};

// What a viewer heard, kept outside it so that it can be read after the
// viewer is gone.
struct ViewerLog
{
    std::vector<Message> messages;
    std::vector<Dependent*> deleted;
    std::vector<intptr_t> events;
    // When set, every viewer sharing it appends its log on a deletion notice.
    std::vector<const ViewerLog*>* deletionOrder = nullptr;

    // Counts the messages with the given code, such as how many deletion notices arrived.
    int count(int code) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.code == code ? 1 : 0;
        return n;
    }
};

class RecordingViewer : public DependentViewer
{
public:
    explicit RecordingViewer(ViewerLog& log) : m_log(log) {}

    // Calls the base class first, so its dispatch to the overrides below happens before the
    // message itself is logged, then records the base's answer.
    int onDependentMessage(Dependent* dependent, const GUID* kind, int code, intptr_t param, void* data, size_t length) override
    {
        int answer = DependentViewer::onDependentMessage(dependent, kind, code, param, data, length);
        // The kind is copied only when given; the tests' direct calls pass null.
        m_log.messages.push_back({dependent, code, answer, kind != nullptr ? *kind : GUID{}});
        return answer;
    }
    int onDependentDeleted(Dependent* dependent) override
    {
        m_log.deleted.push_back(dependent);
        if (m_log.deletionOrder != nullptr)
            m_log.deletionOrder->push_back(&m_log);
        // Distinct return values, 7 here and 9 for events, show the tests which override produced
        // the base class's answer.
        return 7;
    }
    int onDependentEvent(Dependent*, const GUID*, intptr_t param, void*, size_t) override
    {
        m_log.events.push_back(param);
        return 9;
    }

private:
    // A reference, so the viewer must not outlive its log; the tests declare each log before its
    // viewer, so the viewer is destroyed first.
    ViewerLog& m_log;
};

bool sameGuid(const GUID& a, const GUID& b)
{
    // Compares every byte of the two GUIDs.
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

}

TEST(Dependent, WatchingTwiceAttachesOnceAndAsksOnce)
{
    RecordingDependent dependent(&kTestKind);
    ViewerLog log;
    RecordingViewer viewer(log);

    // The second watch of the same dependent changes nothing: there is one attachment, one ask
    // message and one change record.
    viewer.watch(&dependent);
    viewer.watch(&dependent);

    EXPECT_EQ(dependent.viewerCount(), 1);
    EXPECT_EQ(viewer.watchedCount(), 1);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].code, kDependentAskWatching);
    // For a dependent it watches, the base viewer answers 1 to the ask message.
    EXPECT_EQ(log.messages[0].answer, 1);
    EXPECT_TRUE(sameGuid(log.messages[0].kind, kTestKind));
    EXPECT_EQ(dependent.changes, (std::vector<ViewerChange>{{&viewer, 1}}));
}

TEST(Dependent, DeletionTellsEveryViewerOnceInAttachOrder)
{
    // Shared by all three logs, so their deletion notices go into one common order.
    std::vector<const ViewerLog*> order;
    ViewerLog logs[3];
    for (ViewerLog& log : logs)
        log.deletionOrder = &order;
    RecordingViewer first(logs[0]);
    RecordingViewer second(logs[1]);
    RecordingViewer third(logs[2]);
    // Kept in place after its destruction, so that its address stays
    // meaningful for the checks below.
    std::optional<RecordingDependent> storage(std::in_place, &kTestKind);
    Dependent* dependent = &*storage;
    // The attach order is second, first, third. Second's repeated watch must neither duplicate it
    // nor move it to the end.
    second.watch(dependent);
    first.watch(dependent);
    third.watch(dependent);
    second.watch(dependent);

    // Destroying the dependent sends each viewer the deletion notice and detaches it.
    storage.reset();

    EXPECT_EQ(order, (std::vector<const ViewerLog*>{&logs[1], &logs[0], &logs[2]}));
    for (const ViewerLog& log : logs) {
        EXPECT_EQ(log.deleted, std::vector<Dependent*>{dependent});
        EXPECT_EQ(log.count(kDependentDeleted), 1);
        // Each log holds exactly the ask message from watch and the deletion notice.
        ASSERT_EQ(log.messages.size(), 2u);
        EXPECT_EQ(log.messages[1].answer, 7);
        EXPECT_TRUE(sameGuid(log.messages[1].kind, kTestKind));
    }
    EXPECT_FALSE(first.isWatching(dependent));
    EXPECT_EQ(first.watchedCount(), 0);

    // Only the address is used: the dependent is gone.
    first.unwatch(dependent);
    // No message went out, because the dependent is no longer in the viewer's list.
    EXPECT_EQ(logs[0].messages.size(), 2u);
}

TEST(Dependent, DeletedViewerIsDetachedFromEveryDependent)
{
    RecordingDependent one;
    // Kept in an optional so it can be destroyed later, after the viewer is gone.
    std::optional<RecordingDependent> two(std::in_place);
    ViewerLog log;
    std::optional<RecordingViewer> viewer(std::in_place, log);
    // Saved before the reset, so the detach records can be matched afterwards.
    DependentViewer* address = &*viewer;
    viewer->watch(&one);
    viewer->watch(&*two);

    // The viewer's destructor detaches it from both dependents, and each records attach 0.
    viewer.reset();

    EXPECT_EQ(one.viewerCount(), 0);
    EXPECT_EQ(two->viewerCount(), 0);
    EXPECT_EQ(one.changes.back(), (ViewerChange{address, 0}));
    EXPECT_EQ(two->changes.back(), (ViewerChange{address, 0}));

    size_t heard = log.messages.size();
    // two no longer lists the viewer, so its destruction sends nothing toward the destroyed viewer
    // or its log.
    two.reset();
    EXPECT_EQ(log.messages.size(), heard);
    EXPECT_TRUE(log.deleted.empty());
}

TEST(Dependent, UnwatchedDependentSendsNothingWhenDeleted)
{
    std::optional<RecordingDependent> dependent(std::in_place);
    ViewerLog log;
    RecordingViewer viewer(log);
    viewer.watch(&*dependent);
    // A second unwatch of a dependent that is already detached records no further change.
    viewer.unwatch(&*dependent);
    viewer.unwatch(&*dependent);

    EXPECT_EQ(dependent->viewerCount(), 0);
    EXPECT_EQ(dependent->changes, (std::vector<ViewerChange>{{&viewer, 1}, {&viewer, 0}}));

    dependent.reset();
    // Only the ask message from watch was heard, with no deletion notice.
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(log.deleted.empty());
}

TEST(Dependent, ViewerAnswersOnlyForWatchedDependents)
{
    RecordingDependent watched;
    RecordingDependent stranger;
    ViewerLog log;
    RecordingViewer viewer(log);
    viewer.watch(&watched);

    // For a dependent the viewer does not watch, the base class answers 0 and calls neither
    // override.
    EXPECT_EQ(viewer.onDependentMessage(&stranger, nullptr, kDependentDeleted, 0, nullptr, 0), 0);
    EXPECT_EQ(viewer.onDependentMessage(&stranger, nullptr, kDependentEvent, 5, nullptr, 0), 0);
    EXPECT_TRUE(log.deleted.empty());
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(viewer.isWatching(&watched));

    EXPECT_EQ(viewer.onDependentMessage(&watched, nullptr, kDependentEvent, 5, nullptr, 0), 9);
    EXPECT_EQ(log.events, std::vector<intptr_t>{5});
    // An unknown code, 42, on a watched dependent answers 0 and leaves the watch in place.
    EXPECT_EQ(viewer.onDependentMessage(&watched, nullptr, 42, 0, nullptr, 0), 0);
    EXPECT_TRUE(viewer.isWatching(&watched));
}

TEST(Dependent, KindIsAllZeroUnlessGiven)
{
    Dependent plain;
    Dependent kinded(&kTestKind);
    EXPECT_TRUE(sameGuid(plain.kind(), GUID{}));
    EXPECT_TRUE(sameGuid(kinded.kind(), kTestKind));
    // A dependent without a kind returns null when asked for that kind's interface.
    EXPECT_EQ(plain.interfaceOfKind(&kTestKind), nullptr);
}

TEST(Dependent, WatchingNullIsAnAssertion)
{
    CapturedAssertions assertions;
    ViewerLog log;
    RecordingViewer viewer(log);
    // Null is refused with an assertion, and nothing is added.
    viewer.watch(nullptr);
    EXPECT_TRUE(assertions.fired("item != NULL"));
    EXPECT_EQ(viewer.watchedCount(), 0);
}
