/*
 * Implements a TLS client over a non-blocking socket by calling Schannel through an SSPI function
 * table. init acquires outbound credentials and the wire buffer; drive_handshake is pumped, first
 * sending the opening token, then feeding received bytes to InitializeSecurityContextW until
 * SEC_E_OK, after which the stream sizes are queried. Received ciphertext collects in m_wire,
 * decryptArrived turns whole records into plaintext in m_plain, and decrypt hands that out;
 * encrypt builds one record at a time in m_send, and a record the socket would not take whole
 * stays there for flushWire. shutdown sends close-notify when it can and resets every flag but
 * keeps the buffers, which the destructor frees.
 */
#include "net/SChannelBackend.h"

#include "base/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// receiveMore doubles the wire buffer up to the maximum when it is full: 17408, then 34816, then
// 65536, where a full buffer fails.
constexpr int kWireInitialCapacity = 17408;
constexpr int kWireMaxCapacity = 65536;
// appendPlaintext starts from this size and doubles it until the new bytes fit.
constexpr int kPlaintextInitialCapacity = 4096;

constexpr DWORD kSchannelCredVersion = 4; // SCHANNEL_CRED_VERSION
constexpr DWORD kEnabledProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
constexpr DWORD kCredentialFlags = SCH_USE_STRONG_CRYPTO | SCH_CRED_AUTO_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
// ISC_REQ_ALLOCATE_MEMORY makes SSPI allocate every output token, which is why sendToken and
// firstHandshakeStep release tokens with FreeContextBuffer.
constexpr ULONG kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                  ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_USE_SUPPLIED_CREDS;

// Not an SSPI status: the handshake token could not be sent whole.
constexpr SECURITY_STATUS kSendFailed = static_cast<SECURITY_STATUS>(0x8000FFFF);

// The constructor falls back to this when handed no table; a null result is kept and makes init
// fail.
const SecurityFunctionTableW* systemSspi()
{
    return InitSecurityInterfaceW();
}

// DecryptMessage rewrites the types of the buffers it is given, so the data and extra parts are
// found by type rather than by position; the first match wins.
SecBuffer* findBuffer(SecBuffer* buffers, int count, unsigned long type)
{
    for (int i = 0; i < count; ++i) {
        if (buffers[i].BufferType == type)
            return &buffers[i];
    }
    return nullptr;
}

} // namespace

TLSBackend* createSChannelBackend(const SecurityFunctionTableW* sspi)
{
    // Non-throwing new gives null when memory runs out, as the header promises callers.
    return new (std::nothrow) SChannelBackend(sspi);
}

SChannelBackend::SChannelBackend(const SecurityFunctionTableW* sspi) : m_sspi(sspi != nullptr ? sspi : systemSspi()) {}

SChannelBackend::~SChannelBackend()
{
    // shutdown runs first because it may still use the context and the socket to send
    // close-notify; it frees the certificate copy, and the three buffers it keeps are freed here.
    shutdown();
    memFree(m_wire);
    memFree(m_plain);
    memFree(m_send);
}

void SChannelBackend::setError(const char* text)
{
    // Passing the text through "%s" keeps it from being read as a format, and snprintf cuts it to
    // 255 characters plus the NUL.
    std::snprintf(m_error, sizeof m_error, "%s", text);
}

void SChannelBackend::setStatusError(const char* call, SECURITY_STATUS status)
{
    std::snprintf(m_error, sizeof m_error, "%s: SECURITY_STATUS 0x%08lx", call, static_cast<unsigned long>(status));
}

bool SChannelBackend::init(const TlsInitParameters& parameters)
{
    if (m_sspi == nullptr) {
        setError("SSPI not available");
        return false;
    }
    // The error text is cleared only once a table exists, so the missing-SSPI message from a
    // failed earlier init stays readable.
    m_error[0] = '\0';
    if (parameters.role != TlsRole::Client) {
        setError("only the client role is supported");
        return false;
    }
    m_socket = parameters.socket;
    m_host[0] = L'\0';
    // With -1 as the length the terminator is converted too, so a name needing more than 257 wide
    // characters makes the conversion return 0 and init fail. With no host, target() passes null
    // and Schannel gets no name to check.
    if (parameters.host != nullptr && *parameters.host != '\0' &&
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, parameters.host, -1, m_host,
                            static_cast<int>(std::size(m_host))) == 0) {
        m_host[0] = L'\0';
        setError("hostname conversion failed");
        return false;
    }
    // A buffer left from an earlier init (shutdown keeps it) is reused; only its count is reset.
    if (m_wire == nullptr) {
        m_wire = static_cast<uint8_t*>(memAlloc(kWireInitialCapacity, false));
        if (m_wire == nullptr) {
            setError("recv buffer alloc failed");
            return false;
        }
        m_wireCapacity = kWireInitialCapacity;
    }
    m_wireCount = 0;

    SCHANNEL_CRED credentials = {};
    credentials.dwVersion = kSchannelCredVersion;
    credentials.grbitEnabledProtocols = kEnabledProtocols;
    credentials.dwFlags = kCredentialFlags;
    TimeStamp expiry;
    // UNISP_NAME_W selects the Schannel package and SECPKG_CRED_OUTBOUND asks for client
    // credentials.
    const SECURITY_STATUS status = m_sspi->AcquireCredentialsHandleW(
        nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, &credentials, nullptr, nullptr,
        &m_credentials, &expiry);
    if (status != SEC_E_OK) {
        setStatusError("AcquireCredentialsHandle", status);
        return false;
    }
    // This flag gates drive_handshake and tells shutdown to free the handle.
    m_haveCredentials = true;
    return true;
}

// Loops until every byte is out, but returns the count sent so far as soon as the socket would
// block or send returns 0, so the result can fall short of n. For example, n = 100 with 60
// accepted and then WSAEWOULDBLOCK gives 60. Only a real socket error sets the error text and
// gives -1.
int SChannelBackend::sendWhole(const uint8_t* bytes, int n)
{
    int sent = 0;
    while (sent < n) {
        const int result = send(m_socket, reinterpret_cast<const char*>(bytes + sent), n - sent, 0);
        if (result == 0 || (result == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK))
            return sent;
        if (result == SOCKET_ERROR) {
            setError("send failed");
            return -1;
        }
        sent += result;
    }
    return sent;
}

bool SChannelBackend::sendToken(SecBuffer& token)
{
    // An absent or empty token counts as sent whole.
    bool whole = true;
    if (token.pvBuffer != nullptr && token.cbBuffer > 0) {
        const int length = static_cast<int>(token.cbBuffer);
        const int sent = sendWhole(static_cast<const uint8_t*>(token.pvBuffer), length);
        if (sent != length) {
            // On -1 sendWhole has already written "send failed"; only a short send needs its own
            // message. Handshake tokens are not kept for a later resend, so a short send ends the
            // handshake.
            if (sent >= 0)
                setError("handshake send wire-blocked (token incomplete)");
            whole = false;
        }
    }
    // The token is freed whatever happened, and pvBuffer is cleared so a second call on the same
    // buffer cannot free it again.
    if (token.pvBuffer != nullptr)
        m_sspi->FreeContextBuffer(token.pvBuffer);
    token.pvBuffer = nullptr;
    return whole;
}

SChannelBackend::Receive SChannelBackend::receiveMore()
{
    // Growth happens only when the buffer is completely full; a full buffer at the maximum fails
    // without setting m_receiveFailed, which decryptArrived treats as a fatal stall rather than a
    // closed stream.
    if (m_wireCount == m_wireCapacity) {
        if (m_wireCapacity >= kWireMaxCapacity) {
            setError("recv buffer full");
            return Receive::Failed;
        }
        const int grown = std::min(m_wireCapacity * 2, kWireMaxCapacity);
        auto* wire = static_cast<uint8_t*>(memRealloc(m_wire, static_cast<size_t>(grown), false));
        if (wire == nullptr) {
            setError("recv buffer realloc failed");
            return Receive::Failed;
        }
        m_wire = wire;
        m_wireCapacity = grown;
    }
    // Reads into the free tail, after the bytes still waiting to be consumed.
    const int result = recv(m_socket, reinterpret_cast<char*>(m_wire + m_wireCount), m_wireCapacity - m_wireCount, 0);
    if (result > 0) {
        m_wireCount += result;
        return Receive::Received;
    }
    // An orderly close reports Nothing; callers learn of it through m_peerClosed.
    if (result == 0) {
        m_peerClosed = true;
        return Receive::Nothing;
    }
    if (WSAGetLastError() == WSAEWOULDBLOCK)
        return Receive::Nothing;
    // A reset ends the stream as surely as a close, but may have cut it
    // short: waiting on would only stall the owner.
    m_peerClosed = true;
    m_receiveFailed = true;
    return Receive::Failed;
}

TlsHandshake SChannelBackend::firstHandshakeStep()
{
    // The opening call passes no input and no context handle and creates m_context.
    SecBuffer token = {0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc output = {SECBUFFER_VERSION, 1, &token};
    ULONG attributes = 0;
    const SECURITY_STATUS status =
        m_sspi->InitializeSecurityContextW(&m_credentials, nullptr, const_cast<wchar_t*>(target()), kContextRequest,
                                           0, 0, nullptr, 0, &m_context, &output, &attributes, nullptr);
    // SEC_E_OK is accepted too, though the usual answer here is SEC_I_CONTINUE_NEEDED.
    if (status != SEC_I_CONTINUE_NEEDED && status != SEC_E_OK) {
        if (token.pvBuffer != nullptr)
            m_sspi->FreeContextBuffer(token.pvBuffer);
        setStatusError("InitializeSecurityContext (first)", status);
        return TlsHandshake::Failed;
    }
    // The context is marked as held before the token goes out, so shutdown deletes it even when
    // sending fails; the sent flag routes every later drive_handshake to the receive path.
    m_haveContext = true;
    m_firstTokenSent = true;
    return sendToken(token) ? TlsHandshake::Pending : TlsHandshake::Failed;
}

SECURITY_STATUS SChannelBackend::continueHandshake()
{
    // All buffered wire bytes go in as one token; the empty second buffer is where SSPI reports,
    // as SECBUFFER_EXTRA, the bytes it did not consume.
    SecBuffer input[2] = {{static_cast<unsigned long>(m_wireCount), SECBUFFER_TOKEN, m_wire},
                          {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc inputDescription = {SECBUFFER_VERSION, 2, input};
    SecBuffer token = {0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc output = {SECBUFFER_VERSION, 1, &token};
    ULONG attributes = 0;
    const SECURITY_STATUS status =
        m_sspi->InitializeSecurityContextW(&m_credentials, &m_context, const_cast<wchar_t*>(target()),
                                           kContextRequest, 0, 0, &inputDescription, 0, nullptr, &output,
                                           &attributes, nullptr);
    // Unconsumed bytes are the tail of the buffer and move to the front. With 500 bytes buffered
    // and 120 extra, bytes 380..499 become 0..119 and the count becomes 120. The bound check keeps
    // the move inside the buffer.
    if (input[1].BufferType == SECBUFFER_EXTRA && input[1].cbBuffer > 0 &&
        static_cast<int>(input[1].cbBuffer) <= m_wireCount) {
        const int extra = static_cast<int>(input[1].cbBuffer);
        std::memmove(m_wire, m_wire + m_wireCount - extra, static_cast<size_t>(extra));
        m_wireCount = extra;
    } else if (status != SEC_E_INCOMPLETE_MESSAGE) {
        m_wireCount = 0;
    }
    // The token is sent whatever the status, so an error status still has its token sent and
    // freed.
    if (!sendToken(token))
        return kSendFailed;
    return status;
}

TlsHandshake SChannelBackend::drive_handshake()
{
    if (m_handshakeDone)
        return TlsHandshake::Finished;
    if (!m_haveCredentials) {
        setError("drive_handshake called before init success");
        return TlsHandshake::Failed;
    }
    // The first call only sends the opening token; receiving starts on the next pump.
    if (!m_firstTokenSent)
        return firstHandshakeStep();

    const Receive received = receiveMore();
    if (received == Receive::Failed) {
        if (m_error[0] == '\0')
            setError("socket recv failed during handshake");
        return TlsHandshake::Failed;
    }
    // With nothing new and nothing buffered there is no input for SSPI. Buffered bytes with
    // nothing new, for example extra bytes from the last step, still go to continueHandshake.
    if (received == Receive::Nothing && m_wireCount == 0) {
        // Nothing more will come: waiting would stall the owner for good.
        if (m_peerClosed) {
            setError("socket closed during handshake");
            return TlsHandshake::Failed;
        }
        return TlsHandshake::Pending;
    }
    const SECURITY_STATUS status = continueHandshake();
    if (status == kSendFailed)
        return TlsHandshake::Failed;
    if (status == SEC_E_INCOMPLETE_MESSAGE || status == SEC_I_CONTINUE_NEEDED) {
        // An incomplete message after the peer closed, with nothing new arriving, can never be
        // completed, so it fails instead of pending for good.
        if (m_peerClosed && received == Receive::Nothing) {
            setError("socket closed during handshake");
            return TlsHandshake::Failed;
        }
        return TlsHandshake::Pending;
    }
    if (status != SEC_E_OK) {
        setStatusError("InitializeSecurityContext", status);
        return TlsHandshake::Failed;
    }
    // encrypt needs the header, trailer and maximum message sizes; bytes left in m_wire here are
    // the first input decryptArrived decrypts.
    const SECURITY_STATUS query = m_sspi->QueryContextAttributesW(&m_context, SECPKG_ATTR_STREAM_SIZES, &m_sizes);
    if (query != SEC_E_OK) {
        setStatusError("QueryContextAttributes(STREAM_SIZES)", query);
        return TlsHandshake::Failed;
    }
    m_sizesReady = true;
    m_handshakeDone = true;
    return TlsHandshake::Finished;
}

int SChannelBackend::encrypt(const void* plaintext, int n)
{
    if (!m_handshakeDone || !m_sizesReady) {
        setError("encrypt called before handshake completed");
        return -1;
    }
    // Only one record is held at a time, so the caller must flushWire until nothing is pending
    // before more plaintext is taken.
    if (hasPendingWire())
        return 0;
    const int header = static_cast<int>(m_sizes.cbHeader);
    const int trailer = static_cast<int>(m_sizes.cbTrailer);
    const int maxMessage = static_cast<int>(m_sizes.cbMaximumMessage);
    const int needed = header + maxMessage + trailer;
    // m_send is sized once to the largest record the sizes allow and reused for every record.
    if (m_sendCapacity < needed) {
        auto* grown = static_cast<uint8_t*>(memRealloc(m_send, static_cast<size_t>(needed), false));
        if (grown == nullptr) {
            setError("send tail alloc failed");
            return -1;
        }
        m_send = grown;
        m_sendCapacity = needed;
    }
    const auto* source = static_cast<const uint8_t*>(plaintext);
    int taken = 0;
    // Each chunk of at most cbMaximumMessage bytes becomes one record built in place as header,
    // data and trailer. With n = 40000 and a maximum of 16384, the chunks are 16384, 16384 and
    // 7232.
    while (taken < n) {
        const int chunk = std::min(n - taken, maxMessage);
        std::memcpy(m_send + header, source + taken, static_cast<size_t>(chunk));
        SecBuffer buffers[4] = {{static_cast<unsigned long>(header), SECBUFFER_STREAM_HEADER, m_send},
                                {static_cast<unsigned long>(chunk), SECBUFFER_DATA, m_send + header},
                                {static_cast<unsigned long>(trailer), SECBUFFER_STREAM_TRAILER,
                                 m_send + header + chunk},
                                {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc description = {SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = m_sspi->EncryptMessage(&m_context, 0, &description, 0);
        if (status != SEC_E_OK) {
            setStatusError("EncryptMessage", status);
            return -1;
        }
        // EncryptMessage writes back the sizes it used, so the record length is summed from the
        // buffers rather than from m_sizes.
        m_sendLength = static_cast<int>(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
        const int sent = sendWhole(m_send, m_sendLength);
        // On a send error the record is dropped and -1 returned, even when earlier chunks already
        // went out.
        if (sent < 0) {
            m_sendLength = 0;
            return -1;
        }
        m_sendDone = sent;
        // A partly sent chunk counts as taken: it is already encrypted, and its remaining bytes go
        // out through flushWire.
        taken += chunk;
        // The rest of the record waits for flushWire.
        if (hasPendingWire())
            break;
        m_sendLength = 0;
        m_sendDone = 0;
    }
    return taken;
}

int SChannelBackend::flushWire()
{
    // Returns 0 whether or not the record is now fully sent; callers check hasPendingWire to know.
    if (!hasPendingWire())
        return 0;
    const int sent = sendWhole(m_send + m_sendDone, m_sendLength - m_sendDone);
    if (sent < 0)
        return -1;
    m_sendDone += sent;
    if (!hasPendingWire()) {
        m_sendLength = 0;
        m_sendDone = 0;
    }
    return 0;
}

bool SChannelBackend::appendPlaintext(const void* bytes, int n)
{
    if (m_plainCount + n > m_plainCapacity) {
        // Capacity starts at least at 4096 and doubles until the bytes fit: with none held and
        // 9000 arriving, 4096 and 8192 are too small and 16384 is used.
        int capacity = std::max(m_plainCapacity, kPlaintextInitialCapacity);
        while (capacity < m_plainCount + n)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(memRealloc(m_plain, static_cast<size_t>(capacity), false));
        if (grown == nullptr) {
            setError("plaintext buffer alloc failed");
            return false;
        }
        m_plain = grown;
        m_plainCapacity = capacity;
    }
    std::memcpy(m_plain + m_plainCount, bytes, static_cast<size_t>(n));
    m_plainCount += n;
    return true;
}

void SChannelBackend::decryptArrived()
{
    // A failed engine stays failed; shutdown is the only place that clears the flag.
    if (!m_handshakeDone || m_failed)
        return;
    // A full buffer holding no whole record would stall the stream for
    // good; a socket that failed only ends it, as a close does.
    if (receiveMore() == Receive::Failed && !m_receiveFailed) {
        m_failed = true;
        return;
    }
    // Each pass consumes one record, or hands bytes to the handshake, until the buffer is empty or
    // a record is incomplete.
    while (m_wireCount > 0) {
        if (m_renegotiating) {
            const SECURITY_STATUS status = continueHandshake();
            if (status == SEC_E_INCOMPLETE_MESSAGE || status == SEC_I_CONTINUE_NEEDED)
                return;
            if (status != SEC_E_OK) {
                // A send failure has already written its error text, which is kept.
                if (status != kSendFailed)
                    setStatusError("InitializeSecurityContext", status);
                m_failed = true;
                return;
            }
            m_renegotiating = false;
            continue;
        }
        // DecryptMessage works in place on all buffered bytes and retypes the four buffers to
        // header, data, trailer and extra.
        SecBuffer buffers[4] = {{static_cast<unsigned long>(m_wireCount), SECBUFFER_DATA, m_wire},
                                {0, SECBUFFER_EMPTY, nullptr},
                                {0, SECBUFFER_EMPTY, nullptr},
                                {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc description = {SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = m_sspi->DecryptMessage(&m_context, &description, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE)
            return;
        // The peer ended the TLS stream; anything after it is discarded.
        if (status == SEC_I_CONTEXT_EXPIRED) {
            m_peerClosed = true;
            m_wireCount = 0;
            return;
        }
        // SEC_E_OK without data (Wine's form of a close-notify) passes as
        // an empty record.
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
            setStatusError("DecryptMessage", status);
            m_failed = true;
            return;
        }
        // The plaintext lies in the wire buffer, so it goes out before the
        // extra bytes move down over it.
        const SecBuffer* data = findBuffer(buffers, 4, SECBUFFER_DATA);
        if (data != nullptr && data->cbBuffer > 0 && !appendPlaintext(data->pvBuffer, static_cast<int>(data->cbBuffer))) {
            m_failed = true;
            return;
        }
        // Same tail-to-front move as in continueHandshake; without extra bytes the buffer is
        // empty.
        const SecBuffer* extra = findBuffer(buffers, 4, SECBUFFER_EXTRA);
        if (extra != nullptr && extra->cbBuffer > 0 && static_cast<int>(extra->cbBuffer) <= m_wireCount) {
            const int count = static_cast<int>(extra->cbBuffer);
            std::memmove(m_wire, m_wire + m_wireCount - count, static_cast<size_t>(count));
            m_wireCount = count;
        } else {
            m_wireCount = 0;
        }
        // A post-handshake message of TLS 1.3: the bytes after it belong to
        // InitializeSecurityContextW first, then decrypting resumes.
        if (status == SEC_I_RENEGOTIATE)
            m_renegotiating = true;
    }
}

int SChannelBackend::plaintextAvailable()
{
    // Decrypting first makes the count include data that has just arrived; a failure shows only
    // through decrypt returning -1.
    decryptArrived();
    return m_plainCount;
}

int SChannelBackend::decrypt(void* buffer, int n)
{
    if (!m_handshakeDone)
        return 0;
    decryptArrived();
    if (m_failed)
        return -1;
    // A negative n gives 0. With 1000 bytes held and n = 300, 300 are copied and the other 700
    // move to the front.
    const int count = std::clamp(n, 0, m_plainCount);
    // A 0 result does not say whether the stream ended; callers ask isClosed.
    if (count == 0)
        return 0;
    std::memcpy(buffer, m_plain, static_cast<size_t>(count));
    std::memmove(m_plain, m_plain + count, static_cast<size_t>(m_plainCount - count));
    m_plainCount -= count;
    return count;
}

const uint8_t* SChannelBackend::peerCertificate(int* length)
{
    *length = 0;
    if (!m_handshakeDone)
        return nullptr;
    // The certificate is queried once and a copy cached until shutdown; the returned pointer stays
    // valid until then.
    if (m_certificate == nullptr) {
        PCCERT_CONTEXT certificate = nullptr;
        if (m_sspi->QueryContextAttributesW(&m_context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK ||
            certificate == nullptr)
            return nullptr;
        m_certificate = static_cast<uint8_t*>(memAlloc(certificate->cbCertEncoded, false));
        // When the copy cannot be allocated, null and length 0 are returned and the next call
        // queries again.
        if (m_certificate != nullptr) {
            std::memcpy(m_certificate, certificate->pbCertEncoded, certificate->cbCertEncoded);
            m_certificateLength = static_cast<int>(certificate->cbCertEncoded);
        }
        CertFreeCertificateContext(certificate);
    }
    *length = m_certificateLength;
    return m_certificate;
}

void SChannelBackend::shutdown()
{
    // Close-notify is attempted only after a finished handshake and while the peer has not closed;
    // the shutdown control token makes the next InitializeSecurityContextW produce the alert, sent
    // best effort with its result ignored.
    if (m_haveContext && m_handshakeDone && !m_peerClosed) {
        DWORD type = SCHANNEL_SHUTDOWN;
        SecBuffer control = {sizeof type, SECBUFFER_TOKEN, &type};
        SecBufferDesc controlDescription = {SECBUFFER_VERSION, 1, &control};
        if (m_sspi->ApplyControlToken(&m_context, &controlDescription) == SEC_E_OK) {
            SecBuffer token = {0, SECBUFFER_TOKEN, nullptr};
            SecBufferDesc output = {SECBUFFER_VERSION, 1, &token};
            ULONG attributes = 0;
            m_sspi->InitializeSecurityContextW(&m_credentials, &m_context, const_cast<wchar_t*>(target()),
                                               kContextRequest, 0, 0, nullptr, 0, nullptr, &output, &attributes,
                                               nullptr);
            sendToken(token);
        }
    }
    if (m_haveContext)
        m_sspi->DeleteSecurityContext(&m_context);
    if (m_haveCredentials)
        m_sspi->FreeCredentialsHandle(&m_credentials);
    memFree(m_certificate);
    m_certificate = nullptr;
    m_certificateLength = 0;
    m_haveContext = false;
    m_haveCredentials = false;
    m_firstTokenSent = false;
    m_handshakeDone = false;
    m_renegotiating = false;
    m_sizesReady = false;
    m_peerClosed = false;
    m_receiveFailed = false;
    m_failed = false;
    // The buffers stay allocated for a later init; only their counts are reset, and the error text
    // is kept.
    m_wireCount = 0;
    m_plainCount = 0;
    m_sendLength = 0;
    m_sendDone = 0;
}
