#include "WinsockTest.h"

#include "net/UrlGrab.h"

#include "fixtures/CapturedAssertions.h"
#include "fixtures/LoopbackServer.h"
#include "fixtures/ScratchFolder.h"
#include "fixtures/TestBodies.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr char kUserAgent[] = "QuiboTest/1.0";
constexpr char kWriteFailed[] = "could not write the output file";
constexpr char kCutShort[] = "connection closed before the reply was complete";
constexpr char kHeadersTooLarge[] = "response headers too large";

// Steps as a worker does, until the grabber is done or failed; Running
// when kNetWaitMs ran out first. Steps close together, so that a reply
// dribbled byte by byte is read a few bytes at a time.
GrabResult stepToEnd(UrlGrab& grab)
{
    const DWORD start = GetTickCount();
    GrabResult result = grab.stepDownload();
    while (result == GrabResult::Running && GetTickCount() - start < kNetWaitMs) {
        Sleep(1);
        result = grab.stepDownload();
    }
    return result;
}

bool stepUntil(UrlGrab& grab, long long received)
{
    const DWORD start = GetTickCount();
    while (grab.bytesReceived() < received && GetTickCount() - start < kNetWaitMs) {
        if (grab.stepDownload() != GrabResult::Running)
            return false;
        Sleep(1);
    }
    return grab.bytesReceived() == received;
}

std::string bodyOf(const UrlGrab& grab)
{
    return std::string(static_cast<const char*>(grab.body()), static_cast<size_t>(grab.bodySize()));
}

class UrlGrabTest : public WinsockTest
{
protected:
    void SetUp() override
    {
        WinsockTest::SetUp();
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
    }

    // The requests the server logged whose request line holds the token.
    std::string serverLog(const std::string& token)
    {
        UrlGrab grab(server.url("/log?token=" + token).c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
        EXPECT_EQ(stepToEnd(grab), GrabResult::Done);
        return bodyOf(grab);
    }

    LoopbackServer server;
};

// A token for the server's log that no other run of the test used.
std::string uniqueToken(const char* name)
{
    return std::string(name) + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
}

// Wine shows a device of its drive Z: to neither std::filesystem nor
// GetFileAttributes; it only opens it.
bool deviceOpens(const char* path)
{
    FILE* device = std::fopen(path, "rb");
    if (device != nullptr)
        std::fclose(device);
    return device != nullptr;
}

// How many logged requests begin with that request line start.
int requestCount(const std::string& log, const std::string& start)
{
    int count = 0;
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(UrlGrabTest, RequestIsHttp10WithHostUserAgentAcceptAndBasicAuthorizationForUserInformation)
{
    struct Case
    {
        const char* name;
        std::string url;
        const char* referer;
        std::string request;
    };
    const std::string port = std::to_string(server.plain);
    const Case cases[] = {
        {"user information and a port", "http://alice:open%20sesame@localhost:" + port + "/echo?q=1&r=2", nullptr,
         "GET /echo?q=1&r=2 HTTP/1.0\r\nHost:localhost\r\nAuthorization: Basic YWxpY2U6b3BlbiUyMHNlc2FtZQ==\r\n"
         "User-Agent:QuiboTest/1.0\r\nAccept:*/*\r\n\r\n"},
        {"a referer", server.url("/echo"), "http://referer.invalid/page",
         "GET /echo HTTP/1.0\r\nHost:localhost\r\nUser-Agent:QuiboTest/1.0\r\nReferer: http://referer.invalid/page\r\n"
         "Accept:*/*\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlGrab grab(c.url.c_str(), nullptr, kUserAgent, c.referer, nullptr, nullptr);
        ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
        EXPECT_EQ(grab.statusCode(), 200);
        EXPECT_EQ(bodyOf(grab), c.request);
    }
}

TEST_F(UrlGrabTest, HttpsRequestGoesOverTls)
{
    SKIP_UNLESS_CERTIFICATE_USABLE("localhost.crt");
    UrlGrab grab(server.tlsUrl("/echo?tls=1").c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
    ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
    EXPECT_EQ(bodyOf(grab), "GET /echo?tls=1 HTTP/1.0\r\nHost:localhost\r\nUser-Agent:QuiboTest/1.0\r\nAccept:*/*\r\n\r\n");
}

TEST_F(UrlGrabTest, NotFoundFailsWithItsStatusLineAndStatus)
{
    UrlGrab grab(server.url("/status?code=404").c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
    ASSERT_EQ(stepToEnd(grab), GrabResult::Failed);
    EXPECT_STREQ(grab.errorText(), "HTTP/1.0 404 Not Found");
    EXPECT_EQ(grab.statusCode(), 404);
}

TEST_F(UrlGrabTest, RedirectWithBlanksBeforeItsLocationIsFollowedAndBecomesTheEffectiveUrl)
{
    const std::string target = server.url("/body?size=10");
    UrlGrab grab(server.url("/redirect?blanks=3&to=" + queryValue(target)).c_str(), nullptr, kUserAgent, nullptr,
                 nullptr, nullptr);
    ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
    EXPECT_EQ(grab.effectiveUrl(), target);
    EXPECT_EQ(grab.redirectStatus(), 302);
    EXPECT_EQ(grab.statusCode(), 200);
    EXPECT_EQ(bodyOf(grab), bodyPattern(10));
}

TEST_F(UrlGrabTest, SizeLimitPassesABodyOfExactlyTheLimitAndFailsOneByteMore)
{
    for (const int size : {65536, 65537}) {
        SCOPED_TRACE(size);
        UrlGrab grab(server.url("/body?size=" + std::to_string(size)).c_str(), nullptr, kUserAgent, nullptr, nullptr,
                     nullptr);
        grab.setMaxSize(65536);
        const GrabResult result = stepToEnd(grab);
        if (size == 65536) {
            ASSERT_EQ(result, GrabResult::Done) << grab.errorText();
            EXPECT_EQ(bodyOf(grab), bodyPattern(size));
        } else {
            EXPECT_EQ(result, GrabResult::Failed);
        }
    }
}

TEST_F(UrlGrabTest, ReplyWhoseServerKeepsTheConnectionOpenEndsOnlyByTheCaller)
{
    auto grab = std::make_unique<UrlGrab>(server.url("/body?size=100&end=open").c_str(), nullptr, kUserAgent,
                                          nullptr, nullptr, nullptr);
    ASSERT_TRUE(stepUntil(*grab, 100));
    for (int step = 0; step < 25; ++step) {
        ASSERT_EQ(grab->stepDownload(), GrabResult::Running);
        Sleep(20);
    }
    EXPECT_EQ(bodyOf(*grab), bodyPattern(100));
    grab.reset();
}

TEST_F(UrlGrabTest, AbandonedFileDownloadLeavesNoFile)
{
    ScratchFolder folder;
    const std::string file = folder.file("download.bin");
    auto grab = std::make_unique<UrlGrab>(server.url("/body?size=100000&cut=80000&end=open").c_str(), file.c_str(),
                                          kUserAgent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(stepUntil(*grab, 80000));
    ASSERT_TRUE(testFileExists(file));
    grab.reset();
    EXPECT_FALSE(testFileExists(file));
}

TEST_F(UrlGrabTest, FileDownloadThatCompletesKeepsItsFile)
{
    ScratchFolder folder;
    const std::string file = folder.file("download.bin");
    {
        UrlGrab grab(server.url("/body?size=150000").c_str(), file.c_str(), kUserAgent, nullptr, nullptr, nullptr);
        ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
    }
    std::string bytes;
    ASSERT_TRUE(readTestFile(file, &bytes));
    EXPECT_EQ(bytes, bodyPattern(150000));
}

TEST_F(UrlGrabTest, ReplyDribbledByteByByteWithItsCloseIsComplete)
{
    const std::string body = "hello";
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with Content-Length" : "without Content-Length");
        const std::string reply = std::string("HTTP/1.0 200 OK\r\n") + (announced ? "Content-Length: 5\r\n" : "") +
                                  "ETag: \"v1\"\r\n\r\n" + body;
        UrlGrab grab(server.url("/raw?chunk=1&pause=10&text=" + queryValue(reply)).c_str(), nullptr, kUserAgent,
                     nullptr, nullptr, nullptr);
        ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
        EXPECT_EQ(grab.statusCode(), 200);
        EXPECT_STREQ(grab.etag(), "\"v1\"");
        EXPECT_EQ(grab.contentLength(), announced ? 5 : 0);
        EXPECT_EQ(bodyOf(grab), body);
    }
}

TEST_F(UrlGrabTest, ServerClosingBeforeAStatusLineIsDoneWithStatusZero)
{
    UrlGrab grab(server.url("/raw?text=").c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
    ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
    EXPECT_EQ(grab.statusCode(), 0);
    EXPECT_EQ(grab.bodySize(), 0);
}

TEST_F(UrlGrabTest, ReplyCutShortOrRedirectedInALoopFails)
{
    struct Case
    {
        const char* name;
        std::string url;
        const char* error;
    };
    const std::string loop = uniqueToken("loop");
    const Case cases[] = {
        {"a body shorter than announced", server.url("/body?size=100&length=200"), kCutShort},
        {"a reset mid-body", server.url("/body?size=50000&cut=20000&end=reset"), kCutShort},
        {"a close inside the headers", server.url("/raw?text=" + queryValue("HTTP/1.0 200 OK\r\nContent-Le")),
         kCutShort},
        {"a redirect loop", server.url("/loop?token=" + loop), "too many redirects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlGrab grab(c.url.c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
        EXPECT_EQ(stepToEnd(grab), GrabResult::Failed);
        EXPECT_STREQ(grab.errorText(), c.error);
    }
    // The first request and ten redirects.
    EXPECT_EQ(requestCount(serverLog(loop), "GET /loop?"), 1 + kMaxHttpRedirects);
}

TEST_F(UrlGrabTest, HeaderLinesOfAReplyPassingTheBoundFailTheRequestAlsoAfterARedirect)
{
    struct Case
    {
        const char* name;
        std::string url;
        bool passes;
    };
    const std::string bound = std::to_string(kMaxHttpHeaderBytes);
    const std::string past = std::to_string(kMaxHttpHeaderBytes + 1);
    // Far more than the bound: a server whose header lines do not end.
    const std::string endless = std::to_string(4 * 1024 * 1024);
    const std::string body = server.url("/body?size=10");
    const Case cases[] = {
        {"header lines of exactly the bound", server.url("/headers?size=" + bound), true},
        {"one byte more", server.url("/headers?size=" + past), false},
        {"header lines without end", server.url("/headers?size=" + endless), false},
        {"a redirect target at the bound",
         server.url("/redirect?to=" + queryValue(server.url("/headers?size=" + bound))), true},
        {"a redirect target without end",
         server.url("/redirect?to=" + queryValue(server.url("/headers?size=" + endless))), false},
        {"a redirect whose own header lines pass the bound",
         server.url("/redirect?fill=" + past + "&to=" + queryValue(body)), false},
        // The server waits once it has sent the line: the request must
        // end by the bound, not by the server's close.
        {"one header line that never ends", server.url("/headers?unended=" + endless + "&end=open"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlGrab grab(c.url.c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
        const GrabResult result = stepToEnd(grab);
        if (c.passes) {
            ASSERT_EQ(result, GrabResult::Done) << grab.errorText();
            EXPECT_EQ(bodyOf(grab), "headers ok");
        } else {
            EXPECT_EQ(result, GrabResult::Failed);
            EXPECT_STREQ(grab.errorText(), kHeadersTooLarge);
            EXPECT_EQ(grab.bodySize(), 0);
        }
    }
}

// Lines are taken from the receive ring in pieces of 4096 bytes; a line of
// any length ends only at its own end, also when a piece ends there or the
// first byte of its end is the last byte to have come.
TEST_F(UrlGrabTest, LongStatusAndHeaderLinesAreReadWholeHoweverTheReplyIsCut)
{
    const std::string status = "HTTP/1.0 200 OK\r\n";
    const std::string headers = "Content-Length: 5\r\nETag: \"v1\"\r\n";
    const std::string rest = headers + "Connection: close\r\n\r\nhello";
    for (const int length : {4094, 4095, 4096, 4097, 8191, 8192, 8193, 12288}) {
        const std::string longHeader = "X-Long: " + std::string(length - 8, 'a');
        const std::string longStatus = "HTTP/1.0 200 " + std::string(length - 13, 'O');
        // Each reply is the part before its long line's end, the end, and
        // the rest.
        const struct
        {
            const char* name;
            std::string before;
            const char* end;
            std::string after;
        } replies[] = {
            {"a long header line", status + longHeader, "\r\n", rest},
            {"a long last header line", status + headers + longHeader, "\r\n", "\r\nhello"},
            {"a long status line", longStatus, "\r\n", rest},
            {"a long header line ended by LF CR", status + longHeader, "\n\r", rest},
        };
        for (const auto& reply : replies) {
            for (const bool split : {false, true}) {
                SCOPED_TRACE(std::string(reply.name) + " of " + std::to_string(length) + " bytes" +
                             (split ? ", the rest after the first byte of its end" : ", in one write"));
                std::string url = "/raw?text=" + queryValue(reply.before + reply.end + reply.after);
                if (split)
                    url += "&split=" + std::to_string(reply.before.size() + 1);
                UrlGrab grab(server.url(url).c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
                ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
                EXPECT_EQ(grab.statusCode(), 200);
                EXPECT_EQ(grab.contentLength(), 5);
                EXPECT_STREQ(grab.etag(), "\"v1\"");
                EXPECT_EQ(bodyOf(grab), "hello");
            }
        }
    }
}

// A header line's text ends at a zero byte, as a short line's does; the
// pieces of a long one that follow it are not joined on.
TEST_F(UrlGrabTest, ZeroByteEndsTheTextOfALongHeaderLine)
{
    // The zero byte and what follows it fill the line's first piece.
    const std::string cut = std::string("ETag") + '\0' + std::string(4096 - 5, 'a') + ": \"joined\"\r\n";
    const std::string reply = "HTTP/1.0 200 OK\r\n" + cut + "ETag: \"v1\"\r\n\r\nhello";
    UrlGrab grab(server.url("/raw?text=" + queryValue(reply)).c_str(), nullptr, kUserAgent, nullptr, nullptr, nullptr);
    ASSERT_EQ(stepToEnd(grab), GrabResult::Done) << grab.errorText();
    EXPECT_STREQ(grab.etag(), "\"v1\"");
    EXPECT_EQ(bodyOf(grab), "hello");
}

TEST_F(UrlGrabTest, RedirectFromHttpsToHttpIsRefused)
{
    SKIP_UNLESS_CERTIFICATE_USABLE("localhost.crt");
    const std::string downgraded = uniqueToken("downgraded");
    UrlGrab grab(server.tlsUrl("/redirect?to=" + queryValue(server.url("/body?size=1&token=" + downgraded))).c_str(),
                 nullptr, kUserAgent, nullptr, nullptr, nullptr);
    EXPECT_EQ(stepToEnd(grab), GrabResult::Failed);
    EXPECT_STREQ(grab.errorText(), "insecure redirect refused");
    EXPECT_EQ(requestCount(serverLog(downgraded), "GET /body?"), 0);
}

TEST_F(UrlGrabTest, ResetMidBodyWithoutContentLengthFails)
{
    SKIP_UNDER_WINE("Wine reports a connection the peer reset as an orderly close");
    UrlGrab grab(server.url("/body?size=50000&cut=20000&length=none&end=reset").c_str(), nullptr, kUserAgent,
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(stepToEnd(grab), GrabResult::Failed);
    EXPECT_STREQ(grab.errorText(), kCutShort);
}

TEST_F(UrlGrabTest, OutputFileThatCannotBeOpenedFailsTheDownloadWithoutAnAssertion)
{
    ScratchFolder folder;
    CapturedAssertions assertions;
    UrlGrab grab(server.url("/body?size=10").c_str(), folder.file("missing\\download.bin").c_str(), kUserAgent,
                 nullptr, nullptr, nullptr);
    EXPECT_EQ(stepToEnd(grab), GrabResult::Failed);
    EXPECT_STREQ(grab.errorText(), kWriteFailed);
    EXPECT_EQ(assertions.count(), 0);
}

TEST_F(UrlGrabTest, OutputFileRefusingEveryWriteFailsTheDownloadAndStays)
{
    if (!runningUnderWine())
        GTEST_SKIP() << "needs Wine: its drive Z: reaches /dev/full, which opens and refuses every write";
    const std::string device = "Z:\\dev\\full";
    ASSERT_TRUE(deviceOpens(device.c_str()));
    {
        UrlGrab grab(server.url("/body?size=100").c_str(), device.c_str(), kUserAgent, nullptr, nullptr, nullptr);
        EXPECT_EQ(stepToEnd(grab), GrabResult::Failed);
        EXPECT_STREQ(grab.errorText(), kWriteFailed);
    }
    // A device is no partial download to clean away.
    EXPECT_TRUE(deviceOpens(device.c_str()));
}
