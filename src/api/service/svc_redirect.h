#pragma once

#include "api/service/Dispatchable.h"

// A file-name redirector ('redr'), published by plug-ins: it may rewrite a
// name (a URL, a path) given with a context such as "Url".
class svc_redirect : public Dispatchable
{
public:
    enum : int
    {
        IS_MINE = 100,
        REWRITE = 200,
    };

    int isMine(const char* name, const char* context) { return dispatchCall(this, IS_MINE, 0, name, context); }
    // Writes the new name into buffer; non-zero when it did.
    int rewrite(const char* name, const char* context, char* buffer, int size)
    {
        return dispatchCall(this, REWRITE, 0, name, context, buffer, size);
    }
};
