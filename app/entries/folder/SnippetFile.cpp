/*
 * Packs a text head and a display line into the SNIPPET byte layout and unpacks them again. The
 * same length and UTF-8 limits apply in both directions.
 */
#include "entries/folder/SnippetFile.h"

#include "base/string/Utf8Text.h"

#include <cstring>
#include <utility>

namespace {

void putU32(unsigned char* at, uint32_t value)
{
    // memcpy stores the value in host byte order and needs no alignment at the target.
    std::memcpy(at, &value, 4);
}

uint32_t getU32(const unsigned char* at)
{
    uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

bool textFits(const String& text)
{
    const int length = text.len();
    return length <= kMaxSnippetTextBytes && isValidUtf8Bytes(text.getValueSafe(), length);
}

} // namespace

bool buildSnippetFile(const String& head, const String& line, MemBlock& out)
{
    // Emptied first, so a refused text leaves out empty.
    out = MemBlock();
    if (!textFits(head) || !textFits(line))
        return false;
    const int a = head.len();
    const int b = line.len();
    // Head "ab" and line "xyz" give 17 bytes: the magic, 2, 3, then "abxyz". A block of any size
    // other than the one requested counts as a failed allocation.
    MemBlock bytes(12 + a + b);
    if (bytes.getSize() != 12 + a + b)
        return false;
    unsigned char* at = static_cast<unsigned char*>(bytes.getMemory());
    std::memcpy(at, "CSV1", 4);
    putU32(at + 4, static_cast<uint32_t>(a));
    putU32(at + 8, static_cast<uint32_t>(b));
    std::memcpy(at + 12, head.getValueSafe(), static_cast<size_t>(a));
    std::memcpy(at + 12 + a, line.getValueSafe(), static_cast<size_t>(b));
    out = std::move(bytes);
    return true;
}

bool parseSnippetFile(const void* bytes, int64_t size, String& head, String& line)
{
    head = "";
    line = "";
    if (!bytes || size < 12 || size > kMaxSnippetFileBytes)
        return false;
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    if (std::memcmp(at, "CSV1", 4) != 0)
        return false;
    const uint32_t a = getU32(at + 4);
    const uint32_t b = getU32(at + 8);
    // The sum is taken in int64, so two large u32 lengths cannot wrap around to match size.
    if (a > kMaxSnippetTextBytes || b > kMaxSnippetTextBytes || 12 + static_cast<int64_t>(a) + b != size)
        return false;
    const char* first = reinterpret_cast<const char*>(at + 12);
    const char* second = first + a;
    // isValidUtf8Bytes refuses zero bytes as well.
    if (!isValidUtf8Bytes(first, a) || !isValidUtf8Bytes(second, b))
        return false;
    head.setN(first, a);
    line.setN(second, b);
    return true;
}
