#pragma once

#include <windows.h>

#include <cstdint>

// Nothing downloaded is run or installed before it passes this check: an
// optional MD5 match and an RSA-PSS signature of the MD5 digest under the
// first built-in key, then a SHA-256 match and an RSA-PSS signature under
// the second key of SHA-256(version + ";" + sha256 text as given). Both
// programs carry it. The keys are build settings (QUIBO_SIGNING_KEY1 and
// QUIBO_SIGNING_KEY2); the program itself never signs.

// The five texts of a signed payload, NUL-terminated ASCII.
struct SignatureRefs
{
    const char* md5 = nullptr;      // 32 hex digits; null or empty: not compared
    const char* sig = nullptr;      // signature of the MD5 digest, hex
    const char* version = nullptr;  // the version text sig2 covers
    const char* sha256 = nullptr;   // 64 hex digits
    const char* sig2 = nullptr;     // signature of SHA-256(version;sha256), hex
};

bool verifySignedPayload(const void* payload, int32_t count, const SignatureRefs& refs);
// The whole file at path (UTF-8) verified; an empty or unreadable file, or
// one of 2 GiB or more, fails.
bool verifyFileSignatures(const char* path, const SignatureRefs& refs);
// The same for the file open as file (with read access), read from its
// start through that handle: a caller that holds it without write or
// delete sharing knows that the file is what was verified until it lets go.
bool verifyOpenFileSignatures(HANDLE file, const SignatureRefs& refs);

// Each pair of hex digits of text (either case) equals the byte at its
// place, for count bytes; characters after the first 2 * count are not
// examined.
bool hexMatches(const char* text, const unsigned char* bytes, int count);
