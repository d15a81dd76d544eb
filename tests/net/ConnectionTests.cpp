/*
 * Drives a connection against a loopback peer through its states: connecting by dotted address or
 * through a name cache, and naming the step that failed. It moves bytes through fixed-size send
 * and receive rings across their ends, and closes normally, abnormally, or on request from each
 * state. Tests pump the connection until a state or condition holds, and the peer accepts only
 * after the connection reports Connected. ResetReportingReceiver replaces the socket read to show
 * a peer reset where Wine shows an orderly close.
 */
#include "LoopbackPeer.h"

#include "net/Connection.h"

#include "fixtures/Wine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kRingSize = 64;

std::string takeAll(ZRT_Connection& connection)
{
    // Sizes the string to everything buffered, then trims it to what takeReceived actually copied.
    std::string bytes(static_cast<size_t>(connection.receivedBytes()), '\0');
    bytes.resize(static_cast<size_t>(connection.takeReceived(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

// Fatal assertions here only end this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void connectTo(LoopbackPeer& peer, ZRT_Connection& connection)
{
    connection.connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Connected));
    ASSERT_TRUE(peer.accept());
}

// Sends the bytes from the peer and pumps until all of them have arrived.
void receiveFrom(LoopbackPeer& peer, ZRT_Connection& connection, const std::string& bytes)
{
    // Counted before sending, so bytes already buffered are part of the target.
    const int expected = connection.receivedBytes() + static_cast<int>(bytes.size());
    ASSERT_TRUE(peer.send(bytes));
    ASSERT_TRUE(pumpUntil(connection, [&] { return connection.receivedBytes() == expected; }));
}

// Reports the peer's orderly close as Windows reports a connection the peer
// reset, which Wine cannot show.
class ResetReportingReceiver : public SocketReceiver
{
public:
    int receive(SOCKET socket, char* buffer, int length, int* error) override
    {
        const int result = recv(socket, buffer, length, 0);
        *error = result == SOCKET_ERROR ? WSAGetLastError() : 0;
        // Data and real errors pass through; only a zero return, the orderly close, becomes a
        // WSAECONNRESET error.
        if (result != 0)
            return result;
        *error = WSAECONNRESET;
        return SOCKET_ERROR;
    }
};

class ConnectionTest : public WinsockTest
{
protected:
    void SetUp() override
    {
        WinsockTest::SetUp();
        // Every test gets a listening peer before its body runs.
        ASSERT_TRUE(peer.listen());
    }

    LoopbackPeer peer;
};

} // namespace

TEST_F(ConnectionTest, DottedAddressConnectsWithoutANameCacheAndMovesBytesBothWays)
{
    ZRT_Connection connection(nullptr, kRingSize, kRingSize);
    EXPECT_EQ(connection.state(), ConnectionState::Idle);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));
    EXPECT_STREQ(connection.errorText(), "");

    // 0 means the whole string was queued.
    ASSERT_EQ(connection.queueString("ping"), 0);
    int sent = -1;
    int received = -1;
    // A first argument of -1 sends everything queued in this call; sent and received report the
    // counts.
    connection.pump(-1, -1, &sent, &received);
    EXPECT_EQ(sent, 4);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(peer.receive(4), "ping");

    ASSERT_NO_FATAL_FAILURE(receiveFrom(peer, connection, "pong"));
    EXPECT_EQ(takeAll(connection), "pong");
}

TEST_F(ConnectionTest, HostNameConnectsThroughANameCacheOfItsOwn)
{
    ZRT_Connection connection(kOwnNameCache, kRingSize, kRingSize);
    connection.connect("localhost", peer.port());
    // A host name goes through the name cache, so the connection starts in Resolving rather than
    // connecting at once.
    EXPECT_EQ(connection.state(), ConnectionState::Resolving);
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Connected));
    EXPECT_TRUE(peer.accept());
}

TEST_F(ConnectionTest, FailureNamesTheStepThatFailed)
{
    RefusingPort refusing;
    ASSERT_TRUE(refusing.open());
    struct Case
    {
        const char* name;
        ZRT_NameCache* cache;
        const char* host;
        int port;
        const char* error;
    };
    // A host name with no cache fails at the resolving step, just as an unknown name does; the
    // refusing port gets past resolving and fails at connecting.
    const Case cases[] = {
        {"empty host", kOwnNameCache, "", peer.port(), "empty hostname"},
        {"null host", kOwnNameCache, nullptr, peer.port(), "empty hostname"},
        {"host name without a cache", nullptr, "localhost", peer.port(), "resolving hostname"},
        {"unknown host name", kOwnNameCache, "quibo-no-such-host.invalid", peer.port(), "resolving hostname"},
        {"port nobody listens on", nullptr, "127.0.0.1", refusing.port(), "connecting to host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZRT_Connection connection(c.cache, kRingSize, kRingSize);
        connection.connect(c.host, c.port);
        EXPECT_TRUE(pumpUntilState(connection, ConnectionState::Error));
        EXPECT_STREQ(connection.errorText(), c.error);
    }
}

TEST_F(ConnectionTest, ReceivedBytesWrappingTheRingComeBackInOrder)
{
    // The receive ring holds 16 bytes, so after 10 bytes in and 6 out, the next 10 wrap.
    ZRT_Connection connection(nullptr, kRingSize, 16);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));
    ASSERT_NO_FATAL_FAILURE(receiveFrom(peer, connection, "0123456789"));
    char taken[7] = {};
    ASSERT_EQ(connection.takeReceived(taken, 6), 6);
    EXPECT_STREQ(taken, "012345");

    // Six bytes fill the ring up to its end, the other four go to its start.
    ASSERT_NO_FATAL_FAILURE(receiveFrom(peer, connection, "abcdefghij"));
    // A null buffer only counts what is available, here 4 left plus 10 new, within the 100 asked
    // for.
    EXPECT_EQ(connection.peekReceived(nullptr, 100), 14);
    std::string peeked(14, '\0');
    EXPECT_EQ(connection.peekReceived(peeked.data(), 100), 14);
    EXPECT_EQ(peeked, "6789abcdefghij");
    EXPECT_EQ(connection.receivedBytes(), 14);
    EXPECT_EQ(connection.peekByte(13, false), 'j');
    // Positions outside 0 to 13 give -1.
    EXPECT_EQ(connection.peekByte(14, false), -1);
    EXPECT_EQ(connection.peekByte(-1, false), -1);

    // true also consumes the byte, so the next take starts at '7'.
    EXPECT_EQ(connection.peekByte(0, true), '6');
    std::string rest(13, '\0');
    EXPECT_EQ(connection.takeReceived(rest.data(), 2), 2);
    EXPECT_EQ(rest.substr(0, 2), "78");
    EXPECT_EQ(takeAll(connection), "9abcdefghij");
    EXPECT_EQ(connection.receivedBytes(), 0);
}

TEST_F(ConnectionTest, QueueSendTakesExactlyTheSpaceLeftAndSendsInOrderAcrossTheRingsEnd)
{
    // The send ring holds 8 bytes.
    ZRT_Connection connection(nullptr, 8, kRingSize);
    EXPECT_EQ(connection.sendSpace(), 8);
    // Queueing is all or nothing: nine bytes do not fit, so none are queued, even before
    // connecting.
    EXPECT_EQ(connection.queueString("123456789"), -1);
    EXPECT_EQ(connection.pendingSendBytes(), 0);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));

    ASSERT_EQ(connection.queueString("12345"), 0);
    int sent = 0;
    // A first argument of 3 caps this pump's send at three bytes.
    connection.pump(3, -1, &sent, nullptr);
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(connection.pendingSendBytes(), 2);
    ASSERT_TRUE(pumpUntil(connection, [&] { return connection.pendingSendBytes() == 0; }));
    EXPECT_EQ(peer.receive(5), "12345");

    // The ring's read position is 5 now: eight bytes fill it across its end.
    EXPECT_EQ(connection.sendSpace(), 8);
    EXPECT_EQ(connection.queueString("abcdefgh"), 0);
    // Three bytes go to the ring's end and five to its start, so even one more byte is refused.
    EXPECT_EQ(connection.sendSpace(), 0);
    EXPECT_EQ(connection.queueString("x"), -1);
    EXPECT_EQ(connection.pendingSendBytes(), 8);
    ASSERT_TRUE(pumpUntil(connection, [&] { return connection.pendingSendBytes() == 0; }));
    EXPECT_EQ(peer.receive(8), "abcdefgh");
}

TEST_F(ConnectionTest, PeerClosingRightAfterSendingLeavesItsLastBytes)
{
    ZRT_Connection connection(nullptr, kRingSize, kRingSize);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));
    ASSERT_TRUE(peer.send("last words"));
    peer.close();
    // Bytes sent before the close arrive ahead of it and stay buffered after the state reaches
    // Closed.
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Closed));
    EXPECT_FALSE(connection.closedAbnormally());
    EXPECT_EQ(takeAll(connection), "last words");
}

TEST_F(ConnectionTest, ResetByThePeerIsRecordedAsAbnormal)
{
    SKIP_UNDER_WINE("Wine reports a connection the peer reset as an orderly close");
    ZRT_Connection connection(nullptr, kRingSize, kRingSize);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));
    // A real reset reaches Closed with the abnormal flag set.
    peer.reset();
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Closed));
    EXPECT_TRUE(connection.closedAbnormally());
}

TEST_F(ConnectionTest, ReceiveErrorClosesAsAbnormalKeepingWhatArrivedUntilTheNextConnect)
{
    ResetReportingReceiver receiver;
    ZRT_Connection connection(nullptr, kRingSize, kRingSize);
    connection.setReceiver(&receiver);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));
    ASSERT_TRUE(peer.send("cut sho"));
    peer.close();
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Closed));
    EXPECT_TRUE(connection.closedAbnormally());
    // The abnormal close leaves the error text empty; only closedAbnormally records it.
    EXPECT_STREQ(connection.errorText(), "");
    EXPECT_EQ(takeAll(connection), "cut sho");

    // Closing again keeps the abnormal flag; only a new connect clears it.
    connection.close(true);
    EXPECT_TRUE(connection.closedAbnormally());
    connection.connect("127.0.0.1", peer.port());
    EXPECT_FALSE(connection.closedAbnormally());
}

TEST_F(ConnectionTest, CloseWithoutQuickSendsWhatIsQueuedThenCloses)
{
    ZRT_Connection connection(nullptr, kRingSize, kRingSize);
    ASSERT_NO_FATAL_FAILURE(connectTo(peer, connection));
    ASSERT_EQ(connection.queueString("goodbye"), 0);
    // A gentle close drains the queue before closing.
    connection.close(false);
    EXPECT_EQ(connection.state(), ConnectionState::Closing);
    // Two of the seven bytes go out, so the state stays Closing with five pending.
    connection.pump(2, -1, nullptr, nullptr);
    EXPECT_EQ(connection.state(), ConnectionState::Closing);
    EXPECT_EQ(connection.pendingSendBytes(), 5);
    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Closed));
    EXPECT_EQ(peer.receive(7), "goodbye");
    // The peer sees all the queued bytes before the end of the stream.
    EXPECT_TRUE(peer.receiveEnd());
}

TEST_F(ConnectionTest, CloseFromEachState)
{
    struct Case
    {
        ConnectionState from;
        ConnectionState afterGentleClose;
    };
    // Gentle closes leave Error and Idle alone and end Resolving and Connecting at once. Only a
    // Connected connection enters Closing to drain its queue.
    const Case cases[] = {
        {ConnectionState::Error, ConnectionState::Error},
        {ConnectionState::Idle, ConnectionState::Idle},
        {ConnectionState::Resolving, ConnectionState::Closed},
        {ConnectionState::Connecting, ConnectionState::Closed},
        {ConnectionState::Connected, ConnectionState::Closing},
        {ConnectionState::Closing, ConnectionState::Closing},
        {ConnectionState::Closed, ConnectionState::Closed},
    };
    for (const Case& c : cases) {
        for (const bool quick : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from state " << static_cast<int>(c.from) << (quick ? ", quick" : ""));
            LoopbackPeer statePeer;
            ASSERT_TRUE(statePeer.listen());
            ZRT_Connection connection(kOwnNameCache, kRingSize, kRingSize);
            switch (c.from) {
            case ConnectionState::Error:
                // An empty host goes straight to Error.
                connection.connect("", statePeer.port());
                break;
            case ConnectionState::Idle:
                break;
            case ConnectionState::Resolving:
                connection.connect("localhost", statePeer.port());
                break;
            case ConnectionState::Connecting:
                // A non-blocking connect never completes within the call.
                connection.connect("127.0.0.1", statePeer.port());
                connection.pump(-1, -1, nullptr, nullptr);
                break;
            case ConnectionState::Connected:
            case ConnectionState::Closing:
            case ConnectionState::Closed:
                ASSERT_NO_FATAL_FAILURE(connectTo(statePeer, connection));
                // Received bytes give the quick close something to discard.
                ASSERT_NO_FATAL_FAILURE(receiveFrom(statePeer, connection, "in"));
                if (c.from == ConnectionState::Closing)
                    connection.close(false);
                if (c.from == ConnectionState::Closed) {
                    statePeer.close();
                    ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Closed));
                }
                break;
            }
            ASSERT_EQ(connection.state(), c.from);
            // Queueing succeeds in every state, so the close always has pending bytes to drop or
            // send.
            ASSERT_EQ(connection.queueString("queued"), 0);

            connection.close(quick);
            if (!quick) {
                EXPECT_EQ(connection.state(), c.afterGentleClose);
                continue;
            }
            // A quick close from any state ends in Closed with the error text cleared and both
            // rings emptied: full send space, nothing pending and nothing received.
            EXPECT_EQ(connection.state(), ConnectionState::Closed);
            EXPECT_STREQ(connection.errorText(), "");
            EXPECT_EQ(connection.pendingSendBytes(), 0);
            EXPECT_EQ(connection.sendSpace(), kRingSize);
            EXPECT_EQ(connection.receivedBytes(), 0);
            // Pumping afterwards does not revive the connection.
            connection.pump(-1, -1, nullptr, nullptr);
            EXPECT_EQ(connection.state(), ConnectionState::Closed);
        }
    }
}
