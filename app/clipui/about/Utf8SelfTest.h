#pragma once

#include "base/string/String.h"

// The "-utf8test" run: checks that text survives the program's conversions
// at the wide Windows functions (a registry value, a control's text, a long
// BSTR) whatever the system's code page, and reports each check.

// The report and the number of failed checks. The registry check creates
// and deletes the key "Software\Quibo-utf8test" of the current user.
String utf8SelfTestReport(int& failures);

// Writes the report to "utf8test_results.txt" in the program's folder
// (silently skipped when that cannot be done) and ends the process with the
// number of failed checks as exit code.
[[noreturn]] void runUtf8SelfTest();
