#include "search/RegexSearch.h"

#include "search/MatchBudget.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// What PCRE2 offers beyond the time budget. Backtracking frames live on the
// heap, not the stack, so a long text cannot overflow the stack as it does
// std::regex; these keep their memory and the length of one attempt bounded.
// A group repeated once per character nests two frames per character: the
// depth lets such a pattern run over some 50,000 characters (std::regex's
// stack gave out at a few thousand) with its frames near 20 MB, and the heap
// limit holds patterns with many groups, whose frames are larger.
constexpr uint32_t kRegexHeapLimitKib = 64 * 1024;
constexpr uint32_t kRegexDepthLimit = 100000;
// The budget is read between attempts only, and one attempt can backtrack
// exponentially: its steps are limited too, in proportion to the budget.
// PCRE2 takes some 15 to 30 ns a step, so one attempt overruns the budget by
// about the budget at most.
constexpr uint64_t kRegexStepsPerMs = 50000;
constexpr uint64_t kRegexMinSteps = 100000;
// Compiling recurses once per nested group, and its working memory grows
// with the pattern: a pattern longer than any search box holds comes from a
// plug-in's mistake and is refused like one that does not compile.
constexpr uint32_t kRegexNestLimit = 250;
constexpr size_t kRegexMaxPatternLength = 64 * 1024;

// The ECMAScript reading of a pattern over bytes: \u and \x as in ECMAScript,
// "[]" and "[^]", a back reference to an unset group matching empty, "$" only
// at the very end, and no UTF or Unicode properties, so that every byte is
// one character and only A to Z fold.
constexpr uint32_t kEcmaScriptOptions = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF |
                                        PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;

// Callout 1 opens the compiled pattern, so it runs at the start of every
// attempt; any callout a pattern brings of its own reads the budget too.
int spendRegexAttempt(pcre2_callout_block*, void* budget)
{
    return static_cast<MatchBudget*>(budget)->attempt() ? PCRE2_ERROR_CALLOUT : 0;
}

uint32_t attemptStepLimit(std::chrono::milliseconds budget)
{
    const uint64_t ms = budget.count() > 0 ? static_cast<uint64_t>(budget.count()) : 0;
    return static_cast<uint32_t>(std::clamp(ms * kRegexStepsPerMs, kRegexMinSteps, uint64_t{UINT32_MAX}));
}

Pcre2Owned<pcre2_code> compileRegex(const std::string& pattern, uint32_t options, pcre2_compile_context* context)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    return Pcre2Owned<pcre2_code>(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                                options, &error, &offset, context));
}

std::string pcre2ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return "PCRE2 error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

// The run of searches itself, once everything is compiled.
class RegexRun
{
public:
    RegexRun(const pcre2_code* code, const char* text, size_t length, pcre2_match_data* data,
             pcre2_match_context* context)
        : m_code(code), m_text(text), m_length(length), m_data(data), m_context(context),
          m_ovector(pcre2_get_ovector_pointer(data))
    {
    }

    int search(size_t start, uint32_t options)
    {
        return pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(m_text), m_length, start, options, m_data,
                           m_context);
    }

    size_t matchStart() const { return m_ovector[0]; }
    size_t matchEnd() const { return m_ovector[1] > m_ovector[0] ? m_ovector[1] : m_ovector[0]; }

    // The start after an empty match that could not be made longer: one
    // character on, a CR LF pair being one line end under ANYCRLF.
    size_t stepOver(size_t pos) const
    {
        if (m_text[pos] == '\r' && pos + 1 < m_length && m_text[pos + 1] == '\n')
            return pos + 2;
        return pos + 1;
    }

private:
    const pcre2_code* m_code;
    const char* m_text;
    size_t m_length;
    pcre2_match_data* m_data;
    pcre2_match_context* m_context;
    const PCRE2_SIZE* m_ovector;
};

// Non-overlapping matches from the start, the way std::regex_iterator walks
// them: after an empty match, a longer one at the same place, else one
// character on. An empty match never is a whole word.
int findWholeWordMatch(RegexRun& run, const char* text, size_t length)
{
    size_t start = 0;
    uint32_t options = 0;
    for (;;) {
        const int rc = run.search(start, options);
        if (rc == PCRE2_ERROR_NOMATCH && options != 0) {
            start = run.stepOver(start);
            options = 0;
            continue;
        }
        if (rc < 0)
            return rc;
        const size_t pos = run.matchStart();
        const size_t end = run.matchEnd();
        if (isWholeWordAt(text, length, pos, end - pos))
            return rc;
        if (end == pos && end == length)
            return PCRE2_ERROR_NOMATCH;
        start = end;
        options = end == pos ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
}

} // namespace

std::unique_ptr<CompiledRegex> CompiledRegex::compile(const char* pattern, bool matchCase, TextMatchResult& failure,
                                                      std::string& error)
{
    failure = TextMatchResult::BadPattern;
    const std::string alone(pattern, strnlen(pattern, kRegexMaxPatternLength + 1));
    if (alone.size() > kRegexMaxPatternLength)
        return nullptr;
    Pcre2Owned<pcre2_compile_context> context(pcre2_compile_context_create(nullptr));
    if (!context) {
        failure = TextMatchResult::EngineError;
        error = "out of memory";
        return nullptr;
    }
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_parens_nest_limit(context.get(), kRegexNestLimit);
    const uint32_t options = kEcmaScriptOptions | (matchCase ? 0 : PCRE2_CASELESS);

    // The pattern is compiled alone first: inside the wrapper a stray ")"
    // would close the group early and compile as something else.
    if (!compileRegex(alone, options, context.get()))
        return nullptr;
    Pcre2Owned<pcre2_code> code = compileRegex("(?C1)(?:" + alone + ")", options, context.get());
    if (!code) // a trailing \Q or "#" comment swallows the closing bracket
        return nullptr;
    return std::unique_ptr<CompiledRegex>(new CompiledRegex(std::move(code)));
}

RegexMatchData::RegexMatchData(const CompiledRegex& regex)
    : m_regex(regex), m_context(pcre2_match_context_create(nullptr)),
      m_data(pcre2_match_data_create_from_pattern(regex.code(), nullptr))
{
    if (!m_context)
        return;
    pcre2_set_heap_limit(m_context.get(), kRegexHeapLimitKib);
    pcre2_set_depth_limit(m_context.get(), kRegexDepthLimit);
}

TextMatchResult RegexMatchData::search(const char* text, size_t length, bool wholeWord, MatchBudget& budget,
                                       std::string& engineError)
{
    if (!m_context || !m_data) {
        engineError = "out of memory";
        return TextMatchResult::EngineError;
    }
    // The budget and its step limit are the search's own; the context only
    // carries them.
    pcre2_set_callout(m_context.get(), spendRegexAttempt, &budget);
    pcre2_set_match_limit(m_context.get(), attemptStepLimit(budget.limit()));

    RegexRun run(m_regex.code(), text, length, m_data.get(), m_context.get());
    const int rc = wholeWord ? findWholeWordMatch(run, text, length) : run.search(0, 0);
    if (rc >= 0)
        return TextMatchResult::Match;
    if (rc == PCRE2_ERROR_NOMATCH)
        return TextMatchResult::NoMatch;
    if (rc != PCRE2_ERROR_CALLOUT || !budget.ranOut())
        engineError = pcre2ErrorText(rc);
    return TextMatchResult::EngineError;
}
