#pragma once

#include "base/string/String.h"
#include "update/SignedPayload.h"

// The signature sidecar of a staged plug-in: lines of key "=" value for the
// keys md5, sha256, sig, sig2 and version. Both programs read it by the same
// rules: lines split at line feeds (a last one may lack it), one carriage
// return dropped from a line's end, keys matched exactly (case counts),
// other lines ignored, a later line of a key replacing an earlier one,
// values taken as they stand.

// The five texts of a sidecar, in the order it is written.
struct SignatureFields
{
    String md5;
    String sha256;
    String sig;
    String sig2;
    String version;
};

// Reads text (ending at its first NUL) into fields, emptied first; true
// when sha256, sig, sig2 and version are non-empty (md5 may be missing).
bool parseSignatureFile(const char* text, SignatureFields& fields);

// The texts of fields for the verification; an empty md5 as absent. Points
// into fields, which must outlive the result.
SignatureRefs signatureRefsOf(const SignatureFields& fields);
