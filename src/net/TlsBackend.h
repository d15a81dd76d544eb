#pragma once

#include "net/Winsock.h"

#include <cstdint>

// The side of the TLS stream the engine plays. The program is only ever the
// client.
enum class TlsRole : int
{
    Client = 0,
};

struct TlsInitParameters
{
    SOCKET socket = INVALID_SOCKET; // connected; the engine reads and writes it itself
    const char* host = nullptr;     // UTF-8; null or empty for none
    TlsRole role = TlsRole::Client;
};

// What drive_handshake reports.
enum class TlsHandshake : int
{
    Failed = -1,
    Pending = 0, // call again on the next pump
    Finished = 1,
};

// A TLS engine over a connected non-blocking socket: the TLS connection
// moves plaintext between its rings and the engine, and the engine moves
// the encrypted records on the socket.
class TLSBackend
{
public:
    virtual ~TLSBackend() = default;
    // Binds the engine to the socket and host and acquires credentials;
    // false on failure.
    virtual bool init(const TlsInitParameters& parameters) = 0;
    virtual TlsHandshake drive_handshake() = 0;
    // Encrypts and sends; the plaintext bytes taken, 0 while an earlier
    // record is still partly unsent, -1 on error.
    virtual int encrypt(const void* plaintext, int n) = 0;
    // Receives and decrypts what it can and copies up to n plaintext bytes
    // out; the count, -1 once the engine failed.
    virtual int decrypt(void* buffer, int n) = 0;
    // Sends the rest of a partly sent record; 0, or -1 when sending failed.
    virtual int flushWire() = 0;
    virtual bool hasPendingWire() const = 0;
    // Decrypts what has arrived; the plaintext bytes ready.
    virtual int plaintextAvailable() = 0;
    // The peer's encoded certificate, null (and length 0) when unavailable.
    virtual const uint8_t* peerCertificate(int* length) = 0;
    // Sends close-notify and frees the context and credentials.
    virtual void shutdown() = 0;
    // The peer closed the TLS stream or the socket.
    virtual bool isClosed() const = 0;
    // At most 255 characters.
    virtual const char* lastError() const = 0;
    // The socket failed while receiving (a reset, say) rather than closed:
    // the stream may have been cut short.
    virtual bool closedByError() const = 0;
};
