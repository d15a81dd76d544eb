#pragma once

// The framework's one assertion routine. A failed check is a programming
// error, never an expected result: the box tells the developer, and the
// caller carries on unless the box ends the process.

void reportAssertionFailure(const char* expression, const char* file, int line);
void reportAssertionFailureWithText(const char* text, const char* expression, const char* file, int line);

inline bool koAssertCheck(bool ok, const char* expression, const char* file, int line)
{
    if (!ok)
        reportAssertionFailure(expression, file, line);
    return ok;
}

inline bool koAssertCheckWithText(bool ok, const char* text, const char* expression, const char* file, int line)
{
    if (!ok)
        reportAssertionFailureWithText(text, expression, file, line);
    return ok;
}

// Both evaluate to the checked condition, so a caller can write
// `if (!KO_ASSERT(p != NULL)) return false;`. The expression is quoted exactly
// as written, which is the text the box shows.
#define KO_ASSERT(expr) koAssertCheck(static_cast<bool>(expr), #expr, __FILE__, __LINE__)
#define KO_ASSERTX(expr, text) koAssertCheckWithText(static_cast<bool>(expr), text, #expr, __FILE__, __LINE__)

// OK in the assertion box ends the process with this code: ending on a failed
// check is not a success. It is the code the C run time's abort() uses.
inline constexpr unsigned kAssertionExitCode = 3;

// The task-modal box "Assertion failed" with OK and Cancel. Tests install a
// scripted one, since a real modal box would block them.
class AssertionBox
{
public:
    virtual ~AssertionBox() = default;
    // Shows the assertion text; true when Cancel was chosen (the caller
    // carries on), false for OK or a box that could not be shown.
    virtual bool show(const char* text) = 0;
};

// Installs the box every later assertion shows; null puts the real message
// box back. Returns the box installed before (null for the real one).
AssertionBox* setAssertionBox(AssertionBox* box);
