#pragma once

#include "net/TlsBackend.h"

#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>

// The program's TLS engine: Windows SSPI with the Schannel package as a
// client offering TLS 1.2 and 1.3, with strong cryptography and the
// certificate checked by Schannel against the host name.
//
// Every SSPI call goes through the function table of InitSecurityInterfaceW,
// so a test can hand in a table that scripts what Wine never returns.
class SChannelBackend : public TLSBackend
{
public:
    // A null table is the system's.
    explicit SChannelBackend(const SecurityFunctionTableW* sspi);
    ~SChannelBackend() override;
    SChannelBackend(const SChannelBackend&) = delete;
    SChannelBackend& operator=(const SChannelBackend&) = delete;

    bool init(const TlsInitParameters& parameters) override;
    TlsHandshake drive_handshake() override;
    int encrypt(const void* plaintext, int n) override;
    int decrypt(void* buffer, int n) override;
    int flushWire() override;
    bool hasPendingWire() const override { return m_sendDone < m_sendLength; }
    int plaintextAvailable() override;
    const uint8_t* peerCertificate(int* length) override;
    void shutdown() override;
    bool isClosed() const override { return m_peerClosed; }
    const char* lastError() const override { return m_error; }
    bool closedByError() const override { return m_receiveFailed; }

private:
    enum class Receive : int
    {
        Failed = -1,
        Nothing = 0, // would block, or the peer closed
        Received = 1,
    };

    TlsHandshake firstHandshakeStep();
    // One InitializeSecurityContextW over the buffered wire bytes, keeping
    // what it did not consume and sending its token; the call's status, or
    // kSendFailed when the token did not go out whole.
    SECURITY_STATUS continueHandshake();
    bool sendToken(SecBuffer& token);
    Receive receiveMore();
    int sendWhole(const uint8_t* bytes, int n);
    void decryptArrived();
    bool appendPlaintext(const void* bytes, int n);
    void setError(const char* text);
    void setStatusError(const char* call, SECURITY_STATUS status);
    const wchar_t* target() const { return m_host[0] != L'\0' ? m_host : nullptr; }

    const SecurityFunctionTableW* m_sspi = nullptr;
    SOCKET m_socket = INVALID_SOCKET;
    wchar_t m_host[257] = {};
    CredHandle m_credentials = {};
    bool m_haveCredentials = false;
    CtxtHandle m_context = {};
    bool m_haveContext = false;
    bool m_firstTokenSent = false;
    bool m_handshakeDone = false;
    // A post-handshake message (SEC_I_RENEGOTIATE) is being handed to
    // InitializeSecurityContextW before decrypting goes on.
    bool m_renegotiating = false;
    uint8_t* m_wire = nullptr; // ciphertext received, not yet consumed
    int m_wireCapacity = 0;
    int m_wireCount = 0;
    uint8_t* m_plain = nullptr; // decrypted, not yet taken
    int m_plainCapacity = 0;
    int m_plainCount = 0;
    uint8_t* m_send = nullptr; // one encrypted record
    int m_sendCapacity = 0;
    int m_sendLength = 0;
    int m_sendDone = 0;
    SecPkgContext_StreamSizes m_sizes = {};
    bool m_sizesReady = false;
    bool m_peerClosed = false;
    bool m_receiveFailed = false;
    // A failure after the handshake: every later decrypt reports it.
    bool m_failed = false;
    uint8_t* m_certificate = nullptr;
    int m_certificateLength = 0;
    char m_error[256] = {};
};

// Null when out of memory; a null table is the system's.
TLSBackend* createSChannelBackend(const SecurityFunctionTableW* sspi = nullptr);
