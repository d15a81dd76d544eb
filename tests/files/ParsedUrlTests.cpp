#include "base/ParsedUrl.h"

#include <gtest/gtest.h>

#include <string>

TEST(ParsedUrl, AbsoluteUrlIsSplitIntoEveryPart)
{
    ParsedUrl url("https://user:p%40ss@example.com:8080/dist/x/file.zip?a=1&flag#frag");
    ASSERT_TRUE(url.isValid());
    EXPECT_TRUE(url.hasScheme());
    EXPECT_STREQ(url.scheme(), "https");
    EXPECT_TRUE(url.hasAuthority());
    EXPECT_TRUE(url.hasUserInfo());
    EXPECT_STREQ(url.userInfo(), "user:p%40ss");
    EXPECT_STREQ(url.host(), "example.com");
    EXPECT_TRUE(url.hasPort());
    EXPECT_STREQ(url.port(), "8080");
    EXPECT_STREQ(url.path(), "/dist/x/file.zip");
    EXPECT_STREQ(url.lastSegment(), "file.zip");
    EXPECT_TRUE(url.hasQuery());
    EXPECT_STREQ(url.query(), "a=1&flag");
    EXPECT_TRUE(url.hasFragment());
    EXPECT_STREQ(url.fragment(), "frag");

    ASSERT_EQ(url.queryParamCount(), 2);
    String name, value;
    ASSERT_TRUE(url.queryParam(0, name, value));
    EXPECT_STREQ(name.getValueSafe(), "a");
    EXPECT_STREQ(value.getValueSafe(), "1");
    ASSERT_TRUE(url.queryParam(1, name, value));
    EXPECT_STREQ(name.getValueSafe(), "flag");
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(url.queryParam(2, name, value));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_FALSE(url.queryParam(-1, name, value));
}

TEST(ParsedUrl, AcceptedForms)
{
    const struct
    {
        const char* text;
        const char* scheme;
        bool authority;
        const char* host;
        const char* port;
        const char* path;
    } cases[] = {
        {"mailto:someone@example.com", "mailto", false, "", "", "someone@example.com"},
        {"/dist/file", "", false, "", "", "/dist/file"},
        {"a/b:c", "", false, "", "", "a/b:c"},
        {"http://[::1]:80/x", "http", true, "[::1]", "80", "/x"},
        {"http://[2001:db8::7]/", "http", true, "[2001:db8::7]", "", "/"},
        {"http://[1:2:3:4:5:6:7:8]", "http", true, "[1:2:3:4:5:6:7:8]", "", ""},
        {"http://[::ffff:192.0.2.1]", "http", true, "[::ffff:192.0.2.1]", "", ""},
        {"http://[1::]", "http", true, "[1::]", "", ""},
        {"http://[v1.fe80::a+en1]", "http", true, "[v1.fe80::a+en1]", "", ""},
        {"http://[VA.x]", "http", true, "[VA.x]", "", ""},
        {"http://host:/p", "http", true, "host", "", "/p"},
        {"file:///C:/x", "file", true, "", "", "/C:/x"},
        {"quibo:install?v=1&manifest=abc", "quibo", false, "", "", "install"},
        {"a+b-c.d://h", "a+b-c.d", true, "h", "", ""},
        {"http://ex%41mple.com", "http", true, "ex%41mple.com", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedUrl url(c.text);
        ASSERT_TRUE(url.isValid());
        EXPECT_STREQ(url.scheme(), c.scheme);
        EXPECT_EQ(url.hasScheme(), *c.scheme != '\0');
        EXPECT_EQ(url.hasAuthority(), c.authority);
        EXPECT_STREQ(url.host(), c.host);
        EXPECT_STREQ(url.port(), c.port);
        EXPECT_STREQ(url.path(), c.path);
    }
    EXPECT_TRUE(ParsedUrl("http://host:/p").hasPort());
    EXPECT_FALSE(ParsedUrl("http://host/p").hasPort());
    EXPECT_STREQ(ParsedUrl("/dist/file").lastSegment(), "file");
    EXPECT_STREQ(ParsedUrl("file").lastSegment(), "file");
    EXPECT_EQ(ParsedUrl("http://h/").queryParamCount(), 0);
    EXPECT_EQ(ParsedUrl("http://h/?").queryParamCount(), 1);
}

TEST(ParsedUrl, RejectedFormsLeaveEveryPartEmpty)
{
    const char* cases[] = {
        "://x",
        "1a://x",
        "sch_eme://x",
        "http://a@b@c/",
        "http://h:8a/",
        "http://h:1:2/",
        "http://[]/",
        "http://[::1/",
        "http://[1::2::3]/",
        "http://[1:2:3:4:5:6:7]/",
        "http://[1:2:3:4:5:6:7:8:9]/",
        "http://[1:2:3:4:5:6:7:8::]/",
        "http://[12345::]/",
        "http://[:1::2]/",
        "http://[1:]/",
        "http://[::1.2.3]/",
        "http://[::1.2.3.256]/",
        "http://[::01.2.3.4]/",
        "http://[1.2.3.4::]/",
        "http://[v.x]/",
        "http://[v1.]/",
        "http://[v1x]/",
        "http://[::1]x/",
        "http://us er@h/",
        "http://h st/",
        "http://h%4/",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ParsedUrl url(text);
        EXPECT_FALSE(url.isValid());
        EXPECT_FALSE(url.hasScheme() || url.hasAuthority() || url.hasUserInfo() || url.hasPort() || url.hasQuery() ||
                     url.hasFragment());
        EXPECT_STREQ(url.scheme(), "");
        EXPECT_STREQ(url.host(), "");
        EXPECT_STREQ(url.path(), "");
        EXPECT_EQ(url.queryParamCount(), 0);
    }
    EXPECT_FALSE(ParsedUrl(nullptr).isValid());
}

TEST(PercentEncoding, EncodeKeepsOnlyTheSafeBytesAndHonoursTheLimit)
{
    String text("a b~\xC3\xA9");
    ParsedUrl::encode(text);
    EXPECT_STREQ(text.getValueSafe(), "a%20b%7E%C3%A9");

    const struct
    {
        int limit;
        const char* expected;
    } limited[] = {
        {7, "a%20b"},    // the "~" would make 8
        {8, "a%20b%7E"},
        {13, "a%20b%7E"},  // "é" is taken whole or not at all
        {14, "a%20b%7E%C3%A9"},
        {0, ""},
        {-1, "a%20b%7E%C3%A9"},
    };
    for (const auto& c : limited) {
        SCOPED_TRACE(c.limit);
        String value("a b~\xC3\xA9");
        urlEncode(value, c.limit);
        EXPECT_STREQ(value.getValueSafe(), c.expected);
    }

    String all("AZaz09_-.%+/?&=\x01\xFF");
    ParsedUrl::encode(all);
    EXPECT_STREQ(all.getValueSafe(), "AZaz09_-.%25%2B%2F%3F%26%3D%01%FF");

    // A byte that starts no well-formed sequence counts alone under a limit.
    String broken("\xC3x");
    urlEncode(broken, 3);
    EXPECT_STREQ(broken.getValueSafe(), "%C3");

    String empty;
    ParsedUrl::encode(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(PercentEncoding, DecodeLeavesMalformedEscapes)
{
    const struct
    {
        const char* text;
        bool plusAsSpace;
        const char* expected;
    } cases[] = {
        {"a%20b%zz%4", false, "a b%zz%4"},
        {"%C3%a9", false, "\xC3\xA9"},
        {"a+b", false, "a+b"},
        {"a+b", true, "a b"},
        {"%", false, "%"},
        {"%%41", false, "%A"},
        {"100%", false, "100%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        String value(c.text);
        ParsedUrl::decode(value, c.plusAsSpace);
        EXPECT_STREQ(value.getValueSafe(), c.expected);
    }

    String roundTrip("k\xC3\xA9y = v&1");
    ParsedUrl::encode(roundTrip);
    ParsedUrl::decode(roundTrip, false);
    EXPECT_STREQ(roundTrip.getValueSafe(), "k\xC3\xA9y = v&1");
}
