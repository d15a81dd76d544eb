/*
 * Splits a URL text by cutting from the outside in: the fragment at the first "#", then the query
 * at the first "?", then a scheme before a colon that precedes any slash, then an authority after
 * "//". Only the scheme and the authority parts are validated; the path, query and fragment are
 * copied as they stand. parse clears all state first, and the constructor resets again on failure,
 * so a rejected URL keeps no part filled before the error. queryParamCount and queryParam walk the
 * stored query text anew on each call.
 */
#include "base/ParsedUrl.h"

#include <cstring>

namespace {

bool isAlpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    return c != '\0' && std::strchr("!$&'()*+,;=", c) != nullptr;
}

// Every character unreserved, a sub-delimiter, ":" when allowed, or a
// percent escape.
bool isValidComponent(const char* begin, const char* end, bool allowColon)
{
    for (const char* p = begin; p < end; ++p) {
        if (*p == '%') {
            // An escape needs two hex digits inside the range: "%4" at the end is rejected, "%41"
            // passes.
            if (end - p < 3 || !isHexDigit(p[1]) || !isHexDigit(p[2]))
                return false;
            p += 2;
            continue;
        }
        if (!isUnreserved(*p) && !isSubDelimiter(*p) && !(allowColon && *p == ':'))
            return false;
    }
    return true;
}

bool isIpv4(const char* begin, const char* end)
{
    int parts = 0;
    const char* p = begin;
    while (p <= end) {
        const char* start = p;
        while (p < end && isDigit(*p))
            ++p;
        const long digits = p - start;
        if (digits < 1 || digits > 3 || (digits > 1 && *start == '0'))
            return false;
        int value = 0;
        for (const char* d = start; d < p; ++d)
            value = value * 10 + (*d - '0');
        if (value > 255)
            return false;
        ++parts;
        if (p == end)
            break;
        if (*p != '.')
            return false;
        ++p;
        // A dot at the very end leaves an empty last part.
        if (p == end)
            return false;
    }
    return parts == 4;
}

bool isIpv6(const char* begin, const char* end)
{
    // Counts 16-bit groups. One "::" is allowed and stands for at least one missing group, hence
    // fewer than eight groups with it and exactly eight without.
    int groups = 0;
    bool doubleColon = false;
    const char* p = begin;
    // A leading "::" is the only way the text may start with a colon, and "::" alone is accepted.
    if (end - begin >= 2 && p[0] == ':' && p[1] == ':') {
        doubleColon = true;
        p += 2;
        if (p == end)
            return true;
    } else if (p < end && *p == ':') {
        return false;
    }
    while (p < end) {
        const char* start = p;
        while (p < end && *p != ':')
            ++p;
        const char* groupEnd = p;
        if (std::memchr(start, '.', static_cast<size_t>(groupEnd - start)) != nullptr) {
            // A dotted quad only as the last part, worth two groups.
            if (groupEnd != end || !isIpv4(start, groupEnd))
                return false;
            groups += 2;
            break;
        }
        const long digits = groupEnd - start;
        if (digits < 1 || digits > 4)
            return false;
        for (const char* d = start; d < groupEnd; ++d) {
            if (!isHexDigit(*d))
                return false;
        }
        ++groups;
        if (p == end)
            break;
        // Skips the colon after the group; a second colon right after it is the one allowed "::".
        ++p;
        if (p < end && *p == ':') {
            if (doubleColon)
                return false;
            doubleColon = true;
            ++p;
            if (p == end)
                break;
        } else if (p == end) {
            // A single ":" at the end.
            return false;
        }
    }
    // Example: "1:2::8" ends with 3 groups and a "::", so it is accepted; "1:2:3:4:5:6:7:8:9" has
    // nine groups and no "::", so it is rejected.
    return doubleColon ? groups < 8 : groups == 8;
}

bool isIpvFuture(const char* begin, const char* end)
{
    const char* p = begin;
    // The form is "v", hex digits, ".", then at least one unreserved, sub-delimiter or ":"
    // character, as in "v1.abc".
    if (p >= end || (*p != 'v' && *p != 'V'))
        return false;
    ++p;
    const char* hexStart = p;
    while (p < end && isHexDigit(*p))
        ++p;
    if (p == hexStart || p >= end || *p != '.')
        return false;
    ++p;
    if (p >= end)
        return false;
    for (; p < end; ++p) {
        if (!isUnreserved(*p) && !isSubDelimiter(*p) && *p != ':')
            return false;
    }
    return true;
}

bool allDigits(const char* begin, const char* end)
{
    for (const char* p = begin; p < end; ++p) {
        if (!isDigit(*p))
            return false;
    }
    return true;
}

String fromRange(const char* begin, const char* end)
{
    String s;
    if (end > begin)
        s.setN(begin, static_cast<size_t>(end - begin));
    return s;
}

}

ParsedUrl::ParsedUrl(const char* text)
{
    if (!parse(text))
        reset();
}

void ParsedUrl::reset()
{
    m_valid = m_hasScheme = m_hasAuthority = m_hasUserInfo = m_hasPort = m_hasQuery = m_hasFragment = false;
    m_scheme = m_userInfo = m_host = m_port = m_path = m_lastSegment = m_query = m_fragment = nullptr;
}

bool ParsedUrl::parse(const char* text)
{
    // Clears everything left from an earlier parse.
    reset();
    if (text == nullptr)
        return false;

    const char* begin = text;
    const char* end = text + std::strlen(text);

    // Cutting from the right in this order lets the fragment contain "?", and neither a query nor
    // a fragment can shape the scheme or authority.
    if (const char* hash = static_cast<const char*>(std::memchr(begin, '#', static_cast<size_t>(end - begin)))) {
        m_hasFragment = true;
        m_fragment = hash + 1;
        end = hash;
    }
    if (const char* question = static_cast<const char*>(std::memchr(begin, '?', static_cast<size_t>(end - begin)))) {
        m_hasQuery = true;
        m_query = fromRange(question + 1, end);
        end = question;
    }

    const char* colon = static_cast<const char*>(std::memchr(begin, ':', static_cast<size_t>(end - begin)));
    const char* slash = static_cast<const char*>(std::memchr(begin, '/', static_cast<size_t>(end - begin)));
    if (colon != nullptr && (slash == nullptr || colon < slash)) {
        if (colon == begin || !isAlpha(*begin))
            return false;
        for (const char* p = begin + 1; p < colon; ++p) {
            if (!isAlpha(*p) && !isDigit(*p) && *p != '+' && *p != '-' && *p != '.')
                return false;
        }
        m_hasScheme = true;
        m_scheme = fromRange(begin, colon);
        begin = colon + 1;
    }

    // The authority runs from after "//" to the next slash or the end; from that slash on, the
    // text is the path.
    if (end - begin >= 2 && begin[0] == '/' && begin[1] == '/') {
        const char* authority = begin + 2;
        const char* authorityEnd = static_cast<const char*>(std::memchr(authority, '/', static_cast<size_t>(end - authority)));
        if (authorityEnd == nullptr)
            authorityEnd = end;
        if (!parseAuthority(authority, authorityEnd))
            return false;
        begin = authorityEnd;
    }

    m_path = fromRange(begin, end);
    const char* lastSlash = nullptr;
    // lastSegment is what follows the final slash of the path, or the whole path when it has none:
    // "/a/b.txt" gives "b.txt", and "/a/" gives the empty text.
    for (const char* p = begin; p < end; ++p) {
        if (*p == '/')
            lastSlash = p;
    }
    m_lastSegment = fromRange(lastSlash != nullptr ? lastSlash + 1 : begin, end);
    m_valid = true;
    return true;
}

bool ParsedUrl::parseAuthority(const char* begin, const char* end)
{
    m_hasAuthority = true;
    // A second "@" is rejected, so the user information ends at the only one.
    const char* at = static_cast<const char*>(std::memchr(begin, '@', static_cast<size_t>(end - begin)));
    if (at != nullptr) {
        if (std::memchr(at + 1, '@', static_cast<size_t>(end - at - 1)) != nullptr)
            return false;
        if (!isValidComponent(begin, at, true))
            return false;
        m_hasUserInfo = true;
        m_userInfo = fromRange(begin, at);
        begin = at + 1;
    }

    const char* hostEnd = end;
    // A bracketed host must hold a non-empty IPv6 or IPvFuture literal and may be followed only by
    // ":" and a port.
    if (begin < end && *begin == '[') {
        const char* close = static_cast<const char*>(std::memchr(begin, ']', static_cast<size_t>(end - begin)));
        if (close == nullptr || close == begin + 1)
            return false;
        if (!isIpv6(begin + 1, close) && !isIpvFuture(begin + 1, close))
            return false;
        hostEnd = close + 1;
        if (hostEnd < end && *hostEnd != ':')
            return false;
    } else {
        // A second colon in an unbracketed host is rejected, because only a port may follow the
        // host.
        const char* colon = static_cast<const char*>(std::memchr(begin, ':', static_cast<size_t>(end - begin)));
        if (colon != nullptr) {
            if (std::memchr(colon + 1, ':', static_cast<size_t>(end - colon - 1)) != nullptr)
                return false;
            hostEnd = colon;
        }
        if (!isValidComponent(begin, hostEnd, false))
            return false;
    }
    m_host = fromRange(begin, hostEnd);

    // Anything after the host starts with ":". The port may be empty ("host:" sets hasPort with an
    // empty port); otherwise it must be digits only.
    if (hostEnd < end) {
        const char* portBegin = hostEnd + 1;
        if (!allDigits(portBegin, end))
            return false;
        m_hasPort = true;
        m_port = fromRange(portBegin, end);
    }
    return true;
}

int ParsedUrl::queryParamCount() const
{
    if (!m_hasQuery)
        return 0;
    // Pairs are separated by single "&" characters, so "a=1&b=2" counts 2, and an empty query
    // still counts 1.
    int count = 1;
    for (const char* p = m_query.getValueSafe(); *p; ++p) {
        if (*p == '&')
            ++count;
    }
    return count;
}

bool ParsedUrl::queryParam(int n, String& name, String& value) const
{
    name = nullptr;
    value = nullptr;
    if (!m_hasQuery || n < 0)
        return false;
    const char* pair = m_query.getValueSafe();
    // Skips n "&" separators; running out first means pair n does not exist.
    for (int i = 0; i < n; ++i) {
        pair = std::strchr(pair, '&');
        if (pair == nullptr)
            return false;
        ++pair;
    }
    const char* pairEnd = std::strchr(pair, '&');
    if (pairEnd == nullptr)
        pairEnd = pair + std::strlen(pair);
    // Only the first "=" splits, so "a=b=c" gives name "a" and value "b=c"; a pair without "="
    // fills only the name.
    const char* equals = static_cast<const char*>(std::memchr(pair, '=', static_cast<size_t>(pairEnd - pair)));
    if (equals == nullptr) {
        name = fromRange(pair, pairEnd);
        return true;
    }
    name = fromRange(pair, equals);
    value = fromRange(equals + 1, pairEnd);
    return true;
}
