/*
 * Tests the clearing of sensitive clipboard text, the mark that records which clipboard sequence
 * holds that text, and the forced save of text that was held back. Two scripted hosts stand in for
 * the clipboard behind the Via functions. Each answers from its public flags and appends a step
 * name to calls, so a test can assert the exact order of open, sequence check, work and close. The
 * one clearing test that uses the real clipboard has ClipboardWriter act as the other program and
 * a TestWindow act as the owner. The mapping from clear results to dialog outcomes is checked from
 * a table.
 */
#include "clipmon/ForcedTextSave.h"
#include "clipmon/SensitiveClipboardClear.h"
#include "fixtures/CapturedAssertions.h"
#include "fixtures/clipboard/ClipboardWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers as scripted and records the calls in order.
class ScriptedClearHost : public SensitiveClipboardClearHost
{
public:
    // The comma operator records the step and then yields the scripted answer in a single
    // expression.
    bool open() override { return calls.push_back("open"), opens; }
    uint32_t sequenceNumber() override { return calls.push_back("sequence"), sequence; }
    bool empty() override { return calls.push_back("empty"), empties; }
    void close() override { calls.push_back("close"); }

    bool opens = true;
    bool empties = true;
    // A sequence of 5 matches SensitiveMark{5, true} in StepsAndOutcomes, so the clear goes on as
    // far as empty.
    uint32_t sequence = 5;
    std::vector<std::string> calls;
};

class ScriptedSaveHost : public ClipForcedTextSaveHost
{
public:
    bool open() override { return calls.push_back("open"), opens; }
    uint32_t sequenceNumber() override { return calls.push_back("sequence"), sequence; }
    bool readUnicodeText(ClipTextRecord& record) override
    {
        calls.push_back("read");
        // The value is kept so a test can see which main index the caller set before reading; it
        // starts at 99, so -1 can only come from the caller.
        mainIndexWhenRead = record.formats.mainIndex;
        record.text = "s3cr3t!Pass";
        return reads;
    }
    ClipboardEntry* captureText(const ClipTextRecord& record, bool force) override
    {
        calls.push_back(force ? "capture forced" : "capture");
        capturedText = record.text.getValueSafe();
        // The address of entryStandIn is returned as the entry so finishForcedEntry can check that
        // the same pointer comes back; nullptr scripts a failed capture.
        return captures ? reinterpret_cast<ClipboardEntry*>(&entryStandIn) : nullptr;
    }
    void close() override { calls.push_back("close"); }
    void finishForcedEntry(ClipboardEntry* entry) override
    {
        calls.push_back(entry == reinterpret_cast<ClipboardEntry*>(&entryStandIn) ? "finish" : "finish other");
    }
    void afterForcedSave() override { calls.push_back("after"); }

    bool opens = true;
    bool reads = true;
    bool captures = true;
    // A sequence of 9 matches marks {9, true}, while {8, true} does not match and stops the save
    // after the sequence check.
    uint32_t sequence = 9;
    int entryStandIn = 0;
    int mainIndexWhenRead = 99;
    std::string capturedText;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}

TEST(SensitiveClipboardClearTest, ClearsOnlyWhileTheMarkedTextIsStillThere)
{
    ClipboardWriter writer;
    TestWindow window;

    // A default mark is not valid, and an invalid mark gives 1. The scripted test below shows that
    // such a mark makes no host call at all.
    EXPECT_EQ(clearSensitiveClipboard(window.get(), SensitiveMark()), 1);

    const uint32_t old = writer.writeText("first");
    const uint32_t current = writer.writeText("password=hunter2");
    ASSERT_NE(current, 0u);
    ASSERT_NE(old, current);
    // old is an earlier sequence than the one the clipboard now has, so the mark no longer
    // matches: the result is 1 and the text stays on the clipboard.
    EXPECT_EQ(clearSensitiveClipboard(window.get(), SensitiveMark{old, true}), 1);
    std::string text;
    ASSERT_TRUE(clipboardText(window.get(), text));
    EXPECT_EQ(text, "password=hunter2");

    // While the writer holds the clipboard open, the clear cannot open it, and that case gives 2.
    ASSERT_TRUE(writer.holdOpen());
    EXPECT_EQ(clearSensitiveClipboard(window.get(), SensitiveMark{current, true}), 2);
    writer.release();

    // A valid mark with the current sequence empties the clipboard and gives 0.
    EXPECT_EQ(clearSensitiveClipboard(window.get(), SensitiveMark{GetClipboardSequenceNumber(), true}), 0);
    EXPECT_TRUE(clipboardFormats(window.get()).empty());
}

TEST(SensitiveClipboardClearTest, ANullOwnerIsAProgrammingError)
{
    CapturedAssertions assertions;
    // A null owner gives 2 and fires the assertion, which CapturedAssertions records so its text
    // can be checked.
    EXPECT_EQ(clearSensitiveClipboard(nullptr, SensitiveMark{GetClipboardSequenceNumber(), true}), 2);
    EXPECT_TRUE(assertions.fired("ownerWindow != NULL"));
}

TEST(SensitiveClipboardClearTest, StepsAndOutcomes)
{
    ScriptedClearHost failingEmpty;
    failingEmpty.empties = false;
    // Sequence 5 matches, so empty is reached; its failure gives 3, and close still follows it.
    EXPECT_EQ(clearSensitiveClipboardVia(failingEmpty, SensitiveMark{5, true}), 3);
    EXPECT_EQ(failingEmpty.calls, (Calls{"open", "sequence", "empty", "close"}));

    ScriptedClearHost invalid;
    EXPECT_EQ(clearSensitiveClipboardVia(invalid, SensitiveMark{5, false}), 1);
    EXPECT_TRUE(invalid.calls.empty());

    const struct
    {
        int result;
        SensitiveClearOutcome outcome;
    } outcomes[] = {
        {0, {true, true, false}}, {1, {true, false, false}}, {2, {false, false, true}}, {3, {false, false, true}}};
    // Results 0 and 1 both close the dialog, but only 0 forgets the state. Results 2 and 3 both
    // keep the dialog open and show the failure.
    for (const auto& o : outcomes) {
        const SensitiveClearOutcome got = sensitiveClearOutcome(o.result);
        EXPECT_EQ(got.closeDialog, o.outcome.closeDialog) << o.result;
        EXPECT_EQ(got.forgetState, o.outcome.forgetState) << o.result;
        EXPECT_EQ(got.showFailure, o.outcome.showFailure) << o.result;
    }
}

TEST(SensitiveMarkTest, MarkFollowsAClosedTrackerAndTheVerdict)
{
    SensitiveMarkTracker tracker;
    // After begin alone the tracker is not closed, and a tracker that is not closed gives no valid
    // mark, even with a true verdict.
    tracker.begin(10);
    EXPECT_FALSE(sensitiveMarkFrom(tracker, true).valid);
    tracker.end(12);
    const SensitiveMark mark = sensitiveMarkFrom(tracker, true);
    EXPECT_TRUE(mark.valid);
    EXPECT_EQ(mark.sequence, 12u);
    // The mark takes 12, the sequence passed to end, not 10 from begin; a false verdict makes the
    // mark invalid.
    EXPECT_FALSE(sensitiveMarkFrom(tracker, false).valid);
    // reset returns the tracker to its starting state, with closed false and openSequence 0.
    tracker.reset();
    EXPECT_FALSE(tracker.closed);
    EXPECT_EQ(tracker.openSequence, 0u);
}

TEST(ForcedTextSaveTest, RecordsHeldBackTextOnlyWhileTheClipboardStillHoldsIt)
{
    {
        ScriptedSaveHost host;
        // An invalid mark ends the save before the host is opened.
        EXPECT_FALSE(forceSaveClipboardTextVia(host, SensitiveMark{9, false}));
        EXPECT_TRUE(host.calls.empty());
    }
    {
        ScriptedSaveHost host;
        host.opens = false;
        EXPECT_FALSE(forceSaveClipboardTextVia(host, SensitiveMark{9, true}));
        EXPECT_EQ(host.calls, (Calls{"open"}));
    }
    {
        ScriptedSaveHost host;
        // Host sequence 9 against mark 8 means the text changed, so the host is closed without
        // reading.
        EXPECT_FALSE(forceSaveClipboardTextVia(host, SensitiveMark{8, true}));
        EXPECT_EQ(host.calls, (Calls{"open", "sequence", "close"}));
    }
    {
        ScriptedSaveHost host;
        host.reads = false;
        EXPECT_FALSE(forceSaveClipboardTextVia(host, SensitiveMark{9, true}));
        EXPECT_EQ(host.calls, (Calls{"open", "sequence", "read", "close"}));
    }
    {
        ScriptedSaveHost host;
        host.captures = false;
        EXPECT_FALSE(forceSaveClipboardTextVia(host, SensitiveMark{9, true}));
        // A failed capture still closes the clipboard, but finish and after are skipped.
        EXPECT_EQ(host.calls, (Calls{"open", "sequence", "read", "capture forced", "close"}));
    }
    {
        ScriptedSaveHost host;
        EXPECT_TRUE(forceSaveClipboardTextVia(host, SensitiveMark{9, true}));
        // finish and after run only after close, so the forced entry is completed once the
        // clipboard has been released.
        EXPECT_EQ(host.calls, (Calls{"open", "sequence", "read", "capture forced", "close", "finish", "after"}));
        EXPECT_EQ(host.capturedText, "s3cr3t!Pass");
        // -1 shows that the main index was set before reading, replacing the initial 99.
        EXPECT_EQ(host.mainIndexWhenRead, -1);
    }
}
