#pragma once

#include "base/string/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// One text a search job matches: the caller's key for it and the text. The
// text is the entry's own UTF-8 buffer, not a copy: the entry model replaces
// a view text or a content generation's text and never changes one in place,
// so the job may read it on the worker's thread while the UI thread goes on.
struct SearchText
{
    uint64_t key = 0;
    std::shared_ptr<const String> text;
};

// One search of the history, as the Search & Manage window hands it to its
// worker. A newer job supersedes an older one; the generation tells their
// reports apart.
struct SearchJob
{
    uint64_t generation = 0;
    String pattern;
    int flags = 0; // TextMatchFlags
    // The quick pass: the text each entry keeps at hand (its view text).
    std::vector<SearchText> viewTexts;
    // The background pass: the full text of each large text entry. A key
    // the quick pass listed is not matched again.
    std::vector<SearchText> fullTexts;
};

// How a job ended.
enum class SearchJobEnd : int
{
    Finished,    // every text was matched
    BadPattern,  // a regular expression that does not compile: nothing listed
    BudgetHits,  // too many texts ran out of budget: the rest were not matched
    Superseded,  // a newer job took over
    OutOfMemory, // the worker could not go on
};

// What the worker reports of a job: the keys of matching texts, in the order
// of the job (the quick pass, then the background pass), each key once. The
// last report of a job says it is done and how it ended.
struct SearchReport
{
    uint64_t generation = 0;
    std::vector<uint64_t> keys;
    bool done = false;
    SearchJobEnd end = SearchJobEnd::Finished; // once done
};
