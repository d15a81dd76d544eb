#pragma once

#include <cstdint>

// What every caller of content resolution passes. It only feeds the payload
// diagnostics and never changes a result.
struct ContentRequest
{
    uint32_t purpose = 0;   // 0 to 10
    uint32_t surface = 0;   // 0 to 12
    char label[256] = {};   // NUL-terminated; the entry model leaves it empty
};

inline ContentRequest makeContentRequest(uint32_t purpose, uint32_t surface)
{
    ContentRequest request;
    request.purpose = purpose;
    request.surface = surface;
    return request;
}
