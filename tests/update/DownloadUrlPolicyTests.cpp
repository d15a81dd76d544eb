/*
 * Tests the rules the updater applies to download URLs and plug-in file names.
 * canonicalDownloadUrl is expected to accept only a file directly inside a known channel folder
 * under /dist/ on the configured scheme, host and port. It rebuilds the URL from the configured
 * base, adds a source query named after the caller, and leaves an empty output on refusal or
 * overflow. resolveAppUpdateUrl takes a full URL or a path below /dist, isAllowedManifestUrl
 * checks URLs against a given prefix, and isValidPluginFileName applies the file name rule under a
 * length limit. Tests whose results depend on the product site set it through SiteAddress first.
 */
#include "update/DownloadUrlPolicy.h"
#include "update/ProductSite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Points the product's site at a host of the test's choosing for the life
// of the test, and back at the build's own after.
class SiteAddress
{
public:
    // The setting lasts exactly as long as the object. Passing null in the destructor is what
    // returns the site to the build's own, so a failing expectation cannot leave a later test on
    // the wrong host.
    explicit SiteAddress(const char* address) { setProductSiteAddress(address); }
    ~SiteAddress() { setProductSiteAddress(nullptr); }
};

// One row of the table: the configured site, the candidate URL, the caller's source number, and
// the URL expected back.
struct CanonicalCase
{
    const char* site;
    const char* url;
    // A plain int, so the out-of-range values 4 and -1 can be tried; 0 to 3 have names in
    // sourceName.
    int source;
    const char* expected;  // null: refused
};

const CanonicalCase kCanonicalCases[] = {
    {"https://quibo.example", "https://quibo.example/dist/stable64/Setup.exe", 0,
     "https://quibo.example/dist/stable64/Setup.exe?source=app-update"},
    // The host in capitals is rebuilt as configured, "/DIST/" as "/dist/".
    {"https://quibo.example", "HTTPS://QUIBO.Example/DIST/stable64/Foo-1_2.KOC", 2,
     "https://quibo.example/dist/stable64/Foo-1_2.KOC?source=plugin-update"},
    {"https://quibo.example", "https://quibo.example/dist/beta32/a.koc", 1,
     "https://quibo.example/dist/beta32/a.koc?source=plugin-browser"},
    {"https://quibo.example", "https://quibo.example/dist/beta64/b.exe", 3,
     "https://quibo.example/dist/beta64/b.exe?source=external-plugin-request"},
    // The base gives no port, so the URL may not.
    {"https://quibo.example", "https://quibo.example:443/dist/stable64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/sub/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/Setup.msi", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/nightly64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/STABLE64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/Set up.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/Setup.exe?source=app-update", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/Setup.exe#top", 0, nullptr},
    {"https://quibo.example", "https://user@quibo.example/dist/stable64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "http://quibo.example/dist/stable64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://evil.example/dist/stable64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/distx/stable64/Setup.exe", 0, nullptr},
    {"https://quibo.example", "https://quibo.example/dist", 0, nullptr},
    {"https://quibo.example", "/dist/stable64/Setup.exe", 0, nullptr},
    // Source 4 has no name, so no URL is built even for a valid path.
    {"https://quibo.example", "https://quibo.example/dist/stable64/Setup.exe", 4, nullptr},
    {"https://quibo.example", "https://quibo.example/dist/stable64/Setup.exe", -1, nullptr},
    // With a port in the host setting the URL must give the same port text.
    {"https://localhost:8443", "https://LOCALHOST:8443/dist/stable64/Setup.exe", 0,
     "https://localhost:8443/dist/stable64/Setup.exe?source=app-update"},
    {"https://localhost:8443", "https://localhost/dist/stable64/Setup.exe", 0, nullptr},
    {"https://localhost:8443", "https://localhost:08443/dist/stable64/Setup.exe", 0, nullptr},
    {"https://localhost:8443", "https://localhost:8444/dist/stable64/Setup.exe", 0, nullptr},
};

TEST(DownloadUrlPolicy, CanonicalDownloadUrlAcceptsOnlyFilesOfAChannelFolderOnTheSite)
{
    for (const CanonicalCase& c : kCanonicalCases) {
        // Inside the loop, so each row sets its own site and restores it before the next row.
        SiteAddress site(c.site);
        // The buffer starts non-empty so the empty-string check on refused rows proves the output
        // is cleared, not just left alone.
        char out[512] = "junk";
        const bool built = canonicalDownloadUrl(c.url, c.source, out, sizeof(out));
        EXPECT_EQ(c.expected != nullptr, built) << c.url << " source " << c.source;
        EXPECT_STREQ(c.expected != nullptr ? c.expected : "", out) << c.url;
    }
}

// The result length is L, so a buffer of L+1 holds the text and its terminator. The same call with
// L bytes must fail, and it must also clear the earlier result still in the buffer.
TEST(DownloadUrlPolicy, CanonicalDownloadUrlFailsWhenTheResultDoesNotFit)
{
    SiteAddress site("https://quibo.example");
    const std::string expected = "https://quibo.example/dist/stable64/Setup.exe?source=app-update";
    std::string out(expected.size() + 1, 'x');
    EXPECT_TRUE(canonicalDownloadUrl("https://quibo.example/dist/stable64/Setup.exe", 0, out.data(), out.size()));
    // c_str() stops at the terminator the call wrote, so the trailing filler byte is ignored.
    EXPECT_EQ(expected, out.c_str());
    EXPECT_FALSE(canonicalDownloadUrl("https://quibo.example/dist/stable64/Setup.exe", 0, out.data(), out.size() - 1));
    EXPECT_STREQ("", out.c_str());
}

// A bare path is taken below /dist/ with or without one leading slash, but "//" is refused. Unlike
// canonicalDownloadUrl, this function refuses an upper-case scheme, and it also refuses any other
// scheme and a ".." segment.
TEST(DownloadUrlPolicy, AppUpdateLocationIsAFullUrlOrAPathBelowDist)
{
    SiteAddress site("https://quibo.example");
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"https://quibo.example/dist/stable64/Setup-2.1.exe", "https://quibo.example/dist/stable64/Setup-2.1.exe?source=app-update"},
        {"/stable64/Setup-2.1.exe", "https://quibo.example/dist/stable64/Setup-2.1.exe?source=app-update"},
        {"stable64/Setup-2.1.exe", "https://quibo.example/dist/stable64/Setup-2.1.exe?source=app-update"},
        {"//stable64/Setup-2.1.exe", nullptr},
        {"http://quibo.example/dist/stable64/Setup-2.1.exe", nullptr},
        {"ftp://quibo.example/dist/stable64/Setup-2.1.exe", nullptr},
        {"HTTPS://quibo.example/dist/stable64/Setup-2.1.exe", nullptr},
        {"stable64/../Setup-2.1.exe", nullptr},
    };
    for (const auto& c : cases) {
        // Starts as "junk" for the same reason as in the first test: refusal must clear the
        // output.
        char out[512] = "junk";
        EXPECT_EQ(c.expected != nullptr, resolveAppUpdateUrl(c.text, out, sizeof(out))) << c.text;
        EXPECT_STREQ(c.expected != nullptr ? c.expected : "", out) << c.text;
    }
}

// One manifest row: the prefix the URL must stay under, the URL, and whether it is accepted.
struct ManifestCase
{
    const char* prefix;
    const char* url;
    bool allowed;
};

// Host and "/DIST/" may differ in case, and any depth and name below the prefix pass. At most one
// query pair is allowed: the name must be lower-case "source" and the value exact, so
// "website-installer" and "plugin-browser" pass while mixed case or "nightly" fail. Refused: a
// fragment, empty, "." or ".." segments, a trailing slash, percent escapes, a port not in the
// prefix, user info, plain http, another host, and an empty prefix.
const ManifestCase kManifestCases[] = {
    {"https://quibo.example/dist/", "https://quibo.example/dist/stable64/Foo.koc", true},
    {"https://quibo.example/dist/", "https://Quibo.Example/DIST/plugins/any-name_1.0.zip", true},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?source=website-installer", true},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?source=plugin-browser", true},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?source=Plugin-Browser", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?source=nightly", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?Source=app-update", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?source=app-update&x=1", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc?source=app-update&source=app-update", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/Foo.koc#x", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/a//Foo.koc", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/a/../Foo.koc", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/./Foo.koc", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/stable64/", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/", false},
    {"https://quibo.example/dist/", "https://quibo.example/dist/a%20b.koc", false},
    {"https://quibo.example/dist/", "https://quibo.example:443/dist/Foo.koc", false},
    {"https://quibo.example/dist/", "https://me@quibo.example/dist/Foo.koc", false},
    {"https://quibo.example/dist/", "http://quibo.example/dist/Foo.koc", false},
    {"https://quibo.example/dist/", "https://other.example/dist/Foo.koc", false},
    {"", "https://quibo.example/dist/Foo.koc", false},
    {"https://localhost:8443/dist/", "https://localhost:8443/dist/stable64/Foo.koc", true},
    {"https://localhost:8443/dist/", "https://localhost/dist/stable64/Foo.koc", false},
    {"https://localhost:8443/dist/", "https://localhost:8444/dist/stable64/Foo.koc", false},
};

TEST(DownloadUrlPolicy, ManifestUrlsStayBelowDistWithPlainSegmentsAndOneSourcePair)
{
    for (const ManifestCase& c : kManifestCases)
        EXPECT_EQ(c.allowed, isAllowedManifestUrl(c.url, c.prefix)) << c.url << " under " << c.prefix;
    // A null argument on either side is refused rather than read.
    EXPECT_FALSE(isAllowedManifestUrl(nullptr, "https://quibo.example/dist/"));
    EXPECT_FALSE(isAllowedManifestUrl("https://quibo.example/dist/Foo.koc", nullptr));
}

TEST(DownloadUrlPolicy, PluginFileNameRule)
{
    // 123 letters plus ".koc" is 127 characters and the next name is 128. With limit 128 only the
    // first passes, so the name must be shorter than the limit. A limit of 256 then accepts the
    // 128-character name.
    const std::string name127 = std::string(123, 'a') + ".koc";
    const std::string name128 = std::string(124, 'a') + ".koc";
    // Rows: the ".koc" extension in any case and a non-empty stem pass. Non-ASCII letters, a drive
    // colon, either slash, "..", and the characters ?, " and tab are refused. A device name is
    // refused when it is the whole part before the first dot, even with a trailing space as in
    // "prn .koc". CONSOLE, com0 and a device word after the first dot pass.
    const struct
    {
        std::string name;
        size_t limit;
        bool valid;
    } cases[] = {
        {"Foo.koc", 128, true},
        {"MyPlugin.KoC", 128, true},
        {"a.koc", 128, true},
        {".koc", 128, false},
        {"", 128, false},
        {"Foo.dll", 128, false},
        {"Foo.koc.bak", 128, false},
        {"Foo.kóc", 128, false},
        {"C:Foo.koc", 128, false},
        {"sub\\Foo.koc", 128, false},
        {"sub/Foo.koc", 128, false},
        {"a..b.koc", 128, false},
        {"..koc", 128, false},
        {"Foo?.koc", 128, false},
        {"Fo\"o.koc", 128, false},
        {"Fo\to.koc", 128, false},
        // The system maps these names to devices in every folder, whatever
        // follows the first dot.
        {"CON.koc", 128, false},
        {"nul.KOC", 128, false},
        {"COM1.koc", 128, false},
        {"lpt9.koc", 128, false},
        {"Aux.x.koc", 128, false},
        {"CON.x.koc", 128, false},
        {"prn .koc", 128, false},
        {"COM\xC2\xB9.koc", 128, false},
        {"CONSOLE.koc", 128, true},
        {"com0.koc", 128, true},
        {"x.con.koc", 128, true},
        {name127, 128, true},
        {name128, 128, false},
        {name128, 256, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, isValidPluginFileName(c.name.c_str(), c.limit)) << c.name << " limit " << c.limit;
    // A null name is refused.
    EXPECT_FALSE(isValidPluginFileName(nullptr, 128));
}

TEST(DownloadUrlPolicy, SourceNamesAndLastSegment)
{
    // Sources 0 to 3 each have a name; 4 has none, which is why row source 4 above builds nothing.
    EXPECT_STREQ("app-update", sourceName(0));
    EXPECT_STREQ("plugin-browser", sourceName(1));
    EXPECT_STREQ("plugin-update", sourceName(2));
    EXPECT_STREQ("external-plugin-request", sourceName(3));
    EXPECT_EQ(nullptr, sourceName(4));

    // 8 bytes: "Foo.koc" is 7 characters plus the terminator and fits once the query is dropped,
    // while "Foo1.koc" needs 9 and fails.
    char out[8] = "junk";
    EXPECT_TRUE(lastUrlSegment("https://quibo.example/dist/stable64/Foo.koc?source=x", out, sizeof(out)));
    EXPECT_STREQ("Foo.koc", out);
    EXPECT_FALSE(lastUrlSegment("https://quibo.example/dist/stable64/Foo1.koc", out, sizeof(out)));
    // A URL ending in a slash has no last segment. The later check shows the buffer is left empty
    // after these two failures.
    EXPECT_FALSE(lastUrlSegment("https://quibo.example/dist/", out, sizeof(out)));
    EXPECT_STREQ("", out);
}

} // namespace
