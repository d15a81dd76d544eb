#include "LoopbackPeer.h"
#include "ScriptedSspi.h"

#include "net/HttpGet.h"
#include "net/NameCache.h"
#include "net/SChannelBackend.h"
#include "net/TlsConnection.h"

#include "fixtures/LoopbackServer.h"
#include "fixtures/TestBodies.h"
#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kSendRing = 512;
constexpr int kReceiveRing = 4096;

std::string request(const std::string& path)
{
    return "GET " + path + " HTTP/1.0\r\n\r\n";
}

void takeInto(ZRT_Connection& connection, std::string* bytes, int most)
{
    std::string chunk(static_cast<size_t>(most), '\0');
    chunk.resize(static_cast<size_t>(connection.takeReceived(chunk.data(), most)));
    *bytes += chunk;
}

class TlsConnectionTest : public WinsockTest
{
protected:
    void SetUp() override
    {
        WinsockTest::SetUp();
        SKIP_WITHOUT_LOOPBACK_SERVER(server);
        SKIP_UNLESS_CERTIFICATE_USABLE("localhost.crt");
    }

    // Sends the request and takes the reply until the connection ends.
    std::string fetch(KOS_TLSConnection& connection, const std::string& path)
    {
        connection.connect("localhost", server.tls);
        EXPECT_EQ(connection.queueString(request(path).c_str()), 0);
        std::string reply;
        EXPECT_TRUE(pumpUntil(connection, [&] {
            takeInto(connection, &reply, kReceiveRing);
            return connection.state() == ConnectionState::Closed || connection.state() == ConnectionState::Error;
        }));
        EXPECT_STREQ(connection.errorText(), "");
        return reply;
    }

    LoopbackServer server;
};

} // namespace

TEST_F(TlsConnectionTest, ReplyOfSeveralRecordsArrivesWholeAlsoWhenRecordsAreSplitAcrossReceives)
{
    struct Case
    {
        const char* name;
        int size;
        const char* pace;
    };
    const Case cases[] = {
        {"records of 1000 bytes", 20000, "&chunk=1000"},
        {"records of 1500 bytes in TCP writes of 100", 6000, "&chunk=1500&dribble=100&pause=1"},
        {"a record of 300 bytes one byte per TCP write", 300, "&dribble=1&pause=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KOS_TLSConnection connection("localhost", kOwnNameCache, kSendRing, kReceiveRing);
        const std::string reply = fetch(connection, "/body?size=" + std::to_string(c.size) + c.pace);
        EXPECT_EQ(connection.state(), ConnectionState::Closed);
        EXPECT_FALSE(connection.closedAbnormally());
        EXPECT_EQ(reply, bodyReply(c.size));
    }
}

TEST_F(TlsConnectionTest, CloseAfterCloseNotifyComesOnlyOnceAllPlaintextWasTaken)
{
    constexpr int kSize = 20000;
    KOS_TLSConnection connection("localhost", kOwnNameCache, kSendRing, kReceiveRing);
    connection.connect("localhost", server.tls);
    ASSERT_EQ(connection.queueString(request("/body?size=" + std::to_string(kSize)).c_str()), 0);
    // A byte taken now and then lets the engine read on, so that the whole
    // reply and the close wait in it and in the ring.
    std::string reply;
    ASSERT_TRUE(pumpUntil(connection, [&] {
        if (connection.receivedBytes() == kReceiveRing)
            takeInto(connection, &reply, 1);
        return connection.backend()->isClosed();
    }));
    ASSERT_LT(reply.size() + kReceiveRing, bodyReply(kSize).size());

    while (reply.size() < bodyReply(kSize).size()) {
        connection.pump(-1, -1, nullptr, nullptr);
        ASSERT_EQ(connection.state(), ConnectionState::Connected) << "after " << reply.size() << " bytes";
        takeInto(connection, &reply, 1000);
    }
    connection.pump(-1, -1, nullptr, nullptr);
    EXPECT_EQ(connection.state(), ConnectionState::Closed);
    EXPECT_FALSE(connection.closedAbnormally());
    EXPECT_EQ(reply, bodyReply(kSize));
}

TEST_F(TlsConnectionTest, PostHandshakeMessageGoesToInitializeSecurityContextAndDecryptingResumesWithNothingLost)
{
    ScriptedSspi script;
    script.renegotiateAtDecrypt = 1;
    KOS_TLSConnection connection("localhost", kOwnNameCache, kSendRing, kReceiveRing, script.table());
    const std::string reply = fetch(connection, "/body?size=5000&chunk=1000");
    EXPECT_EQ(connection.state(), ConnectionState::Closed);
    EXPECT_EQ(reply, bodyReply(5000));
    ASSERT_FALSE(script.renegotiationInput.empty());
    EXPECT_EQ(script.renegotiationInput, script.renegotiatedBytes);
}

TEST_F(TlsConnectionTest, FailedSecurityCallNamesTheCallAndItsStatus)
{
    struct Case
    {
        const char* name;
        int failInitializeAt;
        int failDecryptAt;
        SECURITY_STATUS status;
        const char* error;
    };
    const Case cases[] = {
        {"first InitializeSecurityContext", 1, 0, SEC_E_WRONG_PRINCIPAL,
         "InitializeSecurityContext (first): SECURITY_STATUS 0x80090322"},
        {"later InitializeSecurityContext", 2, 0, SEC_E_ILLEGAL_MESSAGE,
         "InitializeSecurityContext: SECURITY_STATUS 0x80090326"},
        {"DecryptMessage", 0, 1, SEC_E_DECRYPT_FAILURE, "DecryptMessage: SECURITY_STATUS 0x80090330"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSspi script;
        script.failInitializeAt = c.failInitializeAt;
        script.failDecryptAt = c.failDecryptAt;
        script.failStatus = c.status;
        KOS_TLSConnection connection("localhost", kOwnNameCache, kSendRing, kReceiveRing, script.table());
        connection.connect("localhost", server.tls);
        ASSERT_EQ(connection.queueString(request("/body?size=100").c_str()), 0);
        ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Error));
        EXPECT_STREQ(connection.errorText(), c.error);
    }
}

TEST_F(TlsConnectionTest, HandshakeDataFillingTheReceiveBufferFailsAt65536Bytes)
{
    // The scripted handshake's first token is a plain request to the plain
    // port, whose long reply the handshake then never finds complete.
    ScriptedSspi script;
    script.firstToken = request("/body?size=80000");
    script.handshakeIncomplete = true;
    KOS_TLSConnection connection("localhost", kOwnNameCache, kSendRing, kReceiveRing, script.table());
    connection.connect("localhost", server.plain);
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Error));
    EXPECT_STREQ(connection.errorText(), "recv buffer full");
    EXPECT_EQ(script.lastHandshakeInput, 65536u);
}

TEST_F(TlsConnectionTest, CertificateForAnotherNameIsRefused)
{
    SKIP_UNDER_WINE("Schannel under Wine checks no certificate");
    SKIP_UNLESS_CERTIFICATE_USABLE("otherhost.crt");
    KOS_TLSConnection connection("localhost", kOwnNameCache, kSendRing, kReceiveRing);
    connection.connect("localhost", server.tlsOther);
    ASSERT_EQ(connection.queueString(request("/body?size=10").c_str()), 0);
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Error));
    EXPECT_STREQ(connection.errorText(), "InitializeSecurityContext: SECURITY_STATUS 0x80090322");
}

// Under Wine Schannel checks no certificate, so nothing but the credentials
// and the target name the engine hands to it shows that a real system would.
TEST_F(TlsConnectionTest, HttpsRequestAsksTheSystemToCheckTheCertificateAgainstTheUrlsHost)
{
    struct Case
    {
        const char* name;
        std::string url;
        // The target names in the order the connections used them.
        std::vector<std::string> targets;
    };
    const std::string port = std::to_string(server.tls);
    const std::string body = "/body?size=10";
    const Case cases[] = {
        {"a host with a port", server.tlsUrl(body), {"localhost"}},
        {"user information", "https://user:secret@localhost:" + port + body, {"localhost"}},
        {"a redirect to another name of the host",
         server.tlsUrl("/redirect?to=" + queryValue("https://127.0.0.1:" + port + body)),
         {"localhost", "127.0.0.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSspi script;
        ZRT_NameCache cache(kNameCacheEntries);
        {
            ZRT_HttpGet http(&cache, kReceiveRing, nullptr, script.table());
            http.sendRequest(c.url.c_str(), 0, "GET");
            HttpRun run = HttpRun::Running;
            const DWORD start = GetTickCount();
            while (run == HttpRun::Running && GetTickCount() - start < kNetWaitMs) {
                Sleep(1);
                run = http.run();
            }
            ASSERT_EQ(run, HttpRun::Complete) << http.errorText();
            EXPECT_EQ(http.statusCode(), 200);
        }

        ASSERT_EQ(script.credentialVersions.size(), c.targets.size());
        for (size_t i = 0; i < script.credentialFlags.size(); ++i) {
            EXPECT_EQ(script.credentialVersions[i], static_cast<unsigned long>(SCHANNEL_CRED_VERSION));
            const unsigned long flags = script.credentialFlags[i];
            EXPECT_NE(flags & SCH_CRED_AUTO_CRED_VALIDATION, 0u) << std::hex << flags;
            EXPECT_EQ(flags & (SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_SERVERNAME_CHECK), 0u)
                << std::hex << flags;
        }
        std::vector<std::string> targets;
        for (const std::string& target : script.targets) {
            if (targets.empty() || targets.back() != target)
                targets.push_back(target);
        }
        EXPECT_EQ(targets, c.targets);
        for (const unsigned long request : script.requests)
            EXPECT_EQ(request & ISC_REQ_MANUAL_CRED_VALIDATION, 0u) << std::hex << request;
    }
}
