/*
 * Decides whether an entry holds the same content as a captured fingerprint, a text capture or
 * another entry. Text and generic entries compare byte count, 64-bit hash and the stored leading
 * bytes of the payload. Bitmaps compare dimensions and pixel hash, and file lists compare their
 * path sets. Differing type codes never match.
 */
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"

#include <algorithm>
#include <cstring>

namespace {

bool samePrefixes(const ClipboardEntry& a, const ClipboardEntry& b)
{
    // Lengths must agree before memcmp, and two empty prefixes count as equal without touching
    // memory.
    const int length = a.prefixBytes.getSize();
    if (length != b.prefixBytes.getSize())
        return false;
    return length == 0 || std::memcmp(a.prefixBytes.getMemory(), b.prefixBytes.getMemory(), length) == 0;
}

bool sameSummary(const ClipboardEntry& a, const ClipboardEntry& b)
{
    return a.winnerBytes == b.winnerBytes && a.winnerHash == b.winnerHash && samePrefixes(a, b);
}

} // namespace

int ClipboardEntry::prefixMatches(const void* data, int64_t length) const
{
    // The stored prefix holds at most 4096 bytes, so the expected length is the payload size
    // clamped to 0..4096: a 10000-byte payload needs a 4096-byte prefix, and a 100-byte one
    // exactly 100.
    const int64_t wanted = std::min<int64_t>(length < 0 ? 0 : length, 4096);
    if (prefixBytes.getSize() != wanted)
        return 0;
    if (wanted == 0)
        return 1;
    // Null data with a nonzero expected length gives no match instead of a read through null.
    return data && std::memcmp(data, prefixBytes.getMemory(), static_cast<size_t>(wanted)) == 0;
}

int ClipboardEntry::matchesFingerprint(const CaptureFingerprint& fingerprint)
{
    if (typeCode() != fingerprint.type)
        return 0;
    return matchesFingerprintData(fingerprint, fingerprint.prefix.empty() ? nullptr : fingerprint.prefix.data());
}

int ClipboardEntry::matchesFingerprintData(const CaptureFingerprint& fingerprint, const unsigned char* prefix)
{
    // In this base version only text entries with a valid hash can match, and subclasses override
    // it for their own types.
    return typeCode() == TextEntryType && hashValid && winnerBytes == fingerprint.size &&
           winnerHash == fingerprint.hash && prefixMatches(prefix, fingerprint.size);
}

int ClipboardEntry::matchesTextCapture(const char* utf8Text, int size, uint64_t hash) const
{
    // A null text is treated as empty, so it can match only an entry whose expected prefix length
    // is 0.
    return hashValid && winnerBytes == size && winnerHash == hash && prefixMatches(utf8Text ? utf8Text : "", size);
}

int ClipboardEntry::isSameContent(ClipboardEntry* other)
{
    if (!other || other->typeCode() != typeCode())
        return 0;
    switch (typeCode()) {
    case TextEntryType:
        return hashValid && other->hashValid && sameSummary(*this, *other);
    case BitmapEntryType: {
        const ClipboardBitmapEntry* a = dynamic_cast<const ClipboardBitmapEntry*>(this);
        const ClipboardBitmapEntry* b = dynamic_cast<const ClipboardBitmapEntry*>(other);
        if (!a || !b || !hashValid || !other->hashValid || a->width != b->width || a->height != b->height ||
            a->pixelHash != b->pixelHash)
            return 0;
        // Example: a 100 by 50 bitmap gives 20000 bytes, and a negative side counts as zero. A
        // product above 0x7FFFFFFF gives no match.
        const uint64_t size = static_cast<uint64_t>(a->width < 0 ? 0 : a->width) *
                              static_cast<uint64_t>(a->height < 0 ? 0 : a->height) * 4;
        return size <= 0x7FFFFFFF && samePrefixes(*this, *other);
    }
    case FileListEntryType: {
        ClipboardFileListEntry* a = dynamic_cast<ClipboardFileListEntry*>(this);
        ClipboardFileListEntry* b = dynamic_cast<ClipboardFileListEntry*>(other);
        // Equal counts plus every name of this entry being found in the other by sorted lookup
        // make a match.
        if (!a || !b || a->names.getNumItems() != b->names.getNumItems())
            return 0;
        for (const String* name : a->names) {
            if (!b->hasName(name->getValueSafe()))
                return 0;
        }
        return 1;
    }
    case GenericEntryType:
        // Generic entries must also share the main format name of their view.
        return hashValid && other->hashValid &&
               viewMainFormatName().equals(other->viewMainFormatName().getValueSafe()) &&
               sameSummary(*this, *other);
    default:
        return 0;
    }
}
