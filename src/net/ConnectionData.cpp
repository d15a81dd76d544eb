/*
 * Moves bytes in and out of the two rings: queued bytes are written at the read position plus the
 * queued count and drained by pump, while received bytes are read from the oldest, which lies at
 * the write position minus the available count. Taking bytes only lowers the available count,
 * which moves the oldest position forward.
 */
#include "net/Connection.h"

#include <algorithm>
#include <cstring>

namespace {

bool isLineEnd(int byte)
{
    return byte == '\r' || byte == '\n';
}

// The second byte of a CR LF or LF CR pair that began with first.
bool endsPair(int first, int second)
{
    return (first == '\r' && second == '\n') || (first == '\n' && second == '\r');
}

} // namespace

int ZRT_Connection::pendingSendBytes() const
{
    return m_sendQueued;
}

int ZRT_Connection::sendSpace() const
{
    return m_sendCapacity - m_sendQueued;
}

int ZRT_Connection::receivedBytes() const
{
    return m_receiveAvailable;
}

int ZRT_Connection::queueSend(const void* bytes, int n)
{
    if (n < 0 || n > sendSpace() || (n > 0 && bytes == nullptr))
        return -1;
    // Returning before the modulo also keeps a ring of capacity 0 from dividing by zero, since any
    // positive n exceeds its space.
    if (n == 0)
        return 0;
    const auto* source = static_cast<const uint8_t*>(bytes);
    const int write = (m_sendRead + m_sendQueued) % m_sendCapacity;
    // Example: capacity 8, read 5, 2 queued, n 3: write is 7, one byte goes at 7 and two at the
    // start.
    const int first = std::min(n, m_sendCapacity - write);
    std::memcpy(m_sendRing + write, source, static_cast<size_t>(first));
    std::memcpy(m_sendRing, source + first, static_cast<size_t>(n - first));
    m_sendQueued += n;
    return 0;
}

int ZRT_Connection::queueString(const char* text)
{
    return text != nullptr ? queueSend(text, static_cast<int>(std::strlen(text))) : 0;
}

int ZRT_Connection::oldestReceived() const
{
    // Adding the capacity keeps the dividend non-negative when the data wraps; callers reach this
    // only with bytes available, so the capacity is positive.
    return (m_receiveWrite - m_receiveAvailable + m_receiveCapacity) % m_receiveCapacity;
}

uint8_t ZRT_Connection::receivedByteAt(int offset) const
{
    return m_receiveRing[(oldestReceived() + offset) % m_receiveCapacity];
}

int ZRT_Connection::peekReceived(void* buffer, int n) const
{
    const int count = std::clamp(n, 0, m_receiveAvailable);
    if (buffer == nullptr || count == 0)
        return count;
    auto* target = static_cast<uint8_t*>(buffer);
    const int oldest = oldestReceived();
    const int first = std::min(count, m_receiveCapacity - oldest);
    std::memcpy(target, m_receiveRing + oldest, static_cast<size_t>(first));
    std::memcpy(target + first, m_receiveRing, static_cast<size_t>(count - first));
    return count;
}

int ZRT_Connection::takeReceived(void* buffer, int n)
{
    // The count is consumed even with a null buffer, so a take without a buffer discards up to n
    // bytes.
    const int count = peekReceived(buffer, n);
    m_receiveAvailable -= count;
    return count;
}

int ZRT_Connection::peekByte(int offset, bool consume)
{
    if (offset < 0 || offset >= m_receiveAvailable)
        return -1;
    const int byte = receivedByteAt(offset);
    // Consuming always drops the oldest byte, whatever the offset.
    if (consume)
        --m_receiveAvailable;
    return byte;
}

int ZRT_Connection::linesAvailable() const
{
    int lines = 0;
    for (int i = 0; i < m_receiveAvailable; ++i) {
        const int byte = receivedByteAt(i);
        if (!isLineEnd(byte))
            continue;
        ++lines;
        // Example: received "a\r\nb\n\n" counts 3: CR LF once, then each LF of the LF LF.
        if (i + 1 < m_receiveAvailable && endsPair(byte, receivedByteAt(i + 1)))
            ++i;
    }
    return lines;
}

LineTake ZRT_Connection::takeLine(char* buffer, int n)
{
    if (buffer == nullptr)
        return LineTake::Continues;
    int length = 0;
    while (length < n && m_receiveAvailable > 0) {
        const int byte = peekByte(0, true);
        if (isLineEnd(byte)) {
            // peekByte gives -1 when no byte follows, so a CR whose LF has not arrived ends the
            // line alone, and that LF later reads as an empty line.
            if (endsPair(byte, peekByte(0, false)))
                peekByte(0, true);
            buffer[length] = '\0';
            return LineTake::Ended;
        }
        buffer[length++] = static_cast<char>(byte);
    }
    buffer[length] = '\0';
    return LineTake::Continues;
}
