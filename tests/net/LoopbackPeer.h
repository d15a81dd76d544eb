#pragma once

#include "net/Connection.h"
#include "net/Winsock.h"

#include "WinsockTest.h"

#include <functional>
#include <string>

// The far end of a connection under test: a listening socket on 127.0.0.1
// (port of the system's choice) and the one connection it accepts. Blocking
// sockets whose every wait is bounded, so the test decides each byte, pause,
// close and reset.
class LoopbackPeer
{
public:
    // Listens; false when that failed.
    bool listen();
    int port() const { return m_port; }
    // Accepts the connection under test once its connect reached the peer.
    bool accept();
    bool send(const std::string& bytes);
    // Exactly count bytes, or what came before the peer closed or the wait
    // ran out.
    std::string receive(size_t count);
    // True when the connection under test has closed its side: the next
    // receive finds the end of the stream.
    bool receiveEnd();
    // An orderly close (FIN).
    void close();
    // A reset (RST): SO_LINGER with a zero time-out, then close.
    void reset();

private:
    bool readable();

    ScopedSocket m_listener;
    ScopedSocket m_peer;
    int m_port = 0;
};

// A port of 127.0.0.1 that refuses connections: bound, so nobody else takes
// it for as long as it lives, and never listening.
class RefusingPort
{
public:
    bool open();
    int port() const { return m_port; }

private:
    ScopedSocket m_socket;
    int m_port = 0;
};

// Pumps the connection with unlimited budgets until the condition holds;
// false when kNetWaitMs ran out first.
bool pumpUntil(ZRT_Connection& connection, const std::function<bool()>& condition);
bool pumpUntilState(ZRT_Connection& connection, ConnectionState state);
