/*
 * Drives a non-blocking TCP connection through a state machine that pump advances as far as the
 * socket allows: Resolving asks the name cache unless the host is a dotted address and then starts
 * connect, Connecting polls select without waiting, and Connected and Closing move bytes between
 * the socket and the two rings. connect must come first; it resets everything through close(true).
 * Failures go to Error with a fixed text, while a peer close or receive failure ends in Closed
 * through endConnection.
 */
#include "net/Connection.h"

#include "base/Memory.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

class SystemSocketReceiver : public SocketReceiver
{
public:
    int receive(SOCKET socket, char* buffer, int length, int* error) override
    {
        const int result = recv(socket, buffer, length, 0);
        *error = result == SOCKET_ERROR ? WSAGetLastError() : 0;
        return result;
    }
};

SystemSocketReceiver g_systemReceiver;

// Zeroed; no ring (capacity 0) when the size is not positive or the heap is
// full, so that nothing ever writes through a null ring.
uint8_t* allocateRing(int size, int* capacity)
{
    *capacity = 0;
    if (size <= 0)
        return nullptr;
    auto* ring = static_cast<uint8_t*>(memAlloc(static_cast<size_t>(size), true));
    if (ring != nullptr)
        *capacity = size;
    return ring;
}

} // namespace

ZRT_Connection::ZRT_Connection(ZRT_NameCache* cache, int sendCapacity, int receiveCapacity)
{
    m_receiveRing = allocateRing(receiveCapacity, &m_receiveCapacity);
    m_sendRing = allocateRing(sendCapacity, &m_sendCapacity);
    if (cache == kOwnNameCache) {
        // With nothrow new a failed allocation leaves no cache, so only dotted addresses connect,
        // and m_ownsCache stays false so nothing is deleted.
        m_cache = new (std::nothrow) ZRT_NameCache(kNameCacheEntries);
        m_ownsCache = m_cache != nullptr;
    } else {
        m_cache = cache;
    }
}

ZRT_Connection::~ZRT_Connection()
{
    releaseSocket();
    memFree(m_receiveRing);
    memFree(m_sendRing);
    // Its destructor waits for a resolver still writing into its table.
    if (m_ownsCache)
        delete m_cache;
}

void ZRT_Connection::releaseSocket()
{
    if (!m_socket)
        return;
    // SD_BOTH ends both directions before the handle is reset.
    shutdown(m_socket.get(), SD_BOTH);
    m_socket.reset();
}

void ZRT_Connection::fail(const char* text)
{
    m_state = ConnectionState::Error;
    m_error = text;
}

void ZRT_Connection::connect(const char* host, int port)
{
    // Stops any earlier attempt and empties both rings and the error text; the two end flags are
    // cleared here because close leaves them.
    close(true);
    m_closedAbnormally = false;
    m_peerEnded = false;
    if (host == nullptr || *host == '\0') {
        fail("empty hostname");
        return;
    }
    m_socket.reset(socket(AF_INET, SOCK_STREAM, 0));
    u_long nonBlocking = 1;
    // A blocking socket would make pump wait on the network.
    if (!m_socket || ioctlsocket(m_socket.get(), FIONBIO, &nonBlocking) != 0) {
        fail("creating socket");
        return;
    }
    // Longer host names are cut to kMaxHostNameLength bytes; m_host holds one more byte for the
    // terminator.
    const size_t length = std::min(std::strlen(host), static_cast<size_t>(kMaxHostNameLength));
    std::memcpy(m_host, host, length);
    m_host[length] = '\0';
    m_port = port;
    m_address.sin_family = AF_INET;
    m_address.sin_port = htons(static_cast<u_short>(port));
    // inet_addr gives INADDR_NONE for anything that is not a dotted address, and that value is
    // what makes pumpResolving ask the name cache.
    m_address.sin_addr.s_addr = inet_addr(m_host);
    m_state = ConnectionState::Resolving;
}

void ZRT_Connection::pump(int maxSend, int maxReceive, int* sent, int* received)
{
    int sentCount = 0;
    int receivedCount = 0;
    switch (m_state) {
    case ConnectionState::Resolving:
        pumpResolving();
        break;
    case ConnectionState::Connecting:
        pumpConnecting();
        break;
    case ConnectionState::Connected:
    case ConnectionState::Closing:
        // Sending comes before receiving, so a Closing connection whose queue drains in this call
        // becomes Closed in the same call. Example: maxSend -1 on a 4096-byte send ring allows up
        // to 4096 bytes.
        sendQueued(maxSend < 0 ? m_sendCapacity : maxSend, &sentCount);
        receiveFromPeer(maxReceive < 0 ? m_receiveCapacity : maxReceive, &receivedCount);
        if (m_state == ConnectionState::Closing && m_sendQueued == 0) {
            m_state = ConnectionState::Closed;
            releaseSocket();
        }
        break;
    case ConnectionState::Error:
    case ConnectionState::Idle:
    case ConnectionState::Closed:
        break;
    }
    if (sent != nullptr)
        *sent = sentCount;
    if (received != nullptr)
        *received = receivedCount;
}

void ZRT_Connection::pumpResolving()
{
    // A dotted address skips the cache and goes straight to connect on the first pump.
    if (m_address.sin_addr.s_addr == INADDR_NONE) {
        uint32_t address = INADDR_NONE;
        const NameLookup lookup = m_cache != nullptr ? m_cache->lookupHost(m_host, &address) : NameLookup::Failed;
        // Pending leaves the state at Resolving, so the next pump asks the cache again.
        if (lookup == NameLookup::Pending)
            return;
        if (lookup == NameLookup::Failed) {
            fail("resolving hostname");
            return;
        }
        m_address.sin_addr.s_addr = address;
        m_state = ConnectionState::Connecting;
    }
    // A non-blocking connect that cannot finish at once reports WSAEWOULDBLOCK; pumpConnecting
    // then polls for the outcome.
    if (::connect(m_socket.get(), reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) == 0)
        m_state = ConnectionState::Connected;
    else if (WSAGetLastError() == WSAEWOULDBLOCK)
        m_state = ConnectionState::Connecting;
    else
        fail("connecting to host");
}

void ZRT_Connection::pumpConnecting()
{
    const SOCKET socket = m_socket.get();
    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &readable);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval noWait = {0, 0};
    if (select(0, &readable, &writable, &failed, &noWait) == SOCKET_ERROR) {
        fail("connecting to host (calling select())");
        return;
    }
    // Winsock marks the socket writable when the connect succeeded and puts it in the exception
    // set when it failed; neither means it is still in progress.
    if (FD_ISSET(socket, &writable))
        m_state = ConnectionState::Connected;
    else if (FD_ISSET(socket, &failed))
        fail("connecting to host");
}

void ZRT_Connection::sendQueued(int budget, int* sent)
{
    while (m_sendQueued > 0 && budget > 0) {
        // Each send takes at most the contiguous run up to the ring's end. Example: capacity 8,
        // read position 6, 4 queued: 2 bytes go, the read position wraps to 0, and the next round
        // sends the other 2.
        const int chunk = std::min({m_sendCapacity - m_sendRead, m_sendQueued, budget});
        const int result = send(m_socket.get(), reinterpret_cast<const char*>(m_sendRing + m_sendRead), chunk, 0);
        // A failed send keeps the bytes queued: a broken connection shows in
        // the receive.
        if (result <= 0)
            return;
        m_sendRead += result;
        if (m_sendRead == m_sendCapacity)
            m_sendRead = 0;
        m_sendQueued -= result;
        budget -= result;
        *sent += result;
    }
}

void ZRT_Connection::receiveFromPeer(int budget, int* received)
{
    // A second round only after the write position wrapped to the start.
    while (m_receiveAvailable < m_receiveCapacity && budget > 0) {
        // The free run is [write, capacity) when write is at least available, else [write,
        // oldest); both have length capacity - max(write, available). Example: capacity 8, write
        // 6, 2 available: 2 bytes fit, write wraps to 0, and the next round takes up to 8 - 4 = 4.
        const int chunk = std::min(m_receiveCapacity - std::max(m_receiveWrite, m_receiveAvailable), budget);
        int error = 0;
        SocketReceiver& receiver = m_receiver != nullptr ? *m_receiver : g_systemReceiver;
        const int result =
            receiver.receive(m_socket.get(), reinterpret_cast<char*>(m_receiveRing + m_receiveWrite), chunk, &error);
        // recv's 0 is the peer's orderly close; a failure other than WSAEWOULDBLOCK ends the
        // connection abnormally.
        if (result == 0) {
            endConnection(false);
            return;
        }
        if (result < 0) {
            if (error != WSAEWOULDBLOCK)
                endConnection(true);
            return;
        }
        m_receiveWrite += result;
        m_receiveAvailable += result;
        budget -= result;
        *received += result;
        if (m_receiveWrite < m_receiveCapacity)
            return;
        m_receiveWrite = 0;
    }
}

void ZRT_Connection::endConnection(bool abnormal)
{
    // What was received stays in the ring for the owner to take; whether
    // it is all the peer meant to send is what the record tells.
    m_closedAbnormally = abnormal;
    m_peerEnded = true;
    m_state = ConnectionState::Closed;
    releaseSocket();
}

void ZRT_Connection::close(bool quick)
{
    // A graceful close only marks a Connected connection Closing, for pump to finish; one still
    // resolving or connecting has nothing to drain and takes the quick path.
    if (!quick && m_state != ConnectionState::Resolving && m_state != ConnectionState::Connecting) {
        if (m_state == ConnectionState::Connected)
            m_state = ConnectionState::Closing;
        return;
    }
    // Even an Idle or Error connection becomes Closed here, with its error text cleared.
    m_state = ConnectionState::Closed;
    releaseSocket();
    if (m_receiveRing != nullptr)
        std::memset(m_receiveRing, 0, static_cast<size_t>(m_receiveCapacity));
    if (m_sendRing != nullptr)
        std::memset(m_sendRing, 0, static_cast<size_t>(m_sendCapacity));
    m_receiveWrite = 0;
    m_receiveAvailable = 0;
    m_sendRead = 0;
    m_sendQueued = 0;
    m_port = 0;
    m_host[0] = '\0';
    m_address = {};
    m_error = "";
}
