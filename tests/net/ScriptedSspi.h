#pragma once

#include "net/SChannelBackend.h"

#include <string>
#include <vector>

// An SSPI function table over the system's that scripts what Schannel under
// Wine never returns: failures of chosen calls, a post-handshake message
// (SEC_I_RENEGOTIATE), a handshake that never completes. One at a time.
class ScriptedSspi
{
public:
    ScriptedSspi();
    ~ScriptedSspi();
    ScriptedSspi(const ScriptedSspi&) = delete;
    ScriptedSspi& operator=(const ScriptedSspi&) = delete;

    const SecurityFunctionTableW* table() const { return &m_table; }

    // The script; call counts start at 1, 0 is never.
    int failInitializeAt = 0;
    int failDecryptAt = 0;
    SECURITY_STATUS failStatus = SEC_E_OK;
    // That DecryptMessage decrypts nothing and reports SEC_I_RENEGOTIATE
    // with every byte it got as extra; the next InitializeSecurityContextW
    // takes none of them.
    int renegotiateAtDecrypt = 0;
    // When set, the first InitializeSecurityContextW sends these bytes as
    // its token.
    std::string firstToken;
    // Later InitializeSecurityContextW calls report SEC_E_INCOMPLETE_MESSAGE.
    bool handshakeIncomplete = false;

    // What happened.
    std::string renegotiatedBytes;  // handed back by the scripted DecryptMessage
    std::string renegotiationInput; // given to InitializeSecurityContextW after it
    size_t lastHandshakeInput = 0;  // bytes of the last InitializeSecurityContextW
    // Of every AcquireCredentialsHandleW: the version of its Schannel
    // credentials and, for SCHANNEL_CRED_VERSION, their flags.
    std::vector<unsigned long> credentialVersions;
    std::vector<unsigned long> credentialFlags;
    // Of every InitializeSecurityContextW: its target name (as UTF-8, "(null)"
    // for none) and its request flags.
    std::vector<std::string> targets;
    std::vector<unsigned long> requests;

private:
    static SECURITY_STATUS SEC_ENTRY acquire(SEC_WCHAR* principal, SEC_WCHAR* package, unsigned long use, void* logonId,
                                             void* authData, SEC_GET_KEY_FN getKey, void* getKeyArgument,
                                             PCredHandle credentials, PTimeStamp expiry);
    static SECURITY_STATUS SEC_ENTRY initialize(PCredHandle credentials, PCtxtHandle context, SEC_WCHAR* target,
                                                unsigned long request, unsigned long reserved1,
                                                unsigned long representation, PSecBufferDesc input,
                                                unsigned long reserved2, PCtxtHandle newContext,
                                                PSecBufferDesc output, unsigned long* attributes, PTimeStamp expiry);
    static SECURITY_STATUS SEC_ENTRY decrypt(PCtxtHandle context, PSecBufferDesc message, unsigned long sequence,
                                             unsigned long* quality);
    static SECURITY_STATUS SEC_ENTRY freeBuffer(void* buffer);
    static SECURITY_STATUS SEC_ENTRY deleteContext(PCtxtHandle context);

    static ScriptedSspi* s_current;
    const SecurityFunctionTableW* m_system = nullptr;
    SecurityFunctionTableW m_table = {};
    int m_initializeCalls = 0;
    int m_decryptCalls = 0;
    bool m_renegotiating = false;
};
