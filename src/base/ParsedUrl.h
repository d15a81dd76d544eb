#pragma once

#include "base/string/String.h"

// A URL split into its parts after the generic syntax (scheme, user
// information, host with IPv6 and IPvFuture literals, port, path, query,
// fragment), with the authority checked. Nothing is decoded. A failed parse
// leaves every part empty and every flag clear.
class ParsedUrl
{
public:
    explicit ParsedUrl(const char* text);

    bool isValid() const { return m_valid; }
    bool hasScheme() const { return m_hasScheme; }
    bool hasAuthority() const { return m_hasAuthority; }
    bool hasUserInfo() const { return m_hasUserInfo; }
    bool hasPort() const { return m_hasPort; }
    bool hasQuery() const { return m_hasQuery; }
    bool hasFragment() const { return m_hasFragment; }

    const char* scheme() const { return m_scheme.getValueSafe(); }
    const char* userInfo() const { return m_userInfo.getValueSafe(); }
    // Bracketed literals keep their brackets.
    const char* host() const { return m_host.getValueSafe(); }
    const char* port() const { return m_port.getValueSafe(); }
    const char* path() const { return m_path.getValueSafe(); }
    const char* lastSegment() const { return m_lastSegment.getValueSafe(); }
    const char* query() const { return m_query.getValueSafe(); }
    const char* fragment() const { return m_fragment.getValueSafe(); }

    // 1 plus the number of "&" in the query; 0 without a query.
    int queryParamCount() const;
    // Pair n (from 0) split at its first "="; false without a query or when
    // there is no pair n. name and value are emptied first.
    bool queryParam(int n, String& name, String& value) const;

    // Keeps ASCII letters, digits, "_", "-" and "."; every other byte becomes
    // "%" and two upper-case hexadecimal digits.
    static void encode(String& text);
    // "%" and two hexadecimal digits become that byte; a malformed escape is
    // copied unchanged. "+" becomes a blank only with plusAsSpace.
    static void decode(String& text, bool plusAsSpace);

private:
    bool parse(const char* text);
    bool parseAuthority(const char* begin, const char* end);
    void reset();

    bool m_valid = false;
    bool m_hasScheme = false;
    bool m_hasAuthority = false;
    bool m_hasUserInfo = false;
    bool m_hasPort = false;
    bool m_hasQuery = false;
    bool m_hasFragment = false;
    String m_scheme;
    String m_userInfo;
    String m_host;
    String m_port;
    String m_path;
    String m_lastSegment;
    String m_query;
    String m_fragment;
};

// ParsedUrl::encode with a limit: whole UTF-8 characters are encoded while
// the result stays within maxLength bytes, the rest is dropped. A negative
// maxLength means no limit.
void urlEncode(String& text, int maxLength);
