#pragma once

#include <cstdint>
#include <cstring>

// One call of the host's dispatch as its code sees it. Each parameter element
// points at the caller's variable holding one argument; an argument is read
// with the width of its declared type (int and bool 32 bits; pointers,
// handles and 64-bit values 64 bits; the hotkey value of code 170 16 bits),
// and a result is written with the width of the code's result type. The
// parameter count is not examined: a code reads exactly its own arguments.
// An argument the caller passed no pointer for reads as zero or null, which
// every code takes as absent.
class HostCall
{
public:
    HostCall(void* result, void** params) : m_result(result), m_params(params) {}

    template <class T>
    T arg(int i) const
    {
        T value{};
        if (m_params != nullptr && m_params[i] != nullptr)
            std::memcpy(&value, m_params[i], sizeof(T));
        return value;
    }
    int32_t intArg(int i) const { return arg<int32_t>(i); }
    const char* textArg(int i) const { return arg<const char*>(i); }
    char* bufferArg(int i) const { return arg<char*>(i); }
    void* pointerArg(int i) const { return arg<void*>(i); }
    uint64_t u64Arg(int i) const { return arg<uint64_t>(i); }
    uint16_t u16Arg(int i) const { return arg<uint16_t>(i); }

    bool hasResult() const { return m_result != nullptr; }
    void setInt(int32_t value) { write(value); }
    void setU16(uint16_t value) { write(value); }
    void setU64(uint64_t value) { write(value); }
    void setPointer(const void* value) { write(value); }

    // Sets the int the pointer argument i points at, when it is not null.
    void setIntOut(int i, int32_t value) const
    {
        if (void* out = pointerArg(i))
            std::memcpy(out, &value, sizeof(value));
    }

private:
    template <class T>
    void write(T value)
    {
        if (m_result != nullptr)
            std::memcpy(m_result, &value, sizeof(T));
    }

    void* m_result;
    void** m_params;
};

// Copies text (null as "") into a caller's buffer of length bytes: at most
// length - 1 bytes, never ending inside a UTF-8 sequence, and a NUL. Nothing
// for a null buffer or a length below 1. The text may lie in the buffer.
// Returns the bytes copied.
int copyTextToBuffer(char* out, int length, const char* text);
