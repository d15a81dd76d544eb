#pragma once

#include <string>

// The bodies of the loopback server's "/body" answer: byte i is i % 251.
inline std::string bodyPattern(int size)
{
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(i % 251);
    return bytes;
}

// The whole reply of "/body?size=<size>".
inline std::string bodyReply(int size)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + bodyPattern(size);
}
