/*
 * Parses sidecar text line by line into the five fields, then turns them into the pointer set the
 * payload verification takes.
 */
#include "update/SignatureSidecar.h"

#include "update/TextLines.h"

#include <cstring>
#include <utility>

namespace {

// Maps a key to its field by exact length and bytes, so "sig" and "sig2" never match each other;
// null for any other key.
String* fieldOfKey(SignatureFields& fields, const char* key, size_t keyLength)
{
    const struct
    {
        const char* name;
        String SignatureFields::*field;
    } keys[] = {{"md5", &SignatureFields::md5},
                {"sha256", &SignatureFields::sha256},
                {"sig", &SignatureFields::sig},
                {"sig2", &SignatureFields::sig2},
                {"version", &SignatureFields::version}};
    for (const auto& entry : keys) {
        if (std::strlen(entry.name) == keyLength && std::memcmp(entry.name, key, keyLength) == 0)
            return &(fields.*entry.field);
    }
    return nullptr;
}

}

bool parseSignatureFile(const char* text, SignatureFields& fields)
{
    fields = SignatureFields();
    if (text == nullptr)
        return false;
    forEachTextLine(text, [&fields](const char* line, size_t length) {
        // A line without '=' is skipped; the key is everything before the first '='.
        const char* equals = static_cast<const char*>(std::memchr(line, '=', length));
        if (equals == nullptr)
            return;
        if (String* field = fieldOfKey(fields, line, static_cast<size_t>(equals - line))) {
            String value;
            // The value runs from after the first '=' to the line's end, so later '=' characters
            // stay in it: "sig=ab=c" gives "ab=c".
            value.setN(equals + 1, length - static_cast<size_t>(equals - line) - 1);
            *field = std::move(value);
        }
    });
    return !fields.sha256.isEmpty() && !fields.sig.isEmpty() && !fields.sig2.isEmpty() && !fields.version.isEmpty();
}

SignatureRefs signatureRefsOf(const SignatureFields& fields)
{
    SignatureRefs refs;
    // Only md5 is turned into null when empty, so the verification skips the md5 comparison.
    refs.md5 = fields.md5.isEmpty() ? nullptr : fields.md5.getValue();
    refs.sig = fields.sig.getValueSafe();
    refs.version = fields.version.getValueSafe();
    refs.sha256 = fields.sha256.getValueSafe();
    refs.sig2 = fields.sig2.getValueSafe();
    return refs;
}
