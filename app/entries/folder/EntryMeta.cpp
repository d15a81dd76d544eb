/*
 * Reads and writes META, a text of key=value lines for an entry folder. parseEntryMeta looks up
 * keys through MetaLines, then takes the title and the sensitive flag. The view block counts only
 * when all ten of its keys are present and valid. The renderer-row and renderer-thumbnail groups
 * are read into a scratch EntryMeta and copied only when neither group is broken. buildMetaText
 * writes the same keys from a ClipboardEntry, escaping text values, and reports whether the result
 * is worth keeping. applyMetaThumbGroup copies the thumbnail group onto a thumbnail.
 */
#include "entries/folder/EntryMeta.h"

#include "entries/classes/ClipboardEntry.h"
#include "entries/folder/EntryFolderNames.h"
#include "entries/folder/KeyValueText.h"
#include "entries/view/MenuLabel.h"
#include "entries/view/ResidentThumbnail.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// META's text, asked for the values of its keys.
class MetaLines
{
public:
    // Exactly size bytes are copied, so the text need not be null-terminated.
    MetaLines(const char* text, size_t size) : m_text(text, size) {}

    bool find(const char* key, std::string& value) const { return findKeyValue(m_text, key, value); }

private:
    std::string m_text;
};

// A decimal parser that consumes the whole value and refuses negatives.
bool readCount(const std::string& value, int* out)
{
    // An empty value is refused. Any sign fails, so "-1" and "+1" are both refused, while leading
    // zeros pass ("007" is 7). "2147483648" fails before it can overflow. On failure, out is not
    // touched.
    if (value.empty())
        return false;
    int64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
        if (number > INT_MAX)
            return false;
    }
    *out = static_cast<int>(number);
    return true;
}

bool readHash(const std::string& value, uint64_t* out)
{
    // The value must be exactly 16 hex digits, the form buildMetaText writes with %016llx.
    return value.size() == 16 && parseHexDigits(value, out);
}

// An escaped text value: raw 1 to three times the limit, no "%00", decoded
// 1 to limit bytes without line breaks.
bool readText(const std::string& value, int limit, String* out)
{
    // Each decoded byte takes at most three escaped characters ("%XX"), so the raw length is
    // capped at three times the limit. A "%00" escape is refused before decoding.
    if (value.empty() || value.size() > static_cast<size_t>(limit) * 3 || value.find("%00") != std::string::npos)
        return false;
    String decoded = unescapeFolderText(value.c_str());
    const int length = decoded.len();
    // With limit 64, a 64-byte decoded name passes and a 65-byte one fails. A decoded CR or LF is
    // refused because it would split a line.
    if (length < 1 || length > limit || decoded.findChar('\r') >= 0 || decoded.findChar('\n') >= 0)
        return false;
    *out = decoded;
    return true;
}

bool readCountKey(const MetaLines& lines, const char* key, int* out)
{
    std::string value;
    return lines.find(key, value) && readCount(value, out);
}

bool isFlag(int value)
{
    return value == 0 || value == 1;
}

void readViewBlock(const MetaLines& lines, EntryMeta& meta)
{
    std::string hash;
    // The chain stops at the first missing or bad key. Fields read before that keep their values,
    // but hasView stays false. viewFormat accepts any count, while cachelossy, viewrenderable and
    // viewkind must each be 0 or 1.
    meta.hasView = readCountKey(lines, "viewfmt", &meta.viewFormat) &&
                   readCountKey(lines, "winnerbytes", &meta.winnerBytes) &&
                   readCountKey(lines, "winnerchars", &meta.winnerChars) &&
                   readCountKey(lines, "cachechars", &meta.cacheChars) &&
                   readCountKey(lines, "cachelossy", &meta.cacheLossy) && isFlag(meta.cacheLossy) &&
                   lines.find("winnerhash", hash) && readHash(hash, &meta.winnerHash) &&
                   readCountKey(lines, "sourcew", &meta.sourceWidth) &&
                   readCountKey(lines, "sourceh", &meta.sourceHeight) &&
                   readCountKey(lines, "viewrenderable", &meta.viewRenderable) && isFlag(meta.viewRenderable) &&
                   readCountKey(lines, "viewkind", &meta.viewKind) && isFlag(meta.viewKind);
}

// The key that opens a group: 0 when it is absent or 0, 1 when it is 1, -1
// for any other value.
int readGroupFlag(const MetaLines& lines, const char* key)
{
    std::string value;
    int flag = 0;
    // A missing key means the group is absent, not broken.
    if (!lines.find(key, value))
        return 0;
    if (!readCount(value, &flag) || !isFlag(flag))
        return -1;
    return flag;
}

// 0 no group, 1 a valid group, -1 a group that breaks its rules.
int readRowGroup(const MetaLines& lines, EntryMeta& meta)
{
    const int provider = readGroupFlag(lines, "rendererrowprovider");
    // Values 0 and -1 pass straight through; only 1 goes on to read the rest of the group.
    if (provider != 1)
        return provider;
    std::string renderer, name;
    const bool valid = lines.find("rendererrowrenderer", renderer) &&
                       readText(renderer, kMaxRendererNameBytes, &meta.rowRenderer) &&
                       readCountKey(lines, "rendererrowsourceindex", &meta.rowSourceIndex) &&
                       readCountKey(lines, "rendererrowprobe", &meta.rowProbe) && isFlag(meta.rowProbe) &&
                       lines.find("rendererrowsourcename", name) &&
                       readText(name, kMaxSourceNameBytes, &meta.rowSourceName);
    return valid ? 1 : -1;
}

int readThumbGroup(const MetaLines& lines, EntryMeta& meta)
{
    const int format = readGroupFlag(lines, "thumbfmt");
    if (format != 1)
        return format;
    std::string renderer, name;
    // The thumbnail group requires alpha 0 to 2 (readCount already rules out negatives), probe and
    // source kind each 1 or 2, and a source width and height of at least 1.
    const bool valid =
        readCountKey(lines, "thumbalpha", &meta.thumbAlpha) && meta.thumbAlpha <= 2 &&
        readCountKey(lines, "thumbprobe", &meta.thumbProbe) && (meta.thumbProbe == 1 || meta.thumbProbe == 2) &&
        readCountKey(lines, "thumbsourcekind", &meta.thumbSourceKind) &&
        (meta.thumbSourceKind == 1 || meta.thumbSourceKind == 2) &&
        readCountKey(lines, "thumbsourceindex", &meta.thumbSourceIndex) &&
        readCountKey(lines, "thumbsourcew", &meta.thumbSourceWidth) && meta.thumbSourceWidth >= 1 &&
        readCountKey(lines, "thumbsourceh", &meta.thumbSourceHeight) && meta.thumbSourceHeight >= 1 &&
        lines.find("thumbrenderer", renderer) && readText(renderer, kMaxRendererNameBytes, &meta.thumbRenderer) &&
        lines.find("thumbsourcename", name) && readText(name, kMaxSourceNameBytes, &meta.thumbSourceName);
    return valid ? 1 : -1;
}

bool textFits(const String& text, int limit)
{
    // This is the same 1-to-limit bound readText applies after decoding, so a value that passes
    // here is one the reader will take back.
    return text.len() >= 1 && text.len() <= limit;
}

void addLine(std::string& text, const char* key, const String& value)
{
    // The value is written as given, so callers escape text values before passing them.
    text += key;
    text += '=';
    text += value.getValueSafe();
    text += '\n';
}

void addLine(std::string& text, const char* key, int value)
{
    addLine(text, key, StringFromInt(value));
}

} // namespace

bool parseEntryMeta(const char* text, int64_t size, EntryMeta& out)
{
    out = EntryMeta();
    // A negative size, a size above 65536, or a null text with a non-zero size is refused, with
    // out already reset. A size of 0 with a null text reads as an empty META.
    if (size < 0 || size > kMaxMetaBytes || (size > 0 && !text))
        return false;
    const MetaLines lines(text ? text : "", static_cast<size_t>(size));
    std::string value;
    // "titleurl" wins over "title". The escaped form is decoded, while the plain form is taken as
    // it is, and both are normalised.
    if (lines.find("titleurl", value)) {
        out.title = normalizeTitle(unescapeFolderText(value.c_str()).getValue());
    } else if (lines.find("title", value)) {
        out.title = normalizeTitle(value.c_str());
    }
    out.hasTitle = !out.title.isEmpty();
    // Only the exact value "1" counts as sensitive.
    out.sensitive = lines.find("sensitive", value) && value == "1";
    readViewBlock(lines, out);
    if (out.hasView) {
        // Groups are read into a separate EntryMeta so that broken groups leave out's group fields
        // at their defaults. For example, a valid row with "thumbfmt=2" makes thumb -1, which sets
        // extrasInvalid and leaves hasRow false.
        EntryMeta groups;
        const int row = readRowGroup(lines, groups);
        const int thumb = readThumbGroup(lines, groups);
        out.extrasInvalid = row < 0 || thumb < 0;
        if (!out.extrasInvalid) {
            out.hasRow = row > 0;
            out.rowRenderer = groups.rowRenderer;
            out.rowSourceIndex = out.hasRow ? groups.rowSourceIndex : -1;
            out.rowProbe = out.hasRow ? groups.rowProbe : -1;
            out.rowSourceName = groups.rowSourceName;
            out.hasThumb = thumb > 0;
            out.thumbAlpha = groups.thumbAlpha;
            out.thumbProbe = groups.thumbProbe;
            out.thumbSourceKind = groups.thumbSourceKind;
            out.thumbSourceIndex = groups.thumbSourceIndex;
            out.thumbSourceWidth = groups.thumbSourceWidth;
            out.thumbSourceHeight = groups.thumbSourceHeight;
            out.thumbRenderer = groups.thumbRenderer;
            out.thumbSourceName = groups.thumbSourceName;
        }
    }
    return true;
}

bool buildMetaText(ClipboardEntry& entry, String& out)
{
    // heading records whether a title or sensitive line was written.
    out = "";
    std::string text;
    bool heading = false;
    if (!entry.title.isEmpty()) {
        addLine(text, "titleurl", escapeFolderText(entry.title.getValue()));
        heading = true;
    }
    if (entry.sensitive) {
        addLine(text, "sensitive", String("1"));
        heading = true;
    }

    bool whole = false;
    EntryMeta dims;
    entry.fillViewSourceDims(dims);
    // Every count must be non-negative, the hash valid, and viewKind 0 or 1.
    const bool blockFits = entry.hashValid && entry.winnerBytes >= 0 && entry.winnerChars >= 0 &&
                           entry.cacheChars >= 0 && dims.sourceWidth >= 0 && dims.sourceHeight >= 0 &&
                           isFlag(dims.viewKind);
    if (blockFits) {
        // viewfmt is always written as 1.
        addLine(text, "viewfmt", 1);
        addLine(text, "winnerbytes", entry.winnerBytes);
        addLine(text, "winnerchars", entry.winnerChars);
        addLine(text, "cachechars", entry.cacheChars);
        addLine(text, "cachelossy", entry.cacheLossy ? 1 : 0);
        addLine(text, "winnerhash", StringPrintf("%016llx", static_cast<unsigned long long>(entry.winnerHash)));
        addLine(text, "sourcew", dims.sourceWidth);
        addLine(text, "sourceh", dims.sourceHeight);
        addLine(text, "viewrenderable", dims.viewRenderable);
        addLine(text, "viewkind", dims.viewKind);
        whole = true;

        // A group that breaks a limit is left out with every group after it.
        if (entry.hasRendererRow()) {
            // The row's texts are checked against the reader's limits. A row that does not fit
            // clears whole, so the result then depends on heading.
            const bool rowFits = textFits(entry.rendererRowRenderer, kMaxRendererNameBytes) &&
                                 textFits(entry.rendererRowSourceName, kMaxSourceNameBytes);
            if (rowFits) {
                addLine(text, "rendererrowprovider", 1);
                addLine(text, "rendererrowrenderer", escapeFolderText(entry.rendererRowRenderer.getValue()));
                addLine(text, "rendererrowsourceindex", entry.rendererRowSourceIndex);
                addLine(text, "rendererrowprobe", entry.rendererRowProbe);
                addLine(text, "rendererrowsourcename", escapeFolderText(entry.rendererRowSourceName.getValue()));
            } else {
                whole = false;
            }
        }
        const std::shared_ptr<ResidentThumbnail>& thumb = entry.residentThumbnail;
        // The thumbnail group is written only for a renderer-made thumbnail that the view state
        // says is shown.
        const bool shown = entry.viewState && entry.viewState->hasThumbnail;
        if (whole && thumb && thumb->isRendererMade() && shown) {
            // These are the ranges readThumbGroup requires, plus a non-negative source index.
            const bool thumbFits = thumb->alphaMode >= 0 && thumb->alphaMode <= 2 &&
                                   (thumb->probe == 1 || thumb->probe == 2) &&
                                   (thumb->sourceKind == 1 || thumb->sourceKind == 2) && thumb->sourceIndex >= 0 &&
                                   thumb->sourceWidth >= 1 && thumb->sourceHeight >= 1 &&
                                   textFits(thumb->rendererName, kMaxRendererNameBytes) &&
                                   textFits(thumb->sourceName, kMaxSourceNameBytes);
            if (thumbFits) {
                addLine(text, "thumbfmt", 1);
                addLine(text, "thumbalpha", thumb->alphaMode);
                addLine(text, "thumbprobe", thumb->probe);
                addLine(text, "thumbsourcekind", thumb->sourceKind);
                addLine(text, "thumbsourceindex", thumb->sourceIndex);
                addLine(text, "thumbsourcew", thumb->sourceWidth);
                addLine(text, "thumbsourceh", thumb->sourceHeight);
                addLine(text, "thumbrenderer", escapeFolderText(thumb->rendererName.getValue()));
                addLine(text, "thumbsourcename", escapeFolderText(thumb->sourceName.getValue()));
            } else {
                whole = false;
            }
        }
    }
    // With neither a complete block nor a heading line, the result is false, and saveMetaFile then
    // deletes META. An untitled, non-sensitive entry whose row names are too long ends here.
    if (!whole && !heading)
        return false;
    // When heading is set but a group was dropped, the text still holds the complete view block,
    // which parseEntryMeta accepts without groups.
    out = text.c_str();
    return true;
}

void applyMetaThumbGroup(const EntryMeta& meta, GraphicalThumbnail& thumb)
{
    // Fields are copied as they are, whether or not meta.hasThumb is set.
    thumb.alphaMode = meta.thumbAlpha;
    thumb.probe = meta.thumbProbe;
    thumb.sourceKind = meta.thumbSourceKind;
    thumb.sourceIndex = meta.thumbSourceIndex;
    thumb.sourceWidth = meta.thumbSourceWidth;
    thumb.sourceHeight = meta.thumbSourceHeight;
    thumb.rendererName = meta.thumbRenderer;
    thumb.sourceName = meta.thumbSourceName;
}
