#include "clipui/WhatsNewState.h"

#include "base/VersionCompare.h"
#include "base/string/String.h"
#include "update/ProductSite.h"
#include "configsection/ConfigStore.h"

namespace {

constexpr int kStoredVersionBytes = 128;

// Only a change of the leading number is a new major version; a version that
// does not start with one has none to compare.
bool majorVersionsDiffer(const char* stored, const char* current)
{
    unsigned storedMajor = 0;
    unsigned currentMajor = 0;
    return parseUnsignedDecimal(stored, storedMajor) && parseUnsignedDecimal(current, currentMajor) &&
           storedMajor != currentMajor;
}

}

WhatsNewState updateWhatsNewStamp(const char* section, const char* currentVersion)
{
    WhatsNewState state;
    if (readConfigInt(section, "entries", -1) == -1)
        return state;

    const int storedPage = readConfigInt(section, "releasenotesdestination", kChangelogPage) == kWhatsNewPage
                               ? kWhatsNewPage
                               : kChangelogPage;
    char stored[kStoredVersionBytes];
    readConfigString(section, "lastwhatsnew", stored, sizeof(stored), "0");

    if (compareVersions(stored, currentVersion) >= 0) {
        state.page = storedPage;
        state.pending = readConfigInt(section, "whatsnewpending", 0) != 0;
        return state;
    }

    state.updated = true;
    state.pending = true;
    state.page = majorVersionsDiffer(stored, currentVersion) ? kWhatsNewPage : kChangelogPage;
    const uint32_t token = beginConfigEdit(false);
    if (token == 0)
        return state;
    writeConfigString(token, section, "lastwhatsnew", currentVersion);
    writeConfigInt(token, section, "releasenotesdestination", state.page);
    writeConfigInt(token, section, "whatsnewpending", 1);
    commitConfigEdit(token);
    return state;
}

void clearWhatsNewPending(const char* section)
{
    if (readConfigInt(section, "whatsnewpending", 0) == 0)
        return;
    const uint32_t token = beginConfigEdit(false);
    if (token == 0)
        return;
    writeConfigInt(token, section, "whatsnewpending", 0);
    commitConfigEdit(token);
}

String whatsNewPageUrl(int page)
{
    return productSitePage(page == kWhatsNewPage ? "/whats-new.php" : "/changelog.php");
}

bool parseUnsignedDecimal(const char* text, unsigned& value)
{
    value = 0;
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<unsigned>(*p - '0');
    return true;
}
