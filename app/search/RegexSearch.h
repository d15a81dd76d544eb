#pragma once

#include "search/TextMatch.h"

#include <cstddef>
#include <string>

class MatchBudget;

// The regular-expression half of matchText: the pattern as an ECMAScript
// expression over bytes (PCRE2 in an ECMAScript-like mode), searched for in
// the text. Case-insensitive for A to Z unless matchCase; with wholeWord the
// non-overlapping matches from the start are tried in turn until one lies
// between word boundaries. An engine error says why in engineError.
TextMatchResult searchRegex(const char* text, size_t length, const char* pattern, bool matchCase, bool wholeWord,
                            MatchBudget& budget, std::string& engineError);
