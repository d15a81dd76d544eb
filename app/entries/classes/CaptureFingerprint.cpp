/*
 * Turns a captured payload into a CaptureFingerprint before it becomes an entry, so that history
 * entries can be checked for the same content. makeFingerprint checks the size, hashes the bytes
 * and keeps a leading prefix. The text, bitmap and generic helpers feed it bytes and then add
 * their own fields. File lists are not hashed; they record their sorted paths instead. Each
 * function builds a local fingerprint and moves it into out only at the end, so a failure leaves
 * the caller's value untouched.
 */
#include "entries/classes/CaptureFingerprint.h"

#include "base/DropFiles.h"
#include "base/Fnv1a.h"
#include "base/TopDownDibSection.h"
#include "base/string/StringFunctions.h"

#include <algorithm>
#include <cstring>

bool makeFingerprint(uint32_t type, const void* data, int64_t size, CaptureFingerprint& out)
{
    // A negative size fails. A nonzero size needs data and must fit in int, because size is stored
    // as int. Size zero with null data passes.
    if (size < 0 || (size != 0 && (!data || size > 0x7FFFFFFF)))
        return false;
    CaptureFingerprint fingerprint;
    fingerprint.type = type;
    fingerprint.size = static_cast<int>(size);
    fingerprint.hash = fnv1a64(data, static_cast<size_t>(size));
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Keeps min(size, 4096) bytes: size 10000 keeps 4096, size 100 keeps all 100.
    fingerprint.prefix.assign(bytes, bytes + std::min<int64_t>(size, kPrefixBytes));
    out = std::move(fingerprint);
    return true;
}

bool fingerprintText(const char* text, CaptureFingerprint& out)
{
    // Null text counts as empty and gives a size-0 fingerprint rather than a failure.
    const size_t length = text ? std::strlen(text) : 0;
    return makeFingerprint(0, text, static_cast<int64_t>(length), out);
}

bool fingerprintBitmap(const PixelCopy& pixels, CaptureFingerprint& out)
{
    uint64_t size = 0;
    // Also rejects a pixel buffer shorter than the computed byte size, so hashing never reads past
    // it.
    if (!pixels.hasPixels() || pixels.width > INT32_MAX || pixels.height > INT32_MAX ||
        !bitmapByteSize(static_cast<int>(pixels.width), static_cast<int>(pixels.height), &size) ||
        size > static_cast<uint64_t>(pixels.pixels.getSize()))
        return false;
    CaptureFingerprint fingerprint;
    if (!makeFingerprint(1, pixels.data(), static_cast<int64_t>(size), fingerprint))
        return false;
    fingerprint.width = pixels.width;
    fingerprint.height = pixels.height;
    // The hash from makeFingerprint is replaced by the hash the PixelCopy already carries; the
    // prefix still comes from the pixel bytes.
    fingerprint.hash = pixels.hash;
    out = std::move(fingerprint);
    return true;
}

bool fingerprintFileList(HDROP drop, CaptureFingerprint& out)
{
    if (!drop)
        return false;
    CaptureFingerprint fingerprint;
    fingerprint.type = 2;
    const int count = dropFileCount(drop);
    for (int i = 0; i < count; ++i) {
        String path;
        // One unreadable path fails the whole list.
        if (!dropFilePath(drop, i, path))
            return false;
        fingerprint.fileNames.push_back(std::move(path));
    }
    // Sorting makes the fingerprint independent of drop order, so the same files listed in another
    // order give equal name lists.
    std::sort(fingerprint.fileNames.begin(), fingerprint.fileNames.end(), [](const String& a, const String& b) {
        return strCompare(a.getValueSafe(), b.getValueSafe()) < 0;
    });
    out = std::move(fingerprint);
    return true;
}

bool fingerprintGenericBytes(const char* formatName, const void* data, int64_t size, CaptureFingerprint& out)
{
    // An empty or null format name is refused, since generic payloads are told apart by it.
    if (size < 0 || !formatName || !*formatName)
        return false;
    CaptureFingerprint fingerprint;
    if (!makeFingerprint(4, data, size, fingerprint))
        return false;
    fingerprint.formatName = formatName;
    out = std::move(fingerprint);
    return true;
}
