#include "WinsockTest.h"

#include "net/SmallUrlFetch.h"

#include "fixtures/LoopbackServer.h"
#include "fixtures/TestBodies.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

class SmallUrlFetch : public WinsockTest
{
protected:
    void SetUp() override
    {
        WinsockTest::SetUp();
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
    }

    LoopbackServer server;
};

// A reply is read up to its first 2047 bytes (the NUL of the pattern's
// byte 0 ends it as text, so the bytes are compared in full).
TEST_F(SmallUrlFetch, LongReplyIsCutToItsFirst2047Bytes)
{
    char out[4096];
    std::memset(out, 'x', sizeof(out));
    int error = -1;
    ASSERT_TRUE(fetchSmallUrl(server.url("/body?size=3000").c_str(), out, sizeof(out), &error));
    EXPECT_EQ(error, kSmallFetchOk);
    EXPECT_EQ(std::string(out, 2047), bodyPattern(2047));
    EXPECT_EQ(out[2047], '\0');
    EXPECT_EQ(out[2048], 'x');
}

TEST_F(SmallUrlFetch, ReplyIsCutAgainToTheCallersBuffer)
{
    char out[11];
    ASSERT_TRUE(fetchSmallUrl(server.url("/raw?text=HTTP/1.0%20200%20OK%0D%0A%0D%0A2.1;a;b;c;d;e;f").c_str(), out,
                              sizeof(out), nullptr));
    EXPECT_STREQ(out, "2.1;a;b;c;");
}

struct FailureCase
{
    const char* path;
    int error;
};

const FailureCase kFailureCases[] = {
    {"/body?size=65537", kSmallFetchFailed},
    {"/body?size=0", kSmallFetchFailed},
    {"/status?code=404", kSmallFetchGone},
    {"/status?code=410", kSmallFetchGone},
    {"/status?code=500", kSmallFetchFailed},
};

TEST_F(SmallUrlFetch, OversizedEmptyAndErrorRepliesFail)
{
    for (const FailureCase& c : kFailureCases) {
        char out[64] = "untouched";
        int error = -1;
        EXPECT_FALSE(fetchSmallUrl(server.url(c.path).c_str(), out, sizeof(out), &error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_STREQ(out, "") << c.path;
    }
}

TEST_F(SmallUrlFetch, ReplyOfExactlyTheLimitIsRead)
{
    char out[64];
    EXPECT_TRUE(fetchSmallUrl(server.url("/body?size=65536").c_str(), out, sizeof(out), nullptr));
}

}
