#include "base/Assert.h"

#include "base/DebugOutput.h"
#include "base/WideText.h"
#include "base/string/String.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kMaxAssertionText = 1024;

// Marks in the process's atom table that an assertion box is up, so that code
// reacting to a loss of focus can tell the box from a real deactivation.
constexpr const wchar_t* kBoxShowingAtom = L"BYPASS_DEACTIVATE_MGR";

class MessageAssertionBox : public AssertionBox
{
public:
    bool show(const char* text) override
    {
        WideText wide(text);
        return MessageBoxW(nullptr, wide.orEmpty(), L"Assertion failed", MB_OKCANCEL | MB_TASKMODAL) == IDCANCEL;
    }
};

MessageAssertionBox g_messageBox;
std::atomic<AssertionBox*> g_installedBox{nullptr};
std::atomic<bool> g_boxShowing{false};

AssertionBox& currentBox()
{
    AssertionBox* box = g_installedBox.load();
    return box != nullptr ? *box : g_messageBox;
}

// A breakpoint trap without a debugger is an unhandled exception that kills
// the process, so the trap is only taken when someone is there to catch it.
void breakIfDebuggerAttached()
{
    if (isDebuggerAttached())
        DebugBreak();
}

void showAssertion(const char* text)
{
    writeDebugOutput(text);

    if (g_boxShowing.load())
        breakIfDebuggerAttached();

    g_boxShowing.store(true);
    ATOM atom = AddAtomW(kBoxShowingAtom);

    if (isDebuggerAttached()) {
        DebugBreak();
    } else {
        if (!currentBox().show(text))
            TerminateProcess(GetCurrentProcess(), kAssertionExitCode);
        // The developer may have attached a debugger while the box was up.
        breakIfDebuggerAttached();
    }

    if (atom != 0)
        DeleteAtom(atom);
    g_boxShowing.store(false);
}

}

AssertionBox* setAssertionBox(AssertionBox* box)
{
    return g_installedBox.exchange(box);
}

void reportAssertionFailure(const char* expression, const char* file, int line)
{
    char text[kMaxAssertionText + 1];
    std::snprintf(text, sizeof(text), "Expression: %s\nFile: %s\nLine: %d\n", safeCStr(expression), safeCStr(file), line);
    showAssertion(text);
}

void reportAssertionFailureWithText(const char* explanation, const char* expression, const char* file, int line)
{
    char text[kMaxAssertionText + 1];
    std::snprintf(text, sizeof(text), "\"%s\"\nExpression: %s\nFile: %s\nLine: %d\n", safeCStr(explanation), safeCStr(expression),
                  safeCStr(file), line);
    showAssertion(text);
}
