#pragma once

#include "base/string/String.h"

// After an update the program remembers, in its main section, that a
// what's-new notice is pending and which page it opens: "lastwhatsnew" (the
// version the state was last set for), "releasenotesdestination" and
// "whatsnewpending". All through the configuration store.

inline constexpr int kWhatsNewPage = 1;
inline constexpr int kChangelogPage = 0;

struct WhatsNewState
{
    // The version is newer than "lastwhatsnew".
    bool updated = false;
    bool pending = false;
    // kWhatsNewPage or kChangelogPage.
    int page = kWhatsNewPage;
};

// The start's check. A settings file that was never used (no "entries")
// reports nothing and is not written. A newer version marks the notice
// pending and picks the what's-new page for a new major version, the
// changelog for anything less, in one committed session (nothing is
// written when no session can be opened).
WhatsNewState updateWhatsNewStamp(const char* section, const char* currentVersion);

// Writes "whatsnewpending" 0 when it is not 0 already.
void clearWhatsNewPending(const char* section);

// The site's what's-new page for kWhatsNewPage, else its changelog page.
String whatsNewPageUrl(int page);

// True when text starts with a decimal digit; value is the number those
// digits spell.
bool parseUnsignedDecimal(const char* text, unsigned& value);
