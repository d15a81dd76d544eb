#pragma once

#include <cstdint>

// A four-character code: the code's characters, the first one most
// significant. Service types and text encodings are named by them.
using FourCC = uint32_t;

constexpr FourCC makeFourCC(const char (&code)[5])
{
    return (static_cast<FourCC>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<FourCC>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<FourCC>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<FourCC>(static_cast<unsigned char>(code[3]));
}
