#include "LoopbackPeer.h"

#include "fixtures/WaitUntil.h"

#include <algorithm>

namespace {

ScopedSocket loopbackSocket(int* port)
{
    ScopedSocket socket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    int length = sizeof address;
    if (!socket || bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return ScopedSocket();
    *port = ntohs(address.sin_port);
    return socket;
}

bool readableWithin(SOCKET socket, unsigned long ms)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    timeval wait = {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
    return select(0, &readable, nullptr, nullptr, &wait) == 1;
}

} // namespace

bool LoopbackPeer::listen()
{
    m_listener = loopbackSocket(&m_port);
    return m_listener && ::listen(m_listener.get(), 1) == 0;
}

bool LoopbackPeer::accept()
{
    if (!readableWithin(m_listener.get(), kNetWaitMs))
        return false;
    m_peer.reset(::accept(m_listener.get(), nullptr, nullptr));
    return m_peer.isValid();
}

bool LoopbackPeer::send(const std::string& bytes)
{
    return ::send(m_peer.get(), bytes.data(), static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
}

bool LoopbackPeer::readable()
{
    return readableWithin(m_peer.get(), kNetWaitMs);
}

std::string LoopbackPeer::receive(size_t count)
{
    std::string received;
    char buffer[256];
    while (received.size() < count && readable()) {
        const int wanted = static_cast<int>(std::min(sizeof buffer, count - received.size()));
        const int got = recv(m_peer.get(), buffer, wanted, 0);
        if (got <= 0)
            break;
        received.append(buffer, static_cast<size_t>(got));
    }
    return received;
}

bool LoopbackPeer::receiveEnd()
{
    char byte = 0;
    return readable() && recv(m_peer.get(), &byte, 1, 0) == 0;
}

void LoopbackPeer::close()
{
    m_peer.reset();
}

void LoopbackPeer::reset()
{
    linger abort = {1, 0};
    setsockopt(m_peer.get(), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    m_peer.reset();
}

bool RefusingPort::open()
{
    m_socket = loopbackSocket(&m_port);
    return m_socket.isValid();
}

bool pumpUntil(ZRT_Connection& connection, const std::function<bool()>& condition)
{
    return waitUntil(
        [&] {
            connection.pump(-1, -1, nullptr, nullptr);
            return condition();
        },
        kNetWaitMs);
}

bool pumpUntilState(ZRT_Connection& connection, ConnectionState state)
{
    return pumpUntil(connection, [&] { return connection.state() == state; });
}
