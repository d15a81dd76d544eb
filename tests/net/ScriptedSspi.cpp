#include "ScriptedSspi.h"

#include "fixtures/WideStrings.h"

namespace {

// Marks a context that only the script made.
constexpr ULONG_PTR kScriptedContext = 0x5C5C;

} // namespace

ScriptedSspi* ScriptedSspi::s_current = nullptr;

ScriptedSspi::ScriptedSspi() : m_system(InitSecurityInterfaceW())
{
    m_table = *m_system;
    m_table.AcquireCredentialsHandleW = acquire;
    m_table.InitializeSecurityContextW = initialize;
    m_table.DecryptMessage = decrypt;
    m_table.FreeContextBuffer = freeBuffer;
    m_table.DeleteSecurityContext = deleteContext;
    s_current = this;
}

ScriptedSspi::~ScriptedSspi()
{
    s_current = nullptr;
}

SECURITY_STATUS SEC_ENTRY ScriptedSspi::acquire(SEC_WCHAR* principal, SEC_WCHAR* package, unsigned long use,
                                                void* logonId, void* authData, SEC_GET_KEY_FN getKey,
                                                void* getKeyArgument, PCredHandle credentials, PTimeStamp expiry)
{
    ScriptedSspi& self = *s_current;
    // Every form of Schannel credentials opens with its version; only the
    // SCHANNEL_CRED form's flags are read.
    const unsigned long version = authData != nullptr ? *static_cast<const DWORD*>(authData) : 0;
    const unsigned long flags =
        version == SCHANNEL_CRED_VERSION ? static_cast<const SCHANNEL_CRED*>(authData)->dwFlags : 0;
    self.credentialVersions.push_back(version);
    self.credentialFlags.push_back(flags);
    return self.m_system->AcquireCredentialsHandleW(principal, package, use, logonId, authData, getKey, getKeyArgument,
                                                    credentials, expiry);
}

SECURITY_STATUS SEC_ENTRY ScriptedSspi::initialize(PCredHandle credentials, PCtxtHandle context, SEC_WCHAR* target,
                                                   unsigned long request, unsigned long reserved1,
                                                   unsigned long representation, PSecBufferDesc input,
                                                   unsigned long reserved2, PCtxtHandle newContext,
                                                   PSecBufferDesc output, unsigned long* attributes,
                                                   PTimeStamp expiry)
{
    ScriptedSspi& self = *s_current;
    ++self.m_initializeCalls;
    self.targets.push_back(target != nullptr ? toUtf8(target) : "(null)");
    self.requests.push_back(request);
    SecBuffer* token = output != nullptr ? &output->pBuffers[0] : nullptr;
    if (input != nullptr)
        self.lastHandshakeInput = input->pBuffers[0].cbBuffer;
    if (self.m_initializeCalls == self.failInitializeAt)
        return self.failStatus;
    if (self.m_renegotiating && input != nullptr) {
        self.m_renegotiating = false;
        SecBuffer& bytes = input->pBuffers[0];
        self.renegotiationInput.assign(static_cast<const char*>(bytes.pvBuffer), bytes.cbBuffer);
        input->pBuffers[1].BufferType = SECBUFFER_EXTRA;
        input->pBuffers[1].cbBuffer = bytes.cbBuffer;
        token->pvBuffer = nullptr;
        token->cbBuffer = 0;
        return SEC_E_OK;
    }
    if (!self.firstToken.empty() && self.m_initializeCalls == 1) {
        newContext->dwLower = kScriptedContext;
        newContext->dwUpper = kScriptedContext;
        token->pvBuffer = self.firstToken.data();
        token->cbBuffer = static_cast<unsigned long>(self.firstToken.size());
        return SEC_I_CONTINUE_NEEDED;
    }
    if (self.handshakeIncomplete && input != nullptr)
        return SEC_E_INCOMPLETE_MESSAGE;
    return self.m_system->InitializeSecurityContextW(credentials, context, target, request, reserved1,
                                                     representation, input, reserved2, newContext, output,
                                                     attributes, expiry);
}

SECURITY_STATUS SEC_ENTRY ScriptedSspi::decrypt(PCtxtHandle context, PSecBufferDesc message, unsigned long sequence,
                                                unsigned long* quality)
{
    ScriptedSspi& self = *s_current;
    ++self.m_decryptCalls;
    if (self.m_decryptCalls == self.failDecryptAt)
        return self.failStatus;
    if (self.m_decryptCalls == self.renegotiateAtDecrypt) {
        SecBuffer& bytes = message->pBuffers[0];
        self.renegotiatedBytes.assign(static_cast<const char*>(bytes.pvBuffer), bytes.cbBuffer);
        message->pBuffers[1].BufferType = SECBUFFER_EXTRA;
        message->pBuffers[1].pvBuffer = bytes.pvBuffer;
        message->pBuffers[1].cbBuffer = bytes.cbBuffer;
        bytes.cbBuffer = 0;
        bytes.BufferType = SECBUFFER_STREAM_HEADER;
        self.m_renegotiating = true;
        return SEC_I_RENEGOTIATE;
    }
    return self.m_system->DecryptMessage(context, message, sequence, quality);
}

SECURITY_STATUS SEC_ENTRY ScriptedSspi::freeBuffer(void* buffer)
{
    ScriptedSspi& self = *s_current;
    if (buffer == self.firstToken.data())
        return SEC_E_OK;
    return self.m_system->FreeContextBuffer(buffer);
}

SECURITY_STATUS SEC_ENTRY ScriptedSspi::deleteContext(PCtxtHandle context)
{
    ScriptedSspi& self = *s_current;
    if (context->dwLower == kScriptedContext)
        return SEC_E_OK;
    return self.m_system->DeleteSecurityContext(context);
}
