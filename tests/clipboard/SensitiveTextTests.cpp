#include "clipboard/SensitiveText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Token-like samples are put together from pieces, so that the sources hold
// nothing a secret scanner would take for a live credential.
std::string join(const std::string& a, const std::string& b, const std::string& c = "")
{
    return a + b + c;
}

struct Case
{
    const char* what;
    std::string text;
    bool sensitive;
};

bool judge(const std::string& text)
{
    return isSensitiveText(text.c_str(), static_cast<int>(text.size()));
}

}

TEST(SensitiveTextTest, EachRuleMatchesItsFormAndNotItsLookalikes)
{
    const Case cases[] = {
        // 1: private-key block headers.
        {"rsa key header", "-----BEGIN RSA PRIVATE KEY-----\nMIIEpAIBAAKCAQEA", true},
        {"plain key header", "-----BEGIN PRIVATE KEY-----", true},
        {"openssh key header", "-----BEGIN OPENSSH PRIVATE KEY-----", true},
        {"pgp key block", "-----BEGIN PGP PRIVATE KEY BLOCK-----", true},
        {"underscored header", "begin_encrypted_private_key", true},
        {"later begin", "begin here. -----BEGIN EC PRIVATE KEY-----", true},
        {"public key", "-----BEGIN PUBLIC KEY-----", false},
        {"certificate", "-----BEGIN CERTIFICATE-----", false},
        {"begin glued", "-----BEGINRSA PRIVATE KEY-----", false},
        // 2: credentials in a URL.
        {"url password of 4", "see https://alice:s3cr@example.com/x", true},
        {"url password of 3", "see https://alice:abc@example.com/x", false},
        {"at sign in the path", "see https://example.com/a@b:cdefgh", false},
        // 3: webhook addresses, in any case.
        {"slack webhook", "post to https://hooks.slack.com/services/T000/B000/XXXX", true},
        {"discord webhook", "HTTPS://Discord.com/api/webhooks/123/abc", true},
        {"slack page", "https://slack.com/services/", false},
        // 4: Authorization header values.
        {"bearer value", "Authorization: Bearer abcdefghijklmnopqrstu", true},
        {"basic value after a tab", "basic\tdXNlcjpwYXNzd29yZA==", true},
        {"bearer value of 15", "Authorization: Bearer abcdefghijklmno", false},
        {"scheme glued to a letter", "xbasic abcdefghijklmnopqrstuvwxyz", false},
        // 5: password-like assignments.
        {"bare assignment", "password=hunter2", true},
        {"after an underscore", "my_password=hunter2", true},
        {"glued to a letter", "mypassword=hunter2", false},
        {"quoted one letter", "db_password: 'x'", true},
        {"json key", "{\"api_key\": \"abc\"}", true},
        {"quoted empty", "password=''", false},
        {"keyword value", "password = true", false},
        {"keyword value in capitals", "Password=NULL", false},
        {"number", "password=12345", false},
        {"dotted version", "password=1.2.3", false},
        {"call", "password=getenv(x)", false},
        {"no value", "password=", false},
        // 6: payment card numbers.
        {"visa in groups of four", "4111 1111 1111 1111", true},
        {"visa with hyphens", "4111-1111-1111-1111", true},
        {"mastercard", "card: 5500000000000004", true},
        {"mastercard 2-series", "card: 2221000000000009", true},
        {"amex", "378282246310005", true},
        {"discover", "6011111111111117", true},
        {"followed by a letter", "4111 1111 1111 1111abc", false},
        {"fails luhn", "4111 1111 1111 1112", false},
        {"24 digits", "order 411111111111111111111111", false},
        {"after a letter", "a4111111111111111", false},
        {"amex length for visa", "411111111111111", false},
        // 7: access tokens by their form.
        {"stripe secret key", join("key ", "sk_live_", "0123456789abcdefghijKLMN"), true},
        {"stripe key too short", join("key ", "sk_live_", "0123456789abcde"), false},
        {"github token", join("use ", "ghp_", "0123456789abcdefghijABCDEFGHIJklmnop"), true},
        {"github fine-grained token", join("use ", "github_pat_", "11ABCDEFG0123456789_abcdefghij"), true},
        {"slack token", join("use ", "xoxb-", "123456789012-1234567890123-abc"), true},
        {"gitlab token", join("use ", "glpat-", "abcdefghij0123456789"), true},
        {"google api key", join("key=", "AIza", "SyA0123456789abcdefghijklmnopqrstu"), true},
        {"google oauth token", join("token:", "ya29.", "a0AfH6SMBx0123456789abcdef"), true},
        {"openai key", join("export KEY=", "sk-", "proj-0123456789abcdefghij"), true},
        {"aws key id", join("id=", "AKIA", "IOSFODNN7EXAMPLE;"), true},
        {"aws session key id", join("id=", "ASIA", "IOSFODNN7EXAMPLE"), true},
        {"aws key id with a small letter", join("id=", "AKIA", "IOSFODNN7EXAMPLe"), false},
        {"aws key id too long", join("id=", "AKIA", "IOSFODNN7EXAMPLEX"), false},
        {"json web token", join("jwt ", "eyJ", "hbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig_nature-x"), true},
        {"json web token with one dot", join("jwt ", "eyJ", "hbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0"), false},
        {"sendgrid key",
         join("key ", "SG.", "ngeVfQFYQlKU0ufo8x5d1A.TwL2iGABf9DHoTf-09kqeF8tAmbihYzrnopKc-1s5cr"), true},
        {"sendgrid key too short", join("key ", "SG.", "ngeVfQFYQlKU0ufo8x5d1A.TwL2"), false},
        {"azure storage connection string",
         join("DefaultEndpointsProtocol=https;AccountName=acc;", "AccountKey=",
              "Zm9vYmFyYmF6cXV4Zm9vYmFy+/==;EndpointSuffix=core.windows.net"),
         true},
        {"azure account key too short", join("AccountName=acc;", "AccountKey=", "Zm9vYmFy;"), false},
        // 8: keywords with a long value.
        {"token with a value", "token 1a2b3c4d5e6f7g8h9i", true},
        {"invite with a value", "vandry-invite AbCdEf0123456789xyz", true},
        {"value without a digit", "token abcdefghijklmnopqrstu", false},
        {"keyword glued to a letter", "mytoken 1a2b3c4d5e6f7g8h9i", false},
        // 9: the whole text is a key or a strong password.
        {"random key", "  Xk9fQ2mZp7LwR4tYb8NcV1sD\r\n", true},
        {"random key, few distinct bytes", "aaaaaaaaaaaaaaaaaaaaaaA1", false},
        {"hex digest", "da39a3ee5e6b4b0d3255bfef95601890afd80709", false},
        {"subresource integrity", "sha384-oqVuAfXRKap7fdgcCY5uykM6Kmd2jC7Q", false},
        {"the same without its prefix", "oqVuAfXRKap7fdgcCY5uykM6Kmd2jC7Q", true},
        {"strong password", "Tr0ub4dor&3x", true},
        {"password without a special character", "Tr0ub4dor3x", false},
        {"password without a digit", "Troubador&x!", false},
        {"email address", "john.doe1!@example.com", false},
        {"password with a slash", "Tr0ub/dor&3x", false},
        {"password with a blank", "pass word!1A", false},
        {"non-ascii password", "P\xC3\xA4sswort1!", false},
        {"short password", "Ab1!efgh", false},
        {"plain sentence", "Meeting moved to 3pm, see you there!", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(judge(c.text), c.sensitive) << c.what << ": " << c.text;
}

TEST(SensitiveTextTest, EmptyNullAndZeroLengthAreNotSensitive)
{
    EXPECT_FALSE(isSensitiveText(nullptr, 5));
    EXPECT_FALSE(isSensitiveText(nullptr, -1));
    EXPECT_FALSE(isSensitiveText("", -1));
    EXPECT_FALSE(isSensitiveText("password=hunter2", 0));
}

TEST(SensitiveTextTest, NegativeLengthReadsToTheTerminatorAndLengthBoundsTheText)
{
    EXPECT_TRUE(isSensitiveText("password=hunter2", -1));
    // Only the given bytes count: the value is cut off before it starts.
    EXPECT_FALSE(isSensitiveText("password=hunter2", 9));
}

TEST(SensitiveTextTest, OnlyTheFirst64KiBAreExamined)
{
    const std::string secret = "password=hunter2";
    std::string filler;
    while (filler.size() < static_cast<size_t>(kSensitiveScanLimit))
        filler += "lorem ipsum ";

    std::string inside = filler.substr(0, kSensitiveScanLimit - secret.size()) + secret;
    EXPECT_TRUE(judge(inside));
    EXPECT_TRUE(judge(inside + " and more text after it"));

    std::string after = filler.substr(0, kSensitiveScanLimit - 1) + " " + secret;
    EXPECT_FALSE(judge(after));

    // Cut by the limit: "passwo" lies inside, the rest beyond.
    std::string straddling = filler.substr(0, kSensitiveScanLimit - 7) + " " + secret;
    EXPECT_FALSE(judge(straddling));
}
