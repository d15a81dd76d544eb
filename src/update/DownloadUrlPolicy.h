#pragma once

#include <cstddef>

// Where the program may download executables and plug-ins from: only below
// "/dist/" of the product's web site (update/ProductSite.h), with a query
// key "source" naming the feature that asked. Pure functions over UTF-8
// text; they touch no network and may run on any thread. Failure is a
// plain false (or null): the callers word their own message.

// The features that download, by the number callers pass.
enum class DownloadSource : int
{
    AppUpdate = 0,
    PluginBrowser = 1,
    PluginUpdate = 2,
    ExternalPluginRequest = 3,
};

// The "source" value of a download source number; null for a number
// without one.
const char* sourceName(int source);

// The only form of download URL the program fetches: url must be on the
// product's site (scheme, host and port as configured, no user info, query
// or fragment) and name a file directly inside one channel folder of
// "/dist/" ("stable32/", "stable64/", "beta32/" or "beta64/", in that case)
// whose name is ASCII letters, digits, '-', '_' and '.' and ends in ".exe"
// or ".koc". The result is rebuilt from the configured address with
// "?source=" and the source's name; false when it would not fit out
// (outSize bytes with the terminator). out is cleared first.
bool canonicalDownloadUrl(const char* url, int source, char* out, size_t outSize);

// The download location of a version-check reply (a full URL, or a path
// below "/dist/") as the canonical URL of an app update.
bool resolveAppUpdateUrl(const char* text, char* out, size_t outSize);

// The canonical URL, for source, of a plug-in lookup reply's path below
// site's "/dist/" (one leading '/' dropped); false when the full URL does
// not fit outSize or the URL is refused. site is passed in: the update check
// builds it on its own thread.
bool pluginPayloadUrl(const char* site, const char* path, int source, char* out, size_t outSize);

// The looser check on URLs handed in by plug-in manifests and the catalog
// page: below prefix (always the site's address and "/dist/"), every path
// segment plain, and at most one query pair, "source" with one of the
// accepted values. No channel folder or extension is required.
bool isAllowedManifestUrl(const char* url, const char* prefix);

// The one rule for plug-in file names, in both programs: no path or drive
// part, no character a file name may not hold, no "..", not a device's name
// ("CON.koc", "COM1.x.koc"), at least 5 bytes and shorter than limit (the
// buffer the name must fit), ending in ".koc" (ASCII letters of either
// case).
bool isValidPluginFileName(const char* name, size_t limit);

// The last path segment of url into out; false when the URL does not parse,
// the segment is empty or it does not fit outSize bytes with its terminator.
bool lastUrlSegment(const char* url, char* out, size_t outSize);
