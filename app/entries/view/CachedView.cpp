/*
 * Restores a large entry's view from its folder's cached files without reading the payload.
 * adoptCachedView checks the EntryMeta against the payload file size, takes PREFIX and SNIPPET
 * when they fit and agree with the metadata, then calls the type's prepareUnloadedView to fill in
 * its caption, size and thumbnail. Files are read with size limits. When the metadata is not
 * current, over-long cached text is cut; otherwise text that fails the checks is refused or
 * dropped. restoreRendererThumbnail and applyRendererRowFromMeta restore the renderer's thumbnail
 * and row from the metadata on their own.
 */
#include "entries/classes/ClipboardEntry.h"

#include "base/WholeFile.h"
#include "base/string/Utf8Text.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/folder/EntryMeta.h"
#include "entries/folder/SnippetFile.h"
#include "entries/folder/ThumbFile.h"
#include "entries/view/MenuLabel.h"

#include <algorithm>

namespace {

// The limit for both the PREFIX file and the head of a text snippet.
constexpr int kSnippetHeadBytes = 4096;

// A file larger than its limit is refused by its size, unread: a damaged
// folder must not cost its size in memory at every start.
bool readSmallFile(const String& folder, const char* name, int limit, MemBlock& out)
{
    // Cleared first so a failed read leaves no stale bytes.
    out = MemBlock();
    if (folder.isEmpty())
        return false;
    const String path = StringFromPieces(folder.getValue(), "\\", name);
    return readWholeFileUpTo(path.getValue(), static_cast<uint32_t>(limit), out).status == ReadOk;
}

// THUMB of the folder when it parses and fits a source of the given size.
bool readFittingThumb(const String& folder, int sourceWidth, int sourceHeight, GraphicalThumbnail& out)
{
    MemBlock bytes;
    return readSmallFile(folder, "THUMB", kMaxThumbFileBytes, bytes) &&
           readThumbFile(bytes.getMemory(), bytes.getSize(), out) &&
           thumbFitsSource(out.width, out.height, sourceWidth, sourceHeight);
}

// Cuts an over-long text to a number of characters, then to valid UTF-8.
void cutText(String& text, int characters)
{
    if (utf8CharacterCount(text.getValue()) > characters)
        text.truncChars(characters);
    trimToValidUtf8(text);
}

void trimmedBytes(const MemBlock& bytes, String& out)
{
    // Taken raw, then trimmed to valid UTF-8, so it compares like a snippet head that was stored
    // the same way.
    out.setN(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(bytes.getSize()));
    trimToValidUtf8(out);
}

int leadingBlankBytes(const char* text)
{
    int count = 0;
    // Only tab, LF, CR and space count as blank.
    while (text[count] == '\t' || text[count] == '\n' || text[count] == '\r' || text[count] == ' ')
        ++count;
    return count;
}

} // namespace

bool ClipboardEntry::adoptCachedView(const char* payloadPath, const EntryMeta* meta, int64_t fileSize)
{
    const uint32_t type = typeCode();
    // File lists and calls without a payload path or with a negative size are never adopted.
    if (!payloadPath || !*payloadPath || fileSize < 0 || type == FileListEntryType)
        return false;
    const bool bitmap = type == BitmapEntryType;
    bool valid = meta && meta->hasView;
    if (valid && bitmap) {
        // The pixel count is taken as 64-bit so the product cannot overflow. The bound keeps
        // pixels * 4 within a 32-bit int (0x1FFFFFFF * 4 = 0x7FFFFFFC). Example: 100x50 needs
        // winnerBytes 20000 and a file of at least 20040 bytes.
        const int64_t pixels = static_cast<int64_t>(meta->sourceWidth) * meta->sourceHeight;
        valid = meta->sourceWidth > 0 && meta->sourceHeight > 0 && pixels <= 0x1FFFFFFF &&
                meta->winnerBytes == pixels * 4 && fileSize >= static_cast<int64_t>(meta->winnerBytes) + 40;
    } else if (valid) {
        valid = meta->winnerBytes == fileSize;
    }
    // Only view format 1 counts as current; other valid metadata is used but its hash and snippet
    // are not trusted as exact.
    const bool current = valid && meta->viewFormat == 1;

    viewFormat = valid ? meta->viewFormat : 0;
    if (valid) {
        winnerBytes = meta->winnerBytes;
    } else if (bitmap) {
        if (fileSize < 40)
            return false;
        winnerBytes = static_cast<int>(std::min<int64_t>(fileSize - 40, 0x7FFFFFFF));
    } else {
        winnerBytes = static_cast<int>(std::min<int64_t>(fileSize, 0x7FFFFFFF));
    }
    winnerChars = valid ? meta->winnerChars : 0;
    // Only large payloads are adopted. A smaller one returns false after viewFormat, winnerBytes
    // and winnerChars have been set.
    if (winnerBytes <= kLargePayloadBytes)
        return false;

    winnerHash = valid ? meta->winnerHash : 0;
    hashValid = current;
    hashUnverified = !current;
    prefixBytes = MemBlock();
    snippet = "";
    displayLine = "";
    displayLineCached = false;
    cacheChars = valid ? meta->cacheChars : 0;
    // Without current metadata, text is treated as lossy and other types as not lossy.
    cacheLossy = current ? meta->cacheLossy != 0 : type == TextEntryType;
    // A fresh empty object, so holders of the old thumbnail keep theirs intact.
    residentThumbnail = std::make_shared<ResidentThumbnail>();
    thumbCached = false;
    clearRendererRow();

    const String folder = folderPath;
    // PREFIX is accepted only at exactly this length.
    const int prefixLength = std::min(winnerBytes, kSnippetHeadBytes);
    MemBlock prefix;
    if (readSmallFile(folder, "PREFIX", kSnippetHeadBytes, prefix) && prefix.getSize() == prefixLength)
        prefixBytes = std::move(prefix);
    const bool prefixComplete = prefixBytes.getSize() == prefixLength;

    MemBlock file;
    String head;
    String line;
    if ((type == TextEntryType || type == GenericEntryType) &&
        readSmallFile(folder, "SNIPPET", kMaxSnippetFileBytes, file) &&
        parseSnippetFile(file.getMemory(), file.getSize(), head, line)) {
        const bool trimming = !current;
        // A head limit of 0 means a generic entry's SNIPPET is refused whenever it has a head,
        // even when trimming.
        const int headLimit = type == TextEntryType ? kSnippetHeadBytes : 0;
        bool accepted = true;
        if (head.len() > headLimit) {
            if (trimming && type == TextEntryType)
                cutText(head, kSnippetHeadBytes);
            else
                accepted = false;
        }
        if (line.len() > kMenuLabelCharacters) {
            if (trimming)
                cutText(line, kMenuLabelCharacters);
            else
                accepted = false;
        }
        if (accepted) {
            bool consistent = current;
            // Consistency is only checked for current metadata. For text, the head must equal the
            // full 4096-byte PREFIX trimmed to UTF-8.
            if (consistent && type == TextEntryType) {
                String expected;
                consistent = prefixBytes.getSize() == kSnippetHeadBytes;
                if (consistent) {
                    trimmedBytes(prefixBytes, expected);
                    consistent = head.equals(expected.getValueSafe());
                }
                // The line is compared with a fresh menu label only when the prefix has at least
                // kMenuLabelCharacters bytes after its leading blanks.
                if (consistent && expected.len() - leadingBlankBytes(expected.getValueSafe()) >= kMenuLabelCharacters) {
                    String label;
                    makeMenuLabel(head.getValue(), label, false);
                    trimToValidUtf8(label);
                    consistent = line.equals(label.getValueSafe());
                }
            } else if (consistent) {
                consistent = head.isEmpty();
            }
            // The line is measured in characters, with each ampersand counted once more for text
            // entries, and must equal the stored cacheChars.
            const int lineCharacters = utf8CharacterCount(line.getValue()) +
                                       (type == TextEntryType ? ampersandCount(line.getValue()) : 0);
            consistent = consistent && lineCharacters == cacheChars;
            // With current metadata, an inconsistent snippet is dropped only when PREFIX is
            // complete; otherwise it is kept but left unmarked as cached.
            if (!consistent && !trimming && prefixComplete) {
                head = "";
                line = "";
            }
            if (type == TextEntryType)
                snippet = head;
            displayLine = line;
            displayLineCached = consistent;
            // cacheChars follows the line actually adopted.
            if (!consistent)
                cacheChars = lineCharacters;
        }
    }

    // A null meta becomes a default EntryMeta; valid is false then, so no field of it is used for
    // sizes.
    prepareUnloadedView(meta ? *meta : EntryMeta(), payloadPath, valid, current);

    // Loaded content and cache references are cleared: the payload is not in memory after
    // adoption.
    currentContent.reset();
    contentCache.reset();
    pendingContent.reset();
    cachedContentId = 0;
    mainFileWritten = true;
    mainFileStale = false;
    viewCacheDirty = false;
    rebuildView();
    // Computed after rebuildView, on the view just built.
    cacheStale = needsCacheRepair() ? 1 : 0;
    return true;
}

void ClipboardEntry::prepareUnloadedView(const EntryMeta&, const char*, bool, bool)
{
    if (typeCode() != TextEntryType)
        return;
    // The text stays empty until the payload is loaded; without a cached line, the display line
    // states the byte count.
    text = std::make_shared<String>();
    if (displayLine.isEmpty())
        displayLine = StringPrintf("Text - %d bytes", winnerBytes);
}

void ClipboardBitmapEntry::prepareUnloadedView(const EntryMeta& meta, const char* path, bool hasDims, bool)
{
    // Dimensions come only from validated metadata; with 0x0 the THUMB file must still pass
    // thumbFitsSource to be used.
    width = hasDims ? meta.sourceWidth : 0;
    height = hasDims ? meta.sourceHeight : 0;
    pixelHash = winnerHash;
    payloadPath = path ? path : "";
    String caption;
    bitmapSizeLabel(width, height, caption);
    text = std::make_shared<String>(caption);
    makeMenuLabel(caption.getValue(), displayLine, false);
    GraphicalThumbnail thumb;
    if (readFittingThumb(folderPath, width, height, thumb)) {
        residentThumbnail = std::make_shared<ResidentThumbnail>(thumb);
        thumbCached = residentThumbnail->isShown();
    }
}

void GenericClipboardEntry::prepareUnloadedView(const EntryMeta& meta, const char* path, bool hasDims,
                                                bool hasViewFields)
{
    formatName = mainFormatName;
    payloadPath = path ? path : "";
    // View fields are only trusted from current metadata.
    viewRenderable = hasViewFields ? meta.viewRenderable : 0;
    viewKind = hasViewFields ? meta.viewKind : 0;
    viewWidth = hasDims ? meta.sourceWidth : 0;
    viewHeight = hasDims ? meta.sourceHeight : 0;
    text = std::make_shared<String>(
        StringPrintf("Clipboard: %s - %d bytes", formatName.isEmpty() ? "?" : formatName.getValue(), winnerBytes));
    if (displayLine.isEmpty())
        makeMenuLabel(textValue().getValue(), displayLine, false);
    GraphicalThumbnail thumb;
    if (readFittingThumb(folderPath, viewWidth, viewHeight, thumb)) {
        residentThumbnail = std::make_shared<ResidentThumbnail>(thumb);
        thumbCached = residentThumbnail->isShown();
        // A thumbnail with pixels but no trusted view fields marks the view renderable, with kind
        // 1.
        if (!hasViewFields && residentThumbnail->hasPixels()) {
            viewRenderable = 1;
            viewKind = 1;
        }
    }
}

bool ClipboardEntry::restoreRendererThumbnail(const EntryMeta& meta)
{
    GraphicalThumbnail thumb;
    // Needs a recorded thumbnail, a folder and a THUMB file that fits the recorded source size.
    if (!meta.hasThumb || folderPath.isEmpty() ||
        !readFittingThumb(folderPath, meta.thumbSourceWidth, meta.thumbSourceHeight, thumb))
        return false;
    applyMetaThumbGroup(meta, thumb);
    residentThumbnail = std::make_shared<ResidentThumbnail>(thumb);
    thumbCached = residentThumbnail->isShown();
    rebuildView();
    return true;
}

void ClipboardEntry::applyRendererRowFromMeta(const EntryMeta& meta)
{
    clearRendererRow();
    // Generic entries restore a row only when the metadata marks them renderable.
    if (!meta.hasView || !meta.hasRow || (typeCode() == GenericEntryType && !meta.viewRenderable))
        return;
    setRendererRowIdentity(meta.rowRenderer.getValue(), meta.rowSourceIndex, meta.rowProbe,
                           meta.rowSourceName.getValue());
}
