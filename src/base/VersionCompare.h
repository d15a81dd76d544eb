#pragma once

// -1, 0 or 1 as version a sorts before, equal to or after version b. Parts
// are separated by "."; each is a number (leading zeros ignored) and an
// optional suffix that marks a pre-release ("2.0beta" before "2.0"). Null is
// the empty text.
int compareVersions(const char* a, const char* b);
