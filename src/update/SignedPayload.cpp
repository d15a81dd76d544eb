#include "update/SignedPayload.h"

#include "base/FileOperations.h"
#include "base/HexDigit.h"
#include "base/MemBlock.h"
#include "base/ScopedHandles.h"
#include "update/ProductSite.h"
#include "update/TestSigningKeyModuli.h"

#include <tomcrypt.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

// kSigningKey1 and kSigningKey2, the public keys the build settings name, as
// DER (X.509 SubjectPublicKeyInfo or PKCS#1 RSAPublicKey); generated.
#include "SigningKeys.inc"

// Whether key holds one of the test keys, in any form: whether a test key's
// modulus appears in it, starting on any byte.
template <size_t Count>
constexpr bool holdsTestSigningKey(const unsigned char (&key)[Count])
{
    const auto holds = [&key](const auto& modulus) {
        return std::search(std::begin(key), std::end(key), std::begin(modulus), std::end(modulus)) !=
               std::end(key);
    };
    return holds(kTestSigningKey1Modulus) || holds(kTestSigningKey2Modulus);
}

// Anyone can sign with the test keys (their private halves are in the
// repository): a build may trust one only for a loopback host. The
// configuration stops such a build first; the compiler looks for the test
// keys' moduli in the embedded key bytes by itself, so that neither a build
// made some other way nor a form of a test key the configuration missed
// carries one to a real host.
static_assert(!(holdsTestSigningKey(kSigningKey1) || holdsTestSigningKey(kSigningKey2)) ||
                  isLoopbackHost(QUIBO_PRODUCT_HOST),
              "the test signing keys are trusted for a loopback QUIBO_PRODUCT_HOST only: "
              "name the release keys QUIBO_SIGNING_KEY1 and QUIBO_SIGNING_KEY2");

// The moduli the signature lengths must match.
constexpr unsigned long kKey1Bytes = 128;
constexpr unsigned long kKey2Bytes = 256;
constexpr unsigned long kMd5Bytes = 16;
constexpr unsigned long kSha256Bytes = 32;

// One side of the verification: its hash and its key, prepared once per
// process. A failed preparation stays unprepared, so the next verification
// tries again. libtomcrypt 1.18 verifies PSS without a random generator, so
// none is registered. Both programs verify on one thread only.
struct VerifySide
{
    const ltc_hash_descriptor* hash;
    const unsigned char* keyBytes;
    unsigned long keyLength;
    unsigned long modulusBytes;
    bool prepared = false;
    int hashIndex = -1;
    rsa_key key = {};
};

VerifySide g_md5Side{&md5_desc, kSigningKey1, sizeof(kSigningKey1), kKey1Bytes};
VerifySide g_sha256Side{&sha256_desc, kSigningKey2, sizeof(kSigningKey2), kKey2Bytes};

bool prepare(VerifySide& side)
{
    if (side.prepared)
        return true;
    ltc_mp = ltm_desc;
    if (register_hash(side.hash) == -1)
        return false;
    const int index = find_hash(side.hash->name);
    if (index < 0)
        return false;
    rsa_key key;
    if (rsa_import(side.keyBytes, side.keyLength, &key) != CRYPT_OK)
        return false;
    if (static_cast<unsigned long>(ltc_mp.unsigned_size(key.N)) != side.modulusBytes) {
        rsa_free(&key);
        return false;
    }
    side.key = key;
    side.hashIndex = index;
    side.prepared = true;
    return true;
}

bool hashBytes(const VerifySide& side, const void* bytes, unsigned long count, unsigned char* digest)
{
    unsigned long length = side.hash->hashsize;
    return hash_memory(side.hashIndex, static_cast<const unsigned char*>(bytes), count, digest, &length) == CRYPT_OK;
}

// The library is asked only for a signature whose text is well formed; it
// refuses one whose length is not the modulus length.
bool verifyHexRsaSignature(const char* hex, const unsigned char* digest, unsigned long digestLength,
                           VerifySide& side)
{
    const size_t hexLength = hex != nullptr ? std::strlen(hex) : 0;
    if (hexLength == 0 || hexLength % 2 != 0 || hexLength / 2 > INT_MAX)
        return false;
    MemBlock signature(static_cast<int>(hexLength / 2));
    unsigned char* bytes = static_cast<unsigned char*>(signature.getMemory());
    if (bytes == nullptr)
        return false;
    for (size_t i = 0; i < hexLength / 2; ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    int valid = 0;
    const int result = rsa_verify_hash_ex(bytes, hexLength / 2, digest, digestLength, LTC_PKCS_1_PSS,
                                          side.hashIndex, 0, &valid, &side.key);
    return result == CRYPT_OK && valid == 1;
}

}

bool hexMatches(const char* text, const unsigned char* bytes, int count)
{
    if (text == nullptr || bytes == nullptr)
        return false;
    for (int i = 0; i < count; ++i) {
        if (text[2 * i] == '\0')
            return false;
        const int high = hexDigitValue(text[2 * i]);
        const int low = hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0 || high * 16 + low != bytes[i])
            return false;
    }
    return true;
}

bool verifySignedPayload(const void* payload, int32_t count, const SignatureRefs& refs)
{
    if (payload == nullptr || count < 1 || refs.sig == nullptr)
        return false;
    if (refs.sig2 == nullptr || refs.sig2[0] == '\0' || refs.version == nullptr || refs.version[0] == '\0' ||
        refs.sha256 == nullptr || refs.sha256[0] == '\0')
        return false;

    if (!prepare(g_md5Side))
        return false;
    unsigned char md5[kMd5Bytes];
    if (!hashBytes(g_md5Side, payload, static_cast<unsigned long>(count), md5))
        return false;
    if (refs.md5 != nullptr && refs.md5[0] != '\0' && !hexMatches(refs.md5, md5, kMd5Bytes))
        return false;
    if (!verifyHexRsaSignature(refs.sig, md5, kMd5Bytes, g_md5Side))
        return false;

    if (!prepare(g_sha256Side))
        return false;
    unsigned char sha256[kSha256Bytes];
    if (!hashBytes(g_sha256Side, payload, static_cast<unsigned long>(count), sha256))
        return false;
    if (!hexMatches(refs.sha256, sha256, kSha256Bytes))
        return false;
    // The whole sha256 text is signed, not only the digits compared above:
    // characters after them must have been signed too.
    hash_state state;
    unsigned char bound[kSha256Bytes];
    if (sha256_init(&state) != CRYPT_OK ||
        sha256_process(&state, reinterpret_cast<const unsigned char*>(refs.version), std::strlen(refs.version)) !=
            CRYPT_OK ||
        sha256_process(&state, reinterpret_cast<const unsigned char*>(";"), 1) != CRYPT_OK ||
        sha256_process(&state, reinterpret_cast<const unsigned char*>(refs.sha256), std::strlen(refs.sha256)) !=
            CRYPT_OK ||
        sha256_done(&state, bound) != CRYPT_OK)
        return false;
    return verifyHexRsaSignature(refs.sig2, bound, kSha256Bytes, g_sha256Side);
}

bool verifyFileSignatures(const char* path, const SignatureRefs& refs)
{
    const ScopedHandle file(
        fileCreate(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && verifyOpenFileSignatures(file.get(), refs);
}

bool verifyOpenFileSignatures(HANDLE file, const SignatureRefs& refs)
{
    LARGE_INTEGER size = {};
    if (file == nullptr || file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) || size.QuadPart <= 0 ||
        size.QuadPart > INT32_MAX || !SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN))
        return false;
    const auto count = static_cast<int32_t>(size.QuadPart);
    MemBlock bytes(count);
    DWORD read = 0;
    return bytes.getMemory() != nullptr &&
           ReadFile(file, bytes.getMemory(), static_cast<DWORD>(count), &read, nullptr) &&
           read == static_cast<DWORD>(count) && verifySignedPayload(bytes.getMemory(), count, refs);
}
