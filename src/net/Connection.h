#pragma once

#include "net/NameCache.h"
#include "net/Winsock.h"

#include <cstdint>

enum class ConnectionState : int
{
    Error = 0,      // the error text says which step failed
    Idle = 1,       // constructed, or closed by the owner before connecting
    Resolving = 2,  // waiting for the name cache
    Connecting = 3, // non-blocking connect in progress
    Connected = 4,  // data moves both ways
    Closing = 5,    // the owner asked to close; queued bytes are still sent
    Closed = 6,     // by the peer, an error while receiving, or the owner
};

// What ZRT_Connection::takeLine took.
enum class LineTake : int
{
    Ended = 0,     // a whole line, its end consumed
    Continues = 1, // n bytes, or all there were, without a line end
};

// Given as the name cache, makes the connection create and own a cache of
// kNameCacheEntries.
inline ZRT_NameCache* const kOwnNameCache = reinterpret_cast<ZRT_NameCache*>(static_cast<intptr_t>(-1));

// Receives from a socket like recv; on SOCKET_ERROR the Winsock error is in
// *error. The program calls recv. Wine reports a connection the peer reset
// as an orderly close, so the tests of a reset install one that reports it
// as Windows does.
class SocketReceiver
{
public:
    virtual ~SocketReceiver() = default;
    virtual int receive(SOCKET socket, char* buffer, int length, int* error) = 0;
};

// A non-blocking IPv4 TCP connection. It never waits: its owner calls pump
// again and again (from a worker's polling loop), and each call takes name
// resolution, connecting, sending and receiving as far as the socket allows.
// Bytes pass through two rings of fixed size. One thread at a time uses it;
// only an owned name cache runs a thread of its own.
//
// The TLS connection derives from it and replaces the destructor, pump and
// close, so the virtual operations keep their order.
//
// Members by file:
//   Connection.cpp      construction, connect, pump, close
//   ConnectionData.cpp  the rings: queueing bytes, peeking and taking bytes and lines
class ZRT_Connection
{
public:
    // A cache of kOwnNameCache is created and owned; null resolves nothing
    // (only dotted IPv4 addresses connect); any other is used, not owned.
    ZRT_Connection(ZRT_NameCache* cache, int sendCapacity, int receiveCapacity);
    virtual ~ZRT_Connection();
    ZRT_Connection(const ZRT_Connection&) = delete;
    ZRT_Connection& operator=(const ZRT_Connection&) = delete;

    // A negative maximum is the ring's capacity; the counters may be null.
    virtual void pump(int maxSend, int maxReceive, int* sent, int* received);
    // Without quick a connected connection goes on sending what is queued
    // and then closes; one still resolving or connecting closes at once;
    // others are left alone. Quick closes at once from any state and empties
    // everything.
    virtual void close(bool quick);
    virtual int pendingSendBytes() const;
    virtual int sendSpace() const;
    // -1 (and nothing queued) when n is more than sendSpace; else 0.
    virtual int queueSend(const void* bytes, int n);
    virtual int receivedBytes() const;
    // Both copy min(n, received) bytes from the oldest on and return the
    // count; a null buffer only counts. Only take consumes them.
    virtual int takeReceived(void* buffer, int n);
    virtual int peekReceived(void* buffer, int n) const;

    // Closes at once, then starts over for the host (a dotted address or a
    // name, at most kMaxHostNameLength characters of it) and port.
    void connect(const char* host, int port);
    int queueString(const char* text);
    // The received byte at the offset (0 the oldest) as 0..255, -1 when there
    // is none; consume takes the oldest byte.
    int peekByte(int offset, bool consume);
    // Line ends among the received bytes: CR LF and LF CR count once, CR CR
    // and LF LF twice, as takeLine takes them.
    int linesAvailable() const;
    // Takes up to n bytes up to a line end, consumes the end too, and stores
    // the line NUL-terminated without it; the buffer holds n + 1 bytes. The
    // rest of a longer line is the next line.
    LineTake takeLine(char* buffer, int n);

    ConnectionState state() const { return m_state; }
    // "" unless the state is ConnectionState::Error.
    const char* errorText() const { return m_error; }
    // The connection ended with an error while receiving (a reset, say)
    // rather than the peer's orderly close; until the next connect.
    bool closedAbnormally() const { return m_closedAbnormally; }
    // The peer has sent all it will send: what it sent is in the receive
    // ring, or was taken from it. A TLS connection knows this before it may
    // close, which it does only once the ring is empty.
    bool peerEnded() const { return m_peerEnded; }
    // Null puts recv back.
    void setReceiver(SocketReceiver* receiver) { m_receiver = receiver; }

protected:
    void fail(const char* text);
    void releaseSocket();
    void endConnection(bool abnormal);
    int oldestReceived() const;
    uint8_t receivedByteAt(int offset) const;

    ScopedSocket m_socket;
    int m_port = 0; // host order
    uint8_t* m_receiveRing = nullptr;
    uint8_t* m_sendRing = nullptr;
    int m_receiveCapacity = 0;
    int m_sendCapacity = 0;
    // The oldest received byte lies at m_receiveWrite - m_receiveAvailable,
    // wrapped.
    int m_receiveWrite = 0;
    int m_receiveAvailable = 0;
    int m_sendRead = 0;
    int m_sendQueued = 0;
    // The port in network order; the address all ones while unresolved.
    sockaddr_in m_address = {};
    char m_host[kMaxHostNameLength + 1] = {};
    ZRT_NameCache* m_cache = nullptr;
    bool m_ownsCache = false;
    ConnectionState m_state = ConnectionState::Idle;
    const char* m_error = "";
    bool m_closedAbnormally = false;
    bool m_peerEnded = false;
    SocketReceiver* m_receiver = nullptr;

private:
    void pumpResolving();
    void pumpConnecting();
    void sendQueued(int budget, int* sent);
    void receiveFromPeer(int budget, int* received);
};
