/*
 * Checks and rebuilds download URLs against the configured site, with no state.
 * canonicalDownloadUrl parses the URL and the site's "/dist" page, requires the same origin and no
 * query or fragment, takes the path below "/dist", and applies the channel folder and file name
 * rule. It then writes a fresh URL from the configured base with a "source" query.
 * resolveAppUpdateUrl and pluginPayloadUrl first build a full URL and then pass it through
 * canonicalDownloadUrl. isAllowedManifestUrl reuses the origin and prefix helpers but applies a
 * per-segment rule and accepts one source query.
 */
#include "update/DownloadUrlPolicy.h"

#include "base/ParsedUrl.h"
#include "base/PathText.h"
#include "base/string/String.h"
#include "update/AsciiText.h"
#include "update/ProductSite.h"

#include <cstdio>
#include <cstring>

namespace {

// The index is the DownloadSource value, so this order must match the enum.
constexpr const char* kSourceNames[] = {"app-update", "plugin-browser", "plugin-update", "external-plugin-request"};

// "website-installer" is built by no part of the program; the web site's
// own installer links carry it.
constexpr const char* kAcceptedSources[] = {"website-installer", "app-update", "plugin-browser", "plugin-update",
                                            "external-plugin-request"};

// These are compared case-sensitively with strncmp, so "Stable64/" does not match.
constexpr const char* kChannelFolders[] = {"stable32/", "stable64/", "beta32/", "beta64/"};

constexpr char kDistPath[] = "/dist";
constexpr size_t kDistPathLength = sizeof(kDistPath) - 1;

bool isPlainPathChar(char c)
{
    // ASCII only; '%' is excluded, so percent-encoded text is refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

bool isPlainPathText(const char* begin, const char* end)
{
    for (const char* p = begin; p < end; ++p) {
        if (!isPlainPathChar(*p))
            return false;
    }
    return true;
}

// Both URLs name the same origin: a scheme and an authority, no user info,
// scheme and host alike but for case, and the same port text (or neither
// gives one).
bool isSameOrigin(const ParsedUrl& url, const ParsedUrl& base)
{
    if (!url.isValid() || !base.isValid() || !url.hasScheme() || !url.hasAuthority() || url.hasUserInfo())
        return false;
    if (url.hasPort() != base.hasPort())
        return false;
    if (!asciiEqualNoCase(url.scheme(), base.scheme()) || !asciiEqualNoCase(url.host(), base.host()))
        return false;
    // Ports are compared as text, so "0443" is not "443".
    return !url.hasPort() || std::strcmp(url.port(), base.port()) == 0;
}

// What follows basePath (and a '/') in path, or null when path does not
// begin so or nothing follows.
const char* restBelow(const char* path, const char* basePath)
{
    const size_t baseLength = std::strlen(basePath);
    // The path must be strictly longer than the base, and its case is ignored. For base "/dist"
    // and path "/DIST/stable64/a.exe", rest becomes "stable64/a.exe", while "/distx/a" is refused
    // by the '/' test below.
    if (std::strlen(path) <= baseLength || !asciiStartsWithNoCase(path, basePath))
        return nullptr;
    const char* rest = path + baseLength;
    // A base ending in '/' has already consumed the separator.
    if (basePath[baseLength - 1] != '/') {
        if (*rest != '/')
            return nullptr;
        ++rest;
    }
    return rest;
}

// A channel folder, then one plain file name of at least 5 bytes ending in
// ".exe" or ".koc".
bool passesDistPathRule(const char* rest)
{
    for (const char* folder : kChannelFolders) {
        const size_t folderLength = std::strlen(folder);
        if (std::strncmp(rest, folder, folderLength) != 0)
            continue;
        const char* name = rest + folderLength;
        const size_t nameLength = std::strlen(name);
        // '/' is not plain, so a subfolder such as "stable64/a/b.exe" is refused; "stable64/x.exe"
        // is the shortest name allowed.
        if (nameLength < 5 || !isPlainPathText(name, name + nameLength))
            return false;
        // nameLength ≥ 5 makes these last four bytes safe to read.
        const char* extension = name + nameLength - 4;
        return asciiEqualNoCase(extension, ".exe") || asciiEqualNoCase(extension, ".koc");
    }
    return false;
}

bool isAcceptedSource(const char* value)
{
    for (const char* accepted : kAcceptedSources) {
        // Exact case: "App-Update" is refused.
        if (std::strcmp(value, accepted) == 0)
            return true;
    }
    return false;
}

// Every segment non-empty, plain and neither "." nor "..": a trailing '/'
// leaves an empty last segment.
bool arePlainSegments(const char* rest)
{
    const char* segment = rest;
    for (;;) {
        const char* slash = std::strchr(segment, '/');
        // A trailing '/' yields an empty final segment: "a/b/" gives "a", "b" and "", which fails.
        const char* end = slash != nullptr ? slash : segment + std::strlen(segment);
        const size_t length = static_cast<size_t>(end - segment);
        if (length == 0 || !isPlainPathText(segment, end))
            return false;
        if ((length == 1 && segment[0] == '.') || (length == 2 && segment[0] == '.' && segment[1] == '.'))
            return false;
        if (slash == nullptr)
            return true;
        segment = slash + 1;
    }
}

}

const char* sourceName(int source)
{
    if (source < 0 || source >= static_cast<int>(sizeof(kSourceNames) / sizeof(kSourceNames[0])))
        return nullptr;
    return kSourceNames[source];
}

bool canonicalDownloadUrl(const char* url, int source, char* out, size_t outSize)
{
    if (url == nullptr || out == nullptr || outSize == 0)
        return false;
    // From here on, every false return leaves out empty.
    out[0] = '\0';
    const char* name = sourceName(source);
    if (name == nullptr)
        return false;

    // The base is rebuilt on each call from the site configuration.
    const String distBase = productSitePage(kDistPath);
    const ParsedUrl parsed(url);
    const ParsedUrl base(distBase.getValue());
    if (!isSameOrigin(parsed, base))
        return false;
    // The output appends its own query, so any query in the input is refused.
    if (parsed.hasQuery() || parsed.hasFragment())
        return false;
    const char* rest = restBelow(parsed.path(), base.path());
    if (rest == nullptr || !passesDistPathRule(rest))
        return false;

    // The host is always written as configured, whatever case url used.
    const int written = std::snprintf(out, outSize, "%s/%s?source=%s", distBase.getValue(), rest, name);
    // snprintf returns the length it wanted; a value ≥ outSize means the URL was cut, so out is
    // cleared.
    if (written < 0 || static_cast<size_t>(written) >= outSize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool resolveAppUpdateUrl(const char* text, char* out, size_t outSize)
{
    if (text == nullptr || out == nullptr || outSize == 0)
        return false;
    out[0] = '\0';
    const ParsedUrl parsed(text);
    if (!parsed.isValid())
        return false;
    // The scheme is matched in lowercase only.
    if (parsed.hasScheme() && std::strcmp(parsed.scheme(), "http") != 0 && std::strcmp(parsed.scheme(), "https") != 0)
        return false;
    // With no scheme and no authority the text is a path, joined to the site address and "/dist/".
    // For example, "/stable64/setup.exe" becomes the address followed by
    // "/dist/stable64/setup.exe".
    if (!parsed.hasScheme() && !parsed.hasAuthority()) {
        const char* path = text[0] == '/' ? text + 1 : text;
        const String full = StringFromPieces(productSiteAddress(), kDistPath, "/", path);
        return canonicalDownloadUrl(full.getValue(), static_cast<int>(DownloadSource::AppUpdate), out, outSize);
    }
    // An "http" URL gets here and fails the origin test: the schemes differ.
    return canonicalDownloadUrl(text, static_cast<int>(DownloadSource::AppUpdate), out, outSize);
}

bool isAllowedManifestUrl(const char* url, const char* prefix)
{
    if (url == nullptr || prefix == nullptr || prefix[0] == '\0')
        return false;
    const ParsedUrl parsed(url);
    const ParsedUrl base(prefix);
    if (!isSameOrigin(parsed, base) || parsed.hasFragment())
        return false;
    const char* rest = restBelow(parsed.path(), base.path());
    if (rest == nullptr)
        return false;
    if (parsed.hasQuery()) {
        String key;
        String value;
        // Exactly one key/value pair is allowed.
        if (parsed.queryParamCount() != 1 || !parsed.queryParam(0, key, value))
            return false;
        if (!key.equals("source") || !isAcceptedSource(value.getValueSafe()))
            return false;
    }
    return arePlainSegments(rest);
}

bool isValidPluginFileName(const char* name, size_t limit)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    // 5 is the shortest possible: one character plus ".koc".
    if (length < 5 || length >= limit)
        return false;
    // isInvalidFileNameChar covers '\\', '/' and ':'; ".." would climb out
    // of the folder the name is joined to.
    for (const char* p = name; *p != '\0'; ++p) {
        if (isInvalidFileNameChar(static_cast<unsigned char>(*p)))
            return false;
    }
    if (std::strstr(name, "..") != nullptr)
        return false;
    // "COM1.koc" would open the device, in whichever folder the name is
    // joined to.
    if (isReservedDeviceName(name))
        return false;
    // length ≥ 5 makes the last four bytes the extension.
    return asciiEqualNoCase(name + length - 4, ".koc");
}

bool lastUrlSegment(const char* url, char* out, size_t outSize)
{
    if (url == nullptr || out == nullptr || outSize == 0)
        return false;
    out[0] = '\0';
    const ParsedUrl parsed(url);
    if (!parsed.isValid())
        return false;
    const char* segment = parsed.lastSegment();
    const size_t length = std::strlen(segment);
    // The segment must fit with its terminator.
    if (length == 0 || length >= outSize)
        return false;
    std::memcpy(out, segment, length + 1);
    return true;
}

bool pluginPayloadUrl(const char* site, const char* path, int source, char* out, size_t outSize)
{
    // With one leading '/' dropped, "/stable64/x.koc" and "stable64/x.koc" give the same URL.
    if (*path == '/')
        ++path;
    const String full = StringPrintf("%s/dist/%s", site, path);
    if (full.isEmpty() || std::strlen(full.getValue()) >= outSize)
        return false;
    return canonicalDownloadUrl(full.getValue(), source, out, outSize);
}
