/*
 * Carries an owner's plaintext over TLS on top of the base connection's socket and ring buffers.
 * Until the base reports Connected, pump only lets the base resolve and connect. After that, the
 * engine is initialised once as a client and the handshake is driven over as many pumps as it
 * needs. Each later pump flushes and encrypts the send ring, then decrypts into the receive ring.
 * When the engine reports the session closed with nothing left in it, the peer is marked as ended,
 * and the connection ends only after the owner has drained the receive ring.
 */
#include "net/TlsConnection.h"

#include "net/SChannelBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

KOS_TLSConnection::KOS_TLSConnection(const char* host, ZRT_NameCache* cache, int sendCapacity, int receiveCapacity,
                                     const SecurityFunctionTableW* sspi)
    : ZRT_Connection(cache, sendCapacity, receiveCapacity)
{
    // A null host leaves m_tlsHost empty, and handshake then hands the engine a null host;
    // snprintf cuts a name longer than the buffer.
    if (host != nullptr)
        std::snprintf(m_tlsHost, sizeof m_tlsHost, "%s", host);
    // A null engine is caught by handshake, which pump always runs before it moves any data.
    m_backend = createSChannelBackend(sspi);
}

KOS_TLSConnection::~KOS_TLSConnection()
{
    if (m_backend != nullptr) {
        m_backend->shutdown();
        delete m_backend;
    }
}

void KOS_TLSConnection::failFromBackend()
{
    std::snprintf(m_tlsError, sizeof m_tlsError, "%s", m_backend->lastError());
    fail(m_tlsError);
}

void KOS_TLSConnection::close(bool /*quick*/)
{
    if (m_backend != nullptr)
        m_backend->shutdown();
    // Clearing both flags makes the next handshake init the engine again, with the socket the base
    // holds at that time.
    m_initialised = false;
    m_handshakeDone = false;
    ZRT_Connection::close(true);
}

bool KOS_TLSConnection::handshake()
{
    if (m_backend == nullptr) {
        fail("TLS backend not constructed");
        return false;
    }
    // The flag stays set across Pending results, so later pumps only drive the handshake and do
    // not init again.
    if (!m_initialised) {
        TlsInitParameters parameters;
        parameters.socket = m_socket.get();
        parameters.host = m_tlsHost[0] != '\0' ? m_tlsHost : nullptr;
        parameters.role = TlsRole::Client;
        if (!m_backend->init(parameters)) {
            failFromBackend();
            return false;
        }
        m_initialised = true;
    }
    // Pending is not an error: pump returns and the handshake continues on the next pump.
    switch (m_backend->drive_handshake()) {
    case TlsHandshake::Failed:
        failFromBackend();
        return false;
    case TlsHandshake::Pending:
        return false;
    case TlsHandshake::Finished:
        break;
    }
    m_handshakeDone = true;
    return true;
}

void KOS_TLSConnection::moveOutgoing()
{
    // Records still waiting for the socket go out first, and new plaintext is encrypted only while
    // nothing earlier is waiting, so the wire order is kept.
    if (m_backend->flushWire() < 0) {
        failFromBackend();
        return;
    }
    while (!m_backend->hasPendingWire() && m_sendQueued > 0) {
        // The chunk stops at the ring's end. For example, with capacity 8, read index 6 and 5
        // bytes queued, the first chunk is 2 bytes, the read index wraps to 0, and the next pass
        // takes the remaining 3.
        const int chunk = std::min(m_sendCapacity - m_sendRead, m_sendQueued);
        const int taken = m_backend->encrypt(m_sendRing + m_sendRead, chunk);
        if (taken < 0) {
            failFromBackend();
            return;
        }
        // 0 means the engine takes nothing more for now; the bytes stay queued for the next pump.
        if (taken == 0)
            return;
        m_sendRead = (m_sendRead + taken) % m_sendCapacity;
        m_sendQueued -= taken;
    }
}

void KOS_TLSConnection::moveIncoming()
{
    // Once the ring is full the loop stops; the engine keeps the rest, which the end-of-stream
    // test at the end of pump also checks.
    while (m_receiveAvailable < m_receiveCapacity) {
        const int room = m_receiveCapacity - std::max(m_receiveWrite, m_receiveAvailable);
        const int count = m_backend->decrypt(m_receiveRing + m_receiveWrite, room);
        if (count < 0) {
            failFromBackend();
            return;
        }
        if (count == 0)
            return;
        m_receiveWrite = (m_receiveWrite + count) % m_receiveCapacity;
        m_receiveAvailable += count;
    }
}

void KOS_TLSConnection::pump(int /*maxSend*/, int /*maxReceive*/, int* sent, int* received)
{
    if (sent != nullptr)
        *sent = 0;
    if (received != nullptr)
        *received = 0;
    // Before Connected, only the base works. Error, Closing and Closed do nothing.
    switch (m_state) {
    case ConnectionState::Idle:
    case ConnectionState::Resolving:
    case ConnectionState::Connecting:
        ZRT_Connection::pump(0, 0, nullptr, nullptr);
        return;
    case ConnectionState::Connected:
        break;
    case ConnectionState::Error:
    case ConnectionState::Closing:
    case ConnectionState::Closed:
        return;
    }
    // No application data moves until the handshake has finished.
    if (!m_handshakeDone && !handshake())
        return;
    moveOutgoing();
    // A state other than Connected ends this pump, so a failure in moveOutgoing is not followed by
    // a decrypt.
    if (m_state != ConnectionState::Connected)
        return;
    moveIncoming();
    if (m_state != ConnectionState::Connected)
        return;
    // End of stream needs all three: the engine closed, no plaintext left in it, and no wire bytes
    // waiting.
    if (!m_backend->isClosed() || m_backend->plaintextAvailable() > 0 || m_backend->hasPendingWire())
        return;
    // These are set before the ring check, so the owner can see that the peer ended while it is
    // still draining; each later pump reaches this point again until the ring is empty.
    m_peerEnded = true;
    m_closedAbnormally = m_backend->closedByError();
    // Closed only once the owner took every byte: the close must not
    // overtake the plaintext before it.
    if (m_receiveAvailable > 0)
        return;
    m_backend->shutdown();
    m_initialised = false;
    m_handshakeDone = false;
    endConnection(m_closedAbnormally);
}
