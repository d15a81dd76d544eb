/*
 * Checks how a connection splits received bytes into lines. Each case sends bytes from a loopback
 * peer and pumps until all have arrived. It then compares linesAvailable and successive takeLine
 * results against a buffer limit of n.
 */
#include "LoopbackPeer.h"

#include "net/Connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TakenLine
{
    std::string line;
    LineTake result;
};

struct LineCase
{
    const char* bytes;
    int n;
    int lines;
    std::vector<TakenLine> taken;
};

using ConnectionLines = WinsockTest;

} // namespace

TEST_F(ConnectionLines, EndAtCrLfOrLfCrOnceOrAtCrOrLfAloneAndLongerLinesContinue)
{
    // A CR LF or LF CR pair ends one line, while a lone or repeated CR or LF ends one line each. A
    // line with no end yet, or one that fills n bytes, comes back as Continues; if exactly n bytes
    // were taken, the terminator that follows yields an empty Ended line.
    const LineCase cases[] = {
        {"abc\r\ndef\n", 16, 2, {{"abc", LineTake::Ended}, {"def", LineTake::Ended}}},
        {"abc\n\rdef\r", 16, 2, {{"abc", LineTake::Ended}, {"def", LineTake::Ended}}},
        {"\r\r", 16, 2, {{"", LineTake::Ended}, {"", LineTake::Ended}}},
        {"\n\n", 16, 2, {{"", LineTake::Ended}, {"", LineTake::Ended}}},
        {"head\r\n\r\nbody", 16, 2,
         {{"head", LineTake::Ended}, {"", LineTake::Ended}, {"body", LineTake::Continues}}},
        {"abcdefgh\r\n", 5, 1, {{"abcde", LineTake::Continues}, {"fgh", LineTake::Ended}}},
        {"abcde\nf", 5, 1, {{"abcde", LineTake::Continues}, {"", LineTake::Ended}, {"f", LineTake::Continues}}},
        {"no end", 16, 0, {{"no end", LineTake::Continues}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bytes \"" << c.bytes << "\", n " << c.n);
        LoopbackPeer peer;
        ASSERT_TRUE(peer.listen());
        ZRT_Connection connection(nullptr, 64, 64);
        connection.connect("127.0.0.1", peer.port());
        ASSERT_TRUE(pumpUntilState(connection, ConnectionState::Connected));
        ASSERT_TRUE(peer.accept());
        const std::string bytes = c.bytes;
        ASSERT_TRUE(peer.send(bytes));
        ASSERT_TRUE(pumpUntil(connection, [&] { return connection.receivedBytes() == static_cast<int>(bytes.size()); }));

        EXPECT_EQ(connection.linesAvailable(), c.lines);
        for (const TakenLine& expected : c.taken) {
            // Filled with 'x' so that a missing terminator shows up as a wrong string.
            std::vector<char> buffer(static_cast<size_t>(c.n) + 1, 'x');
            EXPECT_EQ(connection.takeLine(buffer.data(), c.n), expected.result);
            EXPECT_EQ(std::string(buffer.data()), expected.line);
        }
        // Every case takes all of its bytes, leaving the receive ring empty.
        EXPECT_EQ(connection.receivedBytes(), 0);
    }
}
