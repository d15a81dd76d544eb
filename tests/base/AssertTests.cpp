/*
 * Tests the assertion report: its exact text, how it reaches the box and the debug output, its
 * length cap, the atom set while a box is up, and what each answer does to the process.
 * ScriptedBox installs itself as the assertion box for its lifetime and answers every box the same
 * way. It can also run one action while the first box is showing. Cases that end or trap the
 * process run as child routines started by runChildRoutine. Those routines use
 * endOnUnhandledException, so an uncaught trap ends the child with a known code.
 */
#include "base/Assert.h"
#include "fixtures/CapturedAssertions.h"
#include "base/DebugOutput.h"
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Answers every box the same way, keeps the texts and can act while a box is
// up (for what must hold only then).
class ScriptedBox : public AssertionBox
{
public:
    // Installs itself on construction and restores whatever box was set before on destruction, so
    // boxes nest by scope.
    explicit ScriptedBox(bool cancel, std::function<void()> whileShowing = {})
        : m_cancel(cancel), m_whileShowing(std::move(whileShowing)), m_previous(setAssertionBox(this)) {}
    ~ScriptedBox() override { setAssertionBox(m_previous); }

    // The action is moved out and cleared before it runs. An assertion raised inside it therefore
    // shows its own box without running the action again.
    bool show(const char* text) override
    {
        texts.emplace_back(text);
        if (m_whileShowing) {
            std::function<void()> action = std::move(m_whileShowing);
            m_whileShowing = nullptr;
            action();
        }
        // True stands for cancel and false for OK, as the child routines rely on.
        return m_cancel;
    }

    std::vector<std::string> texts;

private:
    bool m_cancel;
    std::function<void()> m_whileShowing;
    AssertionBox* m_previous;
};

// A breakpoint trap nobody catches would otherwise leave the child hanging in
// the system's crash handling; this ends it at once with a telling code.
constexpr UINT kUnhandledExceptionExit = 99;

void endOnUnhandledException()
{
    // Terminating from the filter ends the child before any crash handling, with
    // kUnhandledExceptionExit as its code. A test expecting 0 would then see 99.
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG {
        TerminateProcess(GetCurrentProcess(), kUnhandledExceptionExit);
        return EXCEPTION_EXECUTE_HANDLER;
    });
}

struct AssertionTextCase
{
    const char* explanation;  // null: reportAssertionFailure without text
    const char* expression;
    const char* expected;
};

}

TEST(Assertion, BoxAndDebugOutputShowTheExactText)
{
    // A null expression prints as an empty Expression line. The explanation, when given, comes
    // first in double quotes.
    const AssertionTextCase cases[] = {
        {nullptr, "x != NULL", "Expression: x != NULL\nFile: f\nLine: 12\n"},
        {"oops", "x != NULL", "\"oops\"\nExpression: x != NULL\nFile: f\nLine: 12\n"},
        {"oops", nullptr, "\"oops\"\nExpression: \nFile: f\nLine: 12\n"},
    };
    for (const AssertionTextCase& c : cases) {
        SCOPED_TRACE(c.expected);
        CapturedDebugOutput output;
        ScriptedBox box(true);
        if (c.explanation == nullptr)
            reportAssertionFailure(c.expression, "f", 12);
        else
            reportAssertionFailureWithText(c.explanation, c.expression, "f", 12);
        EXPECT_EQ(box.texts, std::vector<std::string>{c.expected});
        // The text ends in a line feed, so it is one output.
        EXPECT_EQ(output.lines(), std::vector<std::string>{c.expected});
    }
}

TEST(Assertion, MacrosQuoteTheConditionAndEvaluateToIt)
{
    CapturedAssertions assertions;
    const int* p = nullptr;

    // KO_ASSERT yields its condition, so a true condition reports nothing and a false one reports
    // once.
    EXPECT_TRUE(KO_ASSERT(assertions.count() == 0));
    EXPECT_EQ(assertions.count(), 0);

    // Must stay directly before the asserting line, because the expected text carries that line's
    // number.
    const int line = __LINE__ + 1;
    EXPECT_FALSE(KO_ASSERT(p != NULL));
    ASSERT_EQ(assertions.count(), 1);
    EXPECT_EQ(assertions.texts()[0], "Expression: p != NULL\nFile: " + std::string(__FILE__) + "\nLine: " + std::to_string(line) + "\n");

    EXPECT_FALSE(KO_ASSERTX(1 + 1 == 3, "arithmetic"));
    EXPECT_TRUE(assertions.fired("1 + 1 == 3", "arithmetic"));
}

TEST(Assertion, TextIsCutAt1024Characters)
{
    CapturedAssertions assertions;
    std::string expression(2000, 'x');
    reportAssertionFailure(expression.c_str(), "f", 1);
    ASSERT_EQ(assertions.count(), 1);
    // With 2000 x the whole text is cut to 1024 characters: the 12-character prefix plus 1012 x.
    // The File and Line parts are lost.
    EXPECT_EQ(assertions.texts()[0], "Expression: " + std::string(1024 - 12, 'x'));
}

TEST(Assertion, AtomMarksTheBoxOnlyWhileItIsUp)
{
    ATOM whileShowing = 0;
    // Looks the atom up inside show, and again after the report returns, to prove it exists only
    // while the box is up.
    ScriptedBox box(true, [&] { whileShowing = FindAtomW(L"BYPASS_DEACTIVATE_MGR"); });
    reportAssertionFailure("marked", "f", 1);
    EXPECT_NE(whileShowing, 0);
    EXPECT_EQ(FindAtomW(L"BYPASS_DEACTIVATE_MGR"), 0);
}

// In the children below no debugger is attached, as for a user's run.

TEST_CHILD_ROUTINE(AssertAnsweredOk)
{
    // Answering OK ends the process with kAssertionExitCode, so "carried on" must never print. The
    // flush makes sure "before" reaches the parent first.
    ScriptedBox box(false);
    std::printf("before\n");
    std::fflush(stdout);
    KO_ASSERT(1 == 2);
    std::printf("carried on\n");
    return 0;
}

TEST_CHILD_ROUTINE(AssertAnsweredCancel)
{
    endOnUnhandledException();
    ScriptedBox box(true);
    // With cancel and no debugger attached, the report returns instead of breaking. An unexpected
    // trap would end the child with 99 rather than 0.
    KO_ASSERT(1 == 2);
    std::printf("carried on after %d box\n", static_cast<int>(box.texts.size()));
    return 0;
}

TEST_CHILD_ROUTINE(NestedAssertAnsweredCancel)
{
    endOnUnhandledException();
    // The inner assertion fires while the outer box is up. That gives two boxes, with the outer
    // one's text recorded first.
    ScriptedBox box(true, [] { KO_ASSERT(1 == 2); });
    KO_ASSERT(2 == 3);
    std::printf("boxes %d, outer first: %d\n", static_cast<int>(box.texts.size()),
                box.texts.size() == 2 && box.texts[0].find("2 == 3") != std::string::npos ? 1 : 0);
    return 0;
}

TEST(Assertion, OkEndsTheProcessWithTheAssertionExitCode)
{
    ChildRun run = runChildRoutine("AssertAnsweredOk");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, kAssertionExitCode);
    EXPECT_NE(run.exitCode, 0u);
    EXPECT_NE(run.output.find("before"), std::string::npos);
    EXPECT_EQ(run.output.find("carried on"), std::string::npos);
}

TEST(Assertion, CancelReturnsToTheCallerWithoutBreakingWhenNoDebuggerIsAttached)
{
    ChildRun run = runChildRoutine("AssertAnsweredCancel");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.output.find("carried on after 1 box"), std::string::npos) << run.output;
}

TEST(Assertion, NestedAssertionShowsItsOwnBoxWithoutBreakingWhenNoDebuggerIsAttached)
{
    ChildRun run = runChildRoutine("NestedAssertAnsweredCancel");
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.output.find("boxes 2, outer first: 1"), std::string::npos) << run.output;
}
