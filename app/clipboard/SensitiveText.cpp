#include "clipboard/SensitiveText.h"

#include <cstddef>
#include <cstring>

namespace {

// Fixed prefixes of access tokens as their vendors publish them. Matched with
// exact case against a whole token, which must run at least 16 bytes beyond
// the prefix.
struct TokenPrefix
{
    const char* text;
    // The prefix ends in '=', where tokens are split, so the value that
    // follows is measured in the text itself over its Base64 characters.
    bool base64Value;
};

const TokenPrefix kVendorTokenPrefixes[] = {
    {"sk-", false},           // OpenAI secret keys
    {"sk_live_", false},      // Stripe secret keys
    {"sk_test_", false},
    {"pk_live_", false},      // Stripe publishable keys
    {"pk_test_", false},
    {"rk_live_", false},      // Stripe restricted keys
    {"rk_test_", false},
    {"ghp_", false},          // GitHub personal access tokens
    {"gho_", false},          // GitHub OAuth tokens
    {"ghu_", false},          // GitHub user-to-server tokens
    {"ghs_", false},          // GitHub server-to-server tokens
    {"ghr_", false},          // GitHub refresh tokens
    {"github_pat_", false},   // GitHub fine-grained personal access tokens
    {"xoxb-", false},         // Slack bot tokens
    {"xoxp-", false},         // Slack user tokens
    {"xoxa-", false},         // Slack workspace access tokens
    {"xoxr-", false},         // Slack refresh tokens
    {"xoxs-", false},         // Slack session tokens
    {"glpat-", false},        // GitLab personal access tokens
    {"AIza", false},          // Google Cloud API keys
    {"ya29.", false},         // Google OAuth access tokens
    {"AccountKey=", true},    // Azure Storage connection strings
};

// AWS access key ids: one of these, then 16 capital letters or digits.
const char* const kAccessKeyIdPrefixes[] = {"AKIA", "ASIA"};
// Base64url of '{"', the start of every JSON Web Token header.
const char kJsonWebTokenPrefix[] = "eyJ";
// SendGrid API keys.
const char kMailServiceKeyPrefix[] = "SG.";

// Incoming-webhook addresses, host and path; anyone who has one may post.
const char* const kWebhookPrefixes[] = {
    "hooks.slack.com/services/",
    "discord.com/api/webhooks/",
    "webhook.office.com/webhookb2/",
    "hooks.zapier.com/hooks/catch/",
    "maker.ifttt.com/trigger/",
};

const char* const kKeyTypeWords[] = {"rsa", "ec", "dsa", "openssh", "pgp", "encrypted"};
const char* const kAuthorizationSchemes[] = {"bearer", "basic"};
const char* const kPasswordKeys[] = {
    "passphrase", "password", "passwd", "pwd", "client_secret", "clientsecret", "secret_key", "secretkey",
    "secret", "api_key", "apikey", "api-key", "access_key", "accesskey", "access_token", "refresh_token",
    "auth_token", "authtoken", "private_key", "privatekey", "credentials", "credential", "token",
};
const char* const kNotSecretValues[] = {
    "true", "false", "null", "none", "nil", "yes", "no", "on", "off", "enabled", "disabled", "undefined", "nan",
};
const char* const kTokenKeywords[] = {"token", "bearer", "secret", "password", "passwd", "vandry-invite"};
const char* const kDigestPrefixes[] = {"sha256-", "sha384-", "sha512-"};

// A view of the examined bytes.
struct Text
{
    const unsigned char* p;
    size_t n;
};

bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isAlnum(unsigned char c)
{
    return isLetter(c) || isDigit(c);
}

bool isWhite(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isSeparator(unsigned char c)
{
    return c == ' ' || c == '_' || c == '-';
}

bool isBase64Url(unsigned char c)
{
    return isAlnum(c) || c == '-' || c == '_';
}

bool isAsciiPunctuation(unsigned char c)
{
    return c >= 33 && c <= 126 && !isAlnum(c);
}

unsigned char toLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The word's length when the text at pos starts with it, comparing the
// text's capitals as small letters; 0 otherwise.
size_t wordAt(const Text& t, size_t pos, const char* word)
{
    const size_t len = std::strlen(word);
    if (pos > t.n || t.n - pos < len)
        return 0;
    for (size_t i = 0; i < len; ++i) {
        if (toLower(t.p[pos + i]) != static_cast<unsigned char>(word[i]))
            return 0;
    }
    return len;
}

bool exactAt(const Text& t, size_t pos, const char* word, size_t len)
{
    return pos <= t.n && t.n - pos >= len && std::memcmp(t.p + pos, word, len) == 0;
}

bool notAfterLetter(const Text& t, size_t pos)
{
    return pos == 0 || !isLetter(t.p[pos - 1]);
}

bool notAfterAlnum(const Text& t, size_t pos)
{
    return pos == 0 || !isAlnum(t.p[pos - 1]);
}

size_t skipSeparators(const Text& t, size_t pos)
{
    while (pos < t.n && isSeparator(t.p[pos]))
        ++pos;
    return pos;
}

size_t skipSpacesAndTabs(const Text& t, size_t pos)
{
    while (pos < t.n && (t.p[pos] == ' ' || t.p[pos] == '\t'))
        ++pos;
    return pos;
}

// Rule 1: "BEGIN [RSA|EC|...] PRIVATE KEY" in any case and with any of the
// separators PEM, PGP and pasted variants use.
bool hasPrivateKeyHeader(const Text& t)
{
    for (size_t begin = 0; begin < t.n; ++begin) {
        const size_t len = wordAt(t, begin, "begin");
        if (len == 0)
            continue;
        size_t p = begin + len;
        if (p >= t.n || !isSeparator(t.p[p]))
            continue;
        bool headerOk = true;
        for (int word = 0; word < 8; ++word) {
            p = skipSeparators(t, p);
            const size_t privateLen = wordAt(t, p, "private");
            if (privateLen != 0) {
                p += privateLen;
                break;
            }
            size_t typeLen = 0;
            for (const char* type : kKeyTypeWords) {
                const size_t l = wordAt(t, p, type);
                if (l != 0 && p + l < t.n && isSeparator(t.p[p + l])) {
                    typeLen = l;
                    break;
                }
            }
            if (typeLen == 0) {
                headerOk = false;
                break;
            }
            p += typeLen;
        }
        if (headerOk && wordAt(t, skipSeparators(t, p), "key") != 0)
            return true;
    }
    return false;
}

// Rule 2: "scheme://user:password@host" with a password of 4 bytes or more.
bool hasUrlCredentials(const Text& t)
{
    for (size_t pos = 0; pos + 3 <= t.n; ++pos) {
        if (!exactAt(t, pos, "://", 3))
            continue;
        const size_t start = pos + 3;
        size_t end = start;
        while (end < t.n && t.p[end] != '/' && !isWhite(t.p[end]) && t.p[end] != '#' && t.p[end] != '?')
            ++end;
        size_t at = start;
        while (at < end && t.p[at] != '@')
            ++at;
        if (at == end)
            continue;
        size_t colon = start;
        while (colon < at && t.p[colon] != ':')
            ++colon;
        if (colon < at && at - colon - 1 >= 4)
            return true;
    }
    return false;
}

// Rule 3.
bool hasWebhookAddress(const Text& t)
{
    for (size_t pos = 0; pos < t.n; ++pos) {
        for (const char* prefix : kWebhookPrefixes) {
            if (wordAt(t, pos, prefix) != 0)
                return true;
        }
    }
    return false;
}

bool isAuthorizationValueChar(unsigned char c)
{
    return isAlnum(c) || c == '+' || c == '-' || c == '/' || c == '=' || c == '_' || c == '.';
}

// Rule 4: an Authorization header value such as "Bearer eyJ...".
bool hasAuthorizationValue(const Text& t)
{
    for (size_t pos = 0; pos < t.n; ++pos) {
        if (!notAfterLetter(t, pos))
            continue;
        for (const char* scheme : kAuthorizationSchemes) {
            const size_t len = wordAt(t, pos, scheme);
            if (len == 0 || pos + len >= t.n || !isWhite(t.p[pos + len]))
                continue;
            size_t p = pos + len;
            while (p < t.n && isWhite(t.p[p]))
                ++p;
            size_t run = 0;
            while (p + run < t.n && isAuthorizationValueChar(t.p[p + run]))
                ++run;
            if (run >= 16)
                return true;
        }
    }
    return false;
}

bool endsUnquotedValue(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13) || c == ')' || c == ',' || c == ';' || c == '}' || c == ']';
}

bool isNotSecretWord(const Text& t, size_t start, size_t len)
{
    for (const char* word : kNotSecretValues) {
        if (std::strlen(word) == len && wordAt(t, start, word) == len)
            return true;
    }
    return false;
}

// The value of an assignment: a quoted value holds a secret when anything
// but the closing quote follows the opening one; a bare value when it is not
// a keyword, a number, a dotted version or a call.
bool assignedValueIsSecret(const Text& t, size_t p)
{
    if (p >= t.n)
        return false;
    const unsigned char first = t.p[p];
    if (first == '"' || first == '\'')
        return p + 1 < t.n && t.p[p + 1] != first;
    size_t end = p;
    bool digitsOnly = true;
    while (end < t.n && !endsUnquotedValue(t.p[end])) {
        const unsigned char c = t.p[end];
        if (c == '.' || c == '(')
            return false;
        digitsOnly = digitsOnly && isDigit(c);
        ++end;
    }
    const size_t len = end - p;
    return len > 0 && !digitsOnly && !isNotSecretWord(t, p, len);
}

// Rule 5: "password = hunter2", "api_key: '...'", "\"token\": \"...\"".
bool hasPasswordAssignment(const Text& t)
{
    for (size_t pos = 0; pos < t.n; ++pos) {
        if (!notAfterAlnum(t, pos))
            continue;
        for (const char* key : kPasswordKeys) {
            const size_t len = wordAt(t, pos, key);
            if (len == 0)
                continue;
            size_t p = pos + len;
            if (p < t.n && (t.p[p] == '"' || t.p[p] == '\''))
                ++p;
            p = skipSpacesAndTabs(t, p);
            if (p >= t.n || (t.p[p] != ':' && t.p[p] != '='))
                continue;
            if (assignedValueIsSecret(t, skipSpacesAndTabs(t, p + 1)))
                return true;
        }
    }
    return false;
}

bool issuerFitsLength(const unsigned char* d, int count)
{
    const int two = (d[0] - '0') * 10 + (d[1] - '0');
    const int three = two * 10 + (d[2] - '0');
    const int four = three * 10 + (d[3] - '0');
    if (d[0] == '4' && (count == 13 || count == 16 || count == 19))
        return true;
    if (((two >= 51 && two <= 55) || (four >= 2221 && four <= 2720)) && count == 16)
        return true;
    if ((two == 34 || two == 37) && count == 15)
        return true;
    return (four == 6011 || two == 65 || (three >= 644 && three <= 649)) && count >= 16 && count <= 19;
}

bool passesLuhn(const unsigned char* d, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        int v = d[count - 1 - i] - '0';
        if (i % 2 == 1) {
            v *= 2;
            if (v > 9)
                v -= 9;
        }
        sum += v;
    }
    return sum % 10 == 0;
}

// Rule 6: a payment card number, plain or in groups split by single spaces
// or hyphens.
bool hasCardNumber(const Text& t)
{
    constexpr int kMaxDigits = 24;
    size_t i = 0;
    while (i < t.n) {
        if (!isDigit(t.p[i]) || !notAfterAlnum(t, i)) {
            ++i;
            continue;
        }
        unsigned char digits[kMaxDigits];
        int count = 0;
        size_t j = i;
        for (;;) {
            if (count < kMaxDigits)
                digits[count] = t.p[j];
            ++count;
            ++j;
            if (j < t.n && isDigit(t.p[j]))
                continue;
            if (j + 1 < t.n && (t.p[j] == ' ' || t.p[j] == '-') && isDigit(t.p[j + 1])) {
                ++j;
                continue;
            }
            break;
        }
        if (count < kMaxDigits && count >= 13 && count <= 19 && (j >= t.n || !isAlnum(t.p[j])) &&
            issuerFitsLength(digits, count) && passesLuhn(digits, count))
            return true;
        i = (j - i > 1) ? j : i + 1;
    }
    return false;
}

bool splitsTokens(unsigned char c)
{
    return isWhite(c) || std::strchr("\"'(),/:;<=>@[\\]`{}|", c) != nullptr;
}

bool isBase64Char(unsigned char c)
{
    return isAlnum(c) || c == '+' || c == '/' || c == '=';
}

bool dottedBase64UrlToken(const Text& t, size_t start, size_t len)
{
    int dots = 0;
    for (size_t i = start; i < start + len; ++i) {
        if (t.p[i] == '.')
            ++dots;
        else if (!isBase64Url(t.p[i]))
            return false;
    }
    return dots == 2;
}

bool tokenLooksLikeAccessToken(const Text& t, size_t start, size_t len)
{
    for (const TokenPrefix& prefix : kVendorTokenPrefixes) {
        const size_t prefixLen = std::strlen(prefix.text);
        if (!exactAt(t, start, prefix.text, prefixLen))
            continue;
        if (!prefix.base64Value) {
            if (len >= prefixLen + 16)
                return true;
            continue;
        }
        size_t run = 0;
        while (start + prefixLen + run < t.n && isBase64Char(t.p[start + prefixLen + run]))
            ++run;
        if (run >= 16)
            return true;
    }
    if (len == 20) {
        for (const char* prefix : kAccessKeyIdPrefixes) {
            if (!exactAt(t, start, prefix, 4))
                continue;
            bool rest = true;
            for (size_t i = start + 4; i < start + len; ++i)
                rest = rest && ((t.p[i] >= 'A' && t.p[i] <= 'Z') || isDigit(t.p[i]));
            if (rest)
                return true;
        }
    }
    if (len >= 20 && exactAt(t, start, kJsonWebTokenPrefix, 3) && dottedBase64UrlToken(t, start, len))
        return true;
    return len >= 40 && exactAt(t, start, kMailServiceKeyPrefix, 3) && dottedBase64UrlToken(t, start, len);
}

// Rule 7.
bool hasAccessToken(const Text& t)
{
    size_t pos = 0;
    while (pos < t.n) {
        while (pos < t.n && splitsTokens(t.p[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < t.n && !splitsTokens(t.p[pos]))
            ++pos;
        if (pos > start && tokenLooksLikeAccessToken(t, start, pos - start))
            return true;
    }
    return false;
}

// Rule 8: "token 1a2b3c...", "secret-Zm9vYmFy..." and the like.
bool hasKeywordWithLongValue(const Text& t)
{
    for (size_t pos = 0; pos < t.n; ++pos) {
        if (!notAfterAlnum(t, pos))
            continue;
        for (const char* keyword : kTokenKeywords) {
            const size_t len = wordAt(t, pos, keyword);
            if (len == 0 || pos + len >= t.n || !isSeparator(t.p[pos + len]))
                continue;
            const size_t p = skipSeparators(t, pos + len);
            size_t run = 0;
            bool digit = false;
            while (p + run < t.n && isBase64Char(t.p[p + run])) {
                digit = digit || isDigit(t.p[p + run]);
                ++run;
            }
            if (run >= 16 && digit)
                return true;
        }
    }
    return false;
}

bool looksLikeRandomKey(const unsigned char* s, size_t len)
{
    if (len < 24 || len > 64)
        return false;
    const Text whole{s, len};
    for (const char* prefix : kDigestPrefixes) {
        if (wordAt(whole, 0, prefix) != 0)
            return false;
    }
    bool lower = false, upper = false, digit = false;
    bool seen[256] = {};
    int distinct = 0;
    for (size_t i = 0; i < len; ++i) {
        const unsigned char c = s[i];
        if (!isBase64Url(c))
            return false;
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || isDigit(c);
        if (!seen[c]) {
            seen[c] = true;
            ++distinct;
        }
    }
    return lower && upper && digit && distinct >= 18;
}

bool looksLikeEmailAddress(const unsigned char* s, size_t len)
{
    size_t at = len;
    int ats = 0;
    for (size_t i = 0; i < len; ++i) {
        if (s[i] == '@') {
            ++ats;
            at = i;
        }
    }
    if (ats != 1 || at == 0 || at == len - 1)
        return false;
    for (size_t i = at + 1; i + 1 < len; ++i) {
        if (s[i] == '.')
            return true;
    }
    return false;
}

bool looksLikeStrongPassword(const unsigned char* s, size_t len)
{
    if (len < 10 || len > 64 || looksLikeEmailAddress(s, len))
        return false;
    bool lower = false, upper = false, digit = false, punctuation = false, special = false;
    for (size_t i = 0; i < len; ++i) {
        const unsigned char c = s[i];
        if (c == '/' || c == '\\')
            return false;
        if (!isAlnum(c) && !isAsciiPunctuation(c))
            return false;
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || isDigit(c);
        punctuation = punctuation || isAsciiPunctuation(c);
        special = special || std::strchr("!@#$%^&*?", c) != nullptr;
    }
    const int classes = int(lower) + int(upper) + int(digit) + int(punctuation);
    return digit && classes >= 3 && special;
}

// Rule 9: the whole text, trimmed, is one word that reads as a generated key
// or a strong password.
bool wholeTextIsKeyOrPassword(const Text& t)
{
    size_t start = 0;
    size_t end = t.n;
    while (start < end && isWhite(t.p[start]))
        ++start;
    while (end > start && isWhite(t.p[end - 1]))
        --end;
    const size_t len = end - start;
    if (len < 10)
        return false;
    for (size_t i = start; i < end; ++i) {
        if (isWhite(t.p[i]))
            return false;
    }
    return looksLikeRandomKey(t.p + start, len) || looksLikeStrongPassword(t.p + start, len);
}

}

bool isSensitiveText(const char* text, int length)
{
    if (text == nullptr || length == 0)
        return false;
    size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (n == 0)
        return false;
    if (n > static_cast<size_t>(kSensitiveScanLimit))
        n = kSensitiveScanLimit;
    const Text t{reinterpret_cast<const unsigned char*>(text), n};
    return hasPrivateKeyHeader(t) || hasUrlCredentials(t) || hasWebhookAddress(t) || hasAuthorizationValue(t) ||
           hasPasswordAssignment(t) || hasCardNumber(t) || hasAccessToken(t) || hasKeywordWithLongValue(t) ||
           wholeTextIsKeyOrPassword(t);
}
