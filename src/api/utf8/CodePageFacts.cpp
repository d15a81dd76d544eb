/*
 * Picks the code-page facts that conversions read: a caller-installed object when there is one,
 * otherwise the built-in one that asks Windows.
 */
#include "api/utf8/CodePageFacts.h"

#include <windows.h>

#include <atomic>

namespace {

CodePageFacts g_windowsFacts;
std::atomic<CodePageFacts*> g_installedFacts{nullptr};

}

bool CodePageFacts::utf8CodePageValid()
{
    return IsValidCodePage(CP_UTF8) != FALSE;
}

unsigned CodePageFacts::ansiCodePage()
{
    return GetACP();
}

CodePageFacts& codePageFacts()
{
    // The atomic load lets a test swap the facts while another thread reads them; the caller keeps
    // owning the installed object.
    CodePageFacts* facts = g_installedFacts.load();
    return facts != nullptr ? *facts : g_windowsFacts;
}

CodePageFacts* setCodePageFacts(CodePageFacts* facts)
{
    return g_installedFacts.exchange(facts);
}
