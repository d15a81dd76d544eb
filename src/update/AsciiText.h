#pragma once

// Comparisons that fold only the ASCII letters 'A' to 'Z': plug-in names,
// list lines and URL parts must compare alike in every locale and in both
// programs.

bool asciiEqualNoCase(const char* a, const char* b);
// a begins with prefix, ignoring ASCII case.
bool asciiStartsWithNoCase(const char* a, const char* prefix);
// a ends with suffix, ignoring ASCII case, and is longer than it.
bool asciiEndsWithNoCase(const char* a, const char* suffix);
