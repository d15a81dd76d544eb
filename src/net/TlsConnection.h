#pragma once

#include "net/Connection.h"
#include "net/TlsBackend.h"

struct _SECURITY_FUNCTION_TABLE_W;

// A connection whose plaintext rings reach the socket through a TLS engine
// (Schannel). The owner uses it as a plain connection: connect, pump,
// queueSend, takeReceived. It replaces the destructor, pump and close; the
// other virtual operations are the base's.
class KOS_TLSConnection : public ZRT_Connection
{
public:
    // The name cache as for ZRT_Connection; a null SSPI table is the
    // system's.
    KOS_TLSConnection(const char* host, ZRT_NameCache* cache, int sendCapacity, int receiveCapacity,
                      const _SECURITY_FUNCTION_TABLE_W* sspi = nullptr);
    ~KOS_TLSConnection() override;

    // The budgets are not used; the counters are set to 0.
    void pump(int maxSend, int maxReceive, int* sent, int* received) override;
    // A TLS connection never lingers in the closing state: it sends its
    // close-notify and closes at once, quick or not.
    void close(bool quick) override;

    // The engine, for what the owner asks of the TLS session itself (the
    // peer's certificate); null when out of memory.
    TLSBackend* backend() const { return m_backend; }

private:
    bool handshake();
    void moveOutgoing();
    void moveIncoming();
    void failFromBackend();

    char m_tlsHost[kMaxHostNameLength + 1] = {};
    TLSBackend* m_backend = nullptr;
    bool m_initialised = false;
    bool m_handshakeDone = false;
    // The connection's error text points here: the engine's texts are made
    // at run time.
    char m_tlsError[256] = {};
};
