#pragma once

#include "search/TextMatch.h"

#include <pcre2.h>

#include <cstddef>
#include <memory>
#include <string>

class MatchBudget;

struct Pcre2Release
{
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
    void operator()(pcre2_compile_context* p) const { pcre2_compile_context_free(p); }
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};

template <typename T>
using Pcre2Owned = std::unique_ptr<T, Pcre2Release>;

// The regular-expression half of the matcher: the pattern as an ECMAScript
// expression over bytes (PCRE2 in an ECMAScript-like mode), compiled once.
// Searching only reads the compiled code, so any number of threads may search
// with one expression at once, each with a RegexMatchData of its own.
class CompiledRegex
{
public:
    // The pattern compiled, case-insensitive for A to Z unless matchCase; on
    // failure null, with failure BadPattern for a pattern that does not
    // compile, or EngineError and the reason in error when memory ran out.
    static std::unique_ptr<CompiledRegex> compile(const char* pattern, bool matchCase, TextMatchResult& failure,
                                                  std::string& error);

    const pcre2_code* code() const { return m_code.get(); }

private:
    explicit CompiledRegex(Pcre2Owned<pcre2_code> code) : m_code(std::move(code)) {}

    Pcre2Owned<pcre2_code> m_code;
};

// One thread's working memory for searches with one compiled expression, which
// must outlive it: the match data and the match context with the engine's
// limits, made once and used for every text.
class RegexMatchData
{
public:
    explicit RegexMatchData(const CompiledRegex& regex);

    // The expression searched for in the text; with wholeWord the
    // non-overlapping matches from the start are tried in turn until one lies
    // between word boundaries. An engine error says why in engineError, which
    // stays empty when the budget ran out.
    TextMatchResult search(const char* text, size_t length, bool wholeWord, MatchBudget& budget,
                           std::string& engineError);

private:
    const CompiledRegex& m_regex;
    Pcre2Owned<pcre2_match_context> m_context;
    Pcre2Owned<pcre2_match_data> m_data;
};
