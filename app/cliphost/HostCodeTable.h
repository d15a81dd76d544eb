#pragma once

#include "cliphost/HostCall.h"

#include <cstdint>

class QuiboHostI;

// The width a code writes its result with; None: the code has no result and
// never touches the caller's result variable.
enum class HostWidth : uint8_t
{
    None,
    Int32,
    U16,
    Pointer,
    U64,
};

// What a code answers when it refuses a call (wrong thread, or a family that
// is not part of the program yet): the value of its result type that says
// "nothing" (null, 0, -1 or the caller's default), and the same for the
// out-parameters it fills, so that a caller that reads them finds no
// garbage.
struct HostRefusal
{
    HostWidth width = HostWidth::None;
    int32_t value = 0;         // the Int32 answer
    int8_t defaultArg = -1;    // else: the caller's default, int argument i
    int8_t textOut = -1;       // a buffer argument receiving the default text
    int8_t textLength = -1;    // its length argument
    int8_t textDefault = -1;   // the argument holding the default text; -1: ""
    int8_t statusOut = -1;     // an int* argument receiving HostRefused
    uint8_t zeroOuts = 0;      // bit i: the int* argument i receives 0
};

using HostHandler = void (*)(QuiboHostI& host, HostCall& call);

// One of the host's 101 codes.
struct HostCodeRow
{
    int code;
    // Pure functions and facet staging may be called from any thread.
    bool anyThread;
    HostRefusal refusal;
    // Null while the code's family is not built: the code answers its
    // refusal, so that the plug-in ABI never changes shape.
    HostHandler handler;
};

// The row of a code; null for any code that is not one of the 101.
const HostCodeRow* findHostCode(int code);
int hostCodeCount();
const HostCodeRow& hostCodeAt(int i);

void applyHostRefusal(const HostRefusal& refusal, HostCall& call);
