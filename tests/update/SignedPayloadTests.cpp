/*
 * Checks that a payload verifies against its sidecar texts only as they were signed. Each case
 * loads the committed fixture into a Signed, changes one text or byte, and calls
 * verifySignedPayload through verify(). The same fields then go through the file and open-handle
 * entry points and the signed test plug-in, and hexMatches is checked on its own. Every Signed
 * re-reads the fixture, so no case sees another's change.
 */
#include "SignedFixtures.h"

#include "base/ScopedHandles.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/WideStrings.h"
#include "update/SignedPayload.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The committed payload with its sidecar, whose texts a case changes before
// verifying.
struct Signed
{
    // Default member initialisers run in declaration order, so fields is parsed before the five
    // strings below copy their texts out of it.
    std::string payload = signedFixtureBytes("payload.bin");
    SignatureFields fields = signedFixtureFields("payload.sig");
    std::string md5 = fields.md5.getValueSafe();
    std::string sig = fields.sig.getValueSafe();
    std::string version = fields.version.getValueSafe();
    std::string sha256 = fields.sha256.getValueSafe();
    std::string sig2 = fields.sig2.getValueSafe();
    // When false, verify passes a null md5 rather than an empty string; the cases below expect
    // both to verify when the rest is intact.
    bool withMd5 = true;

    bool verify() const
    {
        // The refs point into this object's strings and are used only within this call.
        SignatureRefs refs;
        refs.md5 = withMd5 ? md5.c_str() : nullptr;
        refs.sig = sig.c_str();
        refs.version = version.c_str();
        refs.sha256 = sha256.c_str();
        refs.sig2 = sig2.c_str();
        return verifySignedPayload(payload.data(), static_cast<int32_t>(payload.size()), refs);
    }
};

// Upper-cases ASCII a to z only, so hex digits 0 to 9 stay and a to f become A to F.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

TEST(SignedPayload, CommittedFixtureVerifies)
{
    Signed s;
    // Pins the fixture's size at 4096 bytes, so the flip at offset 2000 below lands inside the
    // payload.
    ASSERT_EQ(4096u, s.payload.size());
    EXPECT_TRUE(s.verify());
}

TEST(SignedPayload, EachChangeOfPayloadOrTextsDecidesAsSigned)
{
    // The expectations: md5 is compared without regard to case, over its first 32 digits only, and
    // may be missing or empty, yet sig is still checked without it; sha256 and version must match
    // their signed text exactly; sig and sig2 must be hex of the exact length, and are not
    // interchangeable.
    const struct
    {
        const char* what;
        std::function<void(Signed&)> change;
        bool verifies;
    } cases[] = {
        {"md5 in capitals", [](Signed& s) { s.md5 = upper(s.md5); }, true},
        {"md5 with trailing characters", [](Signed& s) { s.md5 += "zz"; }, true},
        {"md5 of 31 digits", [](Signed& s) { s.md5.pop_back(); }, false},
        {"md5 of another payload", [](Signed& s) { s.md5[0] = s.md5[0] == '0' ? '1' : '0'; }, false},
        {"no md5", [](Signed& s) { s.withMd5 = false; }, true},
        {"empty md5", [](Signed& s) { s.md5.clear(); }, true},
        {"no md5 and a bad sig", [](Signed& s) { s.withMd5 = false; s.sig[10] = s.sig[10] == 'a' ? 'b' : 'a'; }, false},
        {"sha256 in capitals (sig2 covers the lower-case text)", [](Signed& s) { s.sha256 = upper(s.sha256); }, false},
        {"sha256 with trailing characters sig2 does not cover", [](Signed& s) { s.sha256 += " build 7"; }, false},
        {"sha256 of 63 digits", [](Signed& s) { s.sha256.pop_back(); }, false},
        {"version changed by one character", [](Signed& s) { s.version.back() = '2'; }, false},
        {"one payload byte flipped", [](Signed& s) { s.payload[2000] = static_cast<char>(s.payload[2000] ^ 0x01); }, false},
        {"one payload byte flipped, no md5", [](Signed& s) { s.withMd5 = false; s.payload[0] = static_cast<char>(s.payload[0] ^ 0x80); }, false},
        {"sig of odd length", [](Signed& s) { s.sig.pop_back(); }, false},
        {"sig with a non-hex character", [](Signed& s) { s.sig[7] = 'g'; }, false},
        {"sig one byte short", [](Signed& s) { s.sig.resize(s.sig.size() - 2); }, false},
        {"sig one byte long", [](Signed& s) { s.sig += "00"; }, false},
        {"empty sig", [](Signed& s) { s.sig.clear(); }, false},
        {"sig2 of odd length", [](Signed& s) { s.sig2 += "0"; }, false},
        {"sig2 with a non-hex character", [](Signed& s) { s.sig2[0] = 'x'; }, false},
        {"sig2 of key 1's length", [](Signed& s) { s.sig2.resize(256); }, false},
        {"sig and sig2 swapped", [](Signed& s) { std::swap(s.sig, s.sig2); }, false},
        {"empty version", [](Signed& s) { s.version.clear(); }, false},
        {"empty sha256", [](Signed& s) { s.sha256.clear(); }, false},
        {"empty sig2", [](Signed& s) { s.sig2.clear(); }, false},
        {"empty payload", [](Signed& s) { s.payload.clear(); }, false},
    };
    // A fresh Signed per case re-reads and re-parses the fixture, so each change starts from the
    // signed texts.
    for (const auto& c : cases) {
        Signed s;
        c.change(s);
        EXPECT_EQ(c.verifies, s.verify()) << c.what;
    }
}

TEST(SignedPayload, TheWholeSha256TextIsBoundToTheVersion)
{
    // Signed over the digits followed by " build 7": the trailing characters
    // pass the digest comparison and are part of what sig2 covers.
    const std::string payload = signedFixtureBytes("payload.bin");
    // This sidecar's sha256 is the 64 digest digits followed by " build 7", 8 characters, hence
    // 72.
    const SignatureFields fields = signedFixtureFields("payload-trailing.sig");
    ASSERT_EQ(64u + 8u, static_cast<size_t>(fields.sha256.len()));
    EXPECT_TRUE(verifySignedPayload(payload.data(), static_cast<int32_t>(payload.size()), signatureRefsOf(fields)));

    // Cutting to 64 keeps a correct digest but drops text that sig2 covers, so verification must
    // fail.
    SignatureFields bare = fields;
    bare.sha256.truncChars(64);
    EXPECT_FALSE(verifySignedPayload(payload.data(), static_cast<int32_t>(payload.size()), signatureRefsOf(bare)));
}

TEST(SignedPayload, FilesVerifyWholeAndAnEmptyFileFails)
{
    const SignatureFields fields = signedFixtureFields("payload.sig");
    EXPECT_TRUE(verifyFileSignatures(signedFixturePath("payload.bin").c_str(), signatureRefsOf(fields)));

    ScratchFolder folder;
    ASSERT_TRUE(writeTestFile(folder.file("empty.bin"), ""));
    EXPECT_FALSE(verifyFileSignatures(folder.file("empty.bin").c_str(), signatureRefsOf(fields)));
    EXPECT_FALSE(verifyFileSignatures(folder.file("missing.bin").c_str(), signatureRefsOf(fields)));
    // One byte more than was signed fails, so the whole file is checked, not a prefix of the
    // signed length.
    std::string longer = signedFixtureBytes("payload.bin") + "x";
    ASSERT_TRUE(writeTestFile(folder.file("longer.bin"), longer));
    EXPECT_FALSE(verifyFileSignatures(folder.file("longer.bin").c_str(), signatureRefsOf(fields)));
}

// What is verified through a handle is the file the handle holds, whatever
// the path names by then.
TEST(SignedPayload, AnOpenFileIsVerifiedThroughItsHandle)
{
    const SignatureFields fields = signedFixtureFields("payload.sig");
    ScratchFolder folder;
    const std::string path = folder.file("payload.bin");
    const std::string signedBytes = signedFixtureBytes("payload.bin");
    std::string otherBytes = signedBytes;
    otherBytes[100] = static_cast<char>(otherBytes[100] ^ 0x01);
    // FILE_SHARE_DELETE lets the file be renamed while this handle is open; without it the
    // MoveFileW in replace would fail.
    const auto open = [&] {
        return ScopedHandle(CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    // Puts a file of bytes at the path, moving the one there aside.
    int moved = 0;
    // The counter gives each moved file its own "asideN" name, so the second move does not land on
    // the first.
    const auto replace = [&](const std::string& bytes) {
        const std::string aside = folder.file("aside" + std::to_string(++moved));
        return MoveFileW(toWide(path).c_str(), toWide(aside).c_str()) && writeTestFile(path, bytes);
    };

    ASSERT_TRUE(writeTestFile(path, signedBytes));
    const ScopedHandle signedFile = open();
    ASSERT_TRUE(signedFile);
    ASSERT_TRUE(replace(otherBytes));
    const ScopedHandle otherFile = open();
    ASSERT_TRUE(otherFile);
    // Now signedFile holds the signed bytes under aside1, otherFile the one-bit-changed bytes
    // under aside2, and the path holds signed bytes again, so only the handle decides the result.
    ASSERT_TRUE(replace(signedBytes));

    EXPECT_TRUE(verifyOpenFileSignatures(signedFile.get(), signatureRefsOf(fields)));
    EXPECT_FALSE(verifyOpenFileSignatures(otherFile.get(), signatureRefsOf(fields)));
    // From the start, wherever the handle was left.
    char first = 0;
    DWORD read = 0;
    // Reading one byte moves the file pointer to offset 1; the next verification still passing
    // shows it reads from the start.
    ASSERT_TRUE(ReadFile(signedFile.get(), &first, 1, &read, nullptr));
    EXPECT_TRUE(verifyOpenFileSignatures(signedFile.get(), signatureRefsOf(fields)));
    // An invalid handle is rejected rather than read.
    EXPECT_FALSE(verifyOpenFileSignatures(INVALID_HANDLE_VALUE, signatureRefsOf(fields)));
}

TEST(SignedPayload, TheSignedTestPluginVerifies)
{
    std::string sidecar;
    ASSERT_TRUE(readTestFile(signedPluginSidecarPath(), &sidecar));
    SignatureFields fields;
    ASSERT_TRUE(parseSignatureFile(sidecar.c_str(), fields));
    EXPECT_STREQ("3.1.4", fields.version.getValue());
    EXPECT_TRUE(verifyFileSignatures(signedPluginPath().c_str(), signatureRefsOf(fields)));
}

TEST(SignedPayload, HexMatchesReadsPairsHighDigitFirst)
{
    // Each byte is two characters, high digit first: 0x0f is "0f", so "f0" fails. Either case
    // passes, characters after the digits are ignored, a blank inside them fails, and a count of
    // zero matches even the empty string.
    const unsigned char bytes[] = {0x0f, 0xa0, 0x5B};
    EXPECT_TRUE(hexMatches("0fa05b", bytes, 3));
    EXPECT_TRUE(hexMatches("0FA05B", bytes, 3));
    EXPECT_TRUE(hexMatches("0fa05b and more", bytes, 3));
    EXPECT_FALSE(hexMatches("0fa05", bytes, 3));
    EXPECT_FALSE(hexMatches("f0a05b", bytes, 3));
    EXPECT_FALSE(hexMatches("0fa0 5b", bytes, 3));
    EXPECT_FALSE(hexMatches("", bytes, 1));
    EXPECT_TRUE(hexMatches("", bytes, 0));
}

} // namespace
