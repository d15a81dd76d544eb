/*
 * Checks what an entry derives when a capture is finalized: byte and character counts, hash,
 * snippet, label, thumbnail, and whether a large view comes from a facet renderer. FailingFinalize
 * makes one finalization fail after it has overwritten the summary, to show that the setters put
 * back every field and the earlier content generation. The Matching tests feed CaptureFingerprint
 * values and raw captures to the entries' comparison methods. The GenericEntry tests cover
 * renaming and the renderer queries of small payloads. Where a test creates a
 * RecordingFacetEngine, that engine decides every renderer answer.
 */
#include "base/Fnv1a.h"
#include "base/string/Utf8Text.h"
#include "entries/EntryTestSupport.h"
#include "entries/RecordingFacetEngine.h"
#include "entries/classes/CaptureFingerprint.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "fixtures/DropHandle.h"
#include "fixtures/PixelPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends whole copies of piece and then cuts the last one, so the result is exactly bytes long
// even when bytes is no multiple of the piece size; repeated("ab", 65537) ends in a lone 'a'.
std::string repeated(const std::string& piece, size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += piece;
    text.resize(bytes);
    return text;
}

// Runs the real finalization until told to fail; a failing one scribbles
// over the summary first, as a finalization that fails late would.
template <class Base>
class FailingFinalize : public Base
{
public:
    using Base::Base;
    bool fail = false;
    // With fail set, the base is never called, so every field below differs from what a real
    // finalization would give. A test that reads them back equal to the old state shows that the
    // caller restored them.
    bool finalizeCapture(FinalizeReason reason, int flags) override
    {
        if (!fail)
            return Base::finalizeCapture(reason, flags);
        this->winnerBytes = 1;
        this->winnerChars = 1;
        this->winnerHash = 1;
        this->hashValid = 0;
        this->snippet = "scribbled";
        this->displayLine = "scribbled";
        this->cacheChars = 99;
        this->prefixBytes = MemBlock(1, "s");
        this->residentThumbnail = std::make_shared<ResidentThumbnail>();
        this->setRendererRowIdentity("r", 0, 0, "s");
        this->currentContent.reset();
        return false;
    }
};

} // namespace

TEST(CaptureFinalize, LargeStartsAbove64KiB)
{
    // 65536 bytes is the largest text still treated as small: no snippet or label is built, and
    // the view is not large.
    ClipboardEntry exact(repeated("ab", 65536).c_str());
    EXPECT_EQ(exact.winnerBytes, 65536);
    EXPECT_TRUE(exact.snippet.isEmpty());
    EXPECT_TRUE(exact.displayLine.isEmpty());
    EXPECT_EQ(exact.cacheStale, 0);
    EXPECT_FALSE(exact.viewState->large);

    // One byte more crosses the threshold. The snippet takes the first 4096 bytes, the label the
    // first 512 characters, and prefixBytes keeps the same 4096 bytes for matching.
    ClipboardEntry large(repeated("ab", 65537).c_str());
    EXPECT_TRUE(large.viewState->large);
    EXPECT_EQ(large.snippet.len(), 4096);
    EXPECT_EQ(large.displayLine.numCharacters(), 512);
    EXPECT_EQ(large.cacheLossy, 1) << "the label is cut to 512 characters";
    EXPECT_EQ(large.cacheStale, 0);
    EXPECT_EQ(large.displayLineCached, 1u);
    EXPECT_STREQ(large.viewText().getValue(), large.snippet.getValue());
    EXPECT_EQ(large.hashValid, 1u);
    EXPECT_EQ(large.viewFormat, 1);
    EXPECT_EQ(large.prefixBytes.getSize(), 4096);
    // The hash covers all 65537 bytes, not only the 4096-byte prefix.
    EXPECT_EQ(large.winnerHash, fnv1a64(large.textValue().getValue(), 65537));
}

TEST(CaptureFinalize, SnippetEndsOnACharacterBoundary)
{
    // Three-byte characters from byte 4091 on: one of them covers bytes 4094
    // to 4096.
    std::string text(4091, 'x');
    // The first two sequences take bytes 4091 to 4093 and 4094 to 4096, so a cut at 4096 would
    // split the second one, and the snippet stops at 4094. The 69999 added bytes are 23333 whole
    // sequences, so winnerChars is 4091 + 23333 = 27424.
    text += repeated("\xE2\x82\xAC", 69999);
    ClipboardEntry entry(text.c_str());
    EXPECT_EQ(entry.snippet.len(), 4094) << "cut before the character that covers byte 4096";
    EXPECT_TRUE(isValidUtf8Bytes(entry.snippet.getValue(), entry.snippet.len()));
    EXPECT_EQ(entry.winnerChars, 4091 + (static_cast<int>(text.size()) - 4091) / 3);
}

TEST(CaptureFinalize, AmpersandsCountTwiceInALargeLabel)
{
    // The label keeps 512 characters, one of them the '&'. cacheChars is 512 + 1 = 513, so the
    // ampersand counts twice in the cached length.
    ClipboardEntry entry(("a&b" + std::string(70000, 'c')).c_str());
    EXPECT_EQ(entry.displayLine.numCharacters(), 512);
    EXPECT_EQ(entry.cacheChars, 513);
}

TEST(CaptureFinalize, FailedTextFinalizationRestoresEveryField)
{
    // The first setText runs the real finalization; only the second one fails.
    FailingFinalize<ClipboardEntry> entry;
    entry.setText("kept");
    const std::shared_ptr<ContentGeneration> content = entry.currentContent;
    const uint64_t hash = entry.winnerHash;
    entry.fail = true;
    // The failed setText must leave the earlier text, its generation and no pending content. The
    // summary fields read back what a small four-byte text gives, so none of the scribbled values
    // remain.
    entry.setText("lost");
    EXPECT_STREQ(entry.textValue().getValue(), "kept");
    EXPECT_EQ(entry.currentContent, content);
    EXPECT_FALSE(entry.pendingContent);
    EXPECT_EQ(entry.winnerBytes, 4);
    EXPECT_EQ(entry.winnerChars, 4);
    EXPECT_EQ(entry.winnerHash, hash);
    EXPECT_EQ(entry.hashValid, 1u);
    EXPECT_TRUE(entry.snippet.isEmpty());
    EXPECT_TRUE(entry.displayLine.isEmpty());
    EXPECT_EQ(entry.cacheChars, 0);
    EXPECT_EQ(entry.prefixBytes.getSize(), 4);
    // The renderer row set by the failing finalization is gone again: the source index is back to
    // -1 and there is no renderer name.
    EXPECT_EQ(entry.rendererRowSourceIndex, -1);
    EXPECT_TRUE(entry.rendererRowRenderer.isEmpty());
}

TEST(CaptureFinalize, FailedPixelsLeaveTheBitmapAsItWas)
{
    const std::vector<uint32_t> pixels = pixelPattern(3, 2);
    // 3x2 pixels at four bytes each make the 24 bytes checked below as winnerBytes.
    FailingFinalize<ClipboardBitmapEntry> entry(3, 2, pixels.data());
    const std::shared_ptr<ContentGeneration> content = entry.currentContent;
    const uint64_t hash = entry.pixelHash;
    const std::shared_ptr<ResidentThumbnail> thumbnail = entry.residentThumbnail;
    entry.fail = true;
    const std::vector<uint32_t> other = pixelPattern(6, 1);
    // setPixels takes its size from width and height, so both are set to the new 6x1 shape before
    // the call.
    entry.width = 6;
    entry.height = 1;
    entry.setPixels(other.data());
    EXPECT_EQ(entry.width, 6) << "setPixels keeps the size it was given";
    // The size is put back by hand before checking that the hash, generation, caption and
    // thumbnail still belong to the 3x2 picture.
    entry.width = 3;
    entry.height = 2;
    EXPECT_EQ(entry.pixelHash, hash);
    EXPECT_EQ(entry.currentContent, content);
    EXPECT_STREQ(entry.textValue().getValue(), "Bitmap - 3x2");
    EXPECT_EQ(entry.residentThumbnail, thumbnail);
    EXPECT_EQ(entry.winnerBytes, 24);
}

TEST(CaptureFinalize, FailedGenericPayloadRestoresNameAndView)
{
    FailingFinalize<GenericClipboardEntry> entry("Old Format", "abc", 3);
    const std::shared_ptr<ContentGeneration> content = entry.currentContent;
    entry.fail = true;
    // setGenericPayload reports the failure, and neither the new format name nor the payload path
    // is kept.
    EXPECT_FALSE(entry.setGenericPayload(makeGenericGeneration("New Format", "defg", 4), "New Format", "C:\\x"));
    EXPECT_STREQ(entry.formatName.getValue(), "Old Format");
    EXPECT_TRUE(entry.payloadPath.isEmpty());
    EXPECT_EQ(entry.currentContent, content);
    EXPECT_STREQ(entry.textValue().getValue(), "Clipboard: Old Format - 3 bytes");
    EXPECT_EQ(entry.winnerBytes, 3);
}

TEST(CaptureFinalize, SamePixelsAgainKeepTheGeneration)
{
    const std::vector<uint32_t> pixels = pixelPattern(4, 4);
    ClipboardBitmapEntry entry(4, 4, pixels.data());
    // Commits the constructor's state first, so the comparisons below start from a settled
    // generation and revision.
    entry.commitPendingState(0, entry.viewState);
    const std::shared_ptr<ContentGeneration> content = entry.currentContent;
    const uint64_t revision = entry.contentRevision;
    // Identical pixels keep the same generation object and the same revision.
    entry.setPixels(pixels.data());
    EXPECT_EQ(entry.currentContent, content);
    EXPECT_EQ(entry.contentRevision, revision);

    std::vector<uint32_t> other = pixels;
    // Flipping the low bit of the last of the 16 pixels is enough for a new generation, and the
    // revision rises by exactly one.
    other[15] ^= 1;
    entry.setPixels(other.data());
    EXPECT_NE(entry.currentContent, content);
    EXPECT_EQ(entry.contentRevision, revision + 1);
}

TEST(CaptureFinalize, BitmapSummaryAndThumbnails)
{
    const std::vector<uint32_t> small = pixelPattern(2, 3);
    ClipboardBitmapEntry entry(2, 3, small.data());
    EXPECT_STREQ(entry.textValue().getValue(), "Bitmap - 2x3");
    // 2x3 pixels are 24 bytes; the pixel hash covers them all and doubles as the winner hash.
    EXPECT_EQ(entry.winnerBytes, 24);
    EXPECT_EQ(entry.pixelHash, fnv1a64(small.data(), 24));
    EXPECT_EQ(entry.winnerHash, entry.pixelHash);
    EXPECT_EQ(entry.residentThumbnail->width, 2);
    // A small bitmap holds a resident thumbnail without marking it as cached.
    EXPECT_EQ(entry.thumbCached, 0u);
    EXPECT_EQ(entry.contentWidth(), 2);
    EXPECT_EQ(entry.contentHeight(), 3);

    const std::vector<uint32_t> large = pixelPattern(300, 100);
    // 300x100 counts as large. The thumbnail keeps the full 300x100 size, and the caption serves
    // as both the label and the view text.
    ClipboardBitmapEntry big(300, 100, large.data());
    EXPECT_TRUE(big.viewState->large);
    EXPECT_EQ(big.residentThumbnail->width, 300);
    EXPECT_EQ(big.residentThumbnail->height, 100);
    EXPECT_EQ(big.thumbCached, 1u);
    EXPECT_STREQ(big.displayLine.getValue(), "Bitmap - 300x100");
    EXPECT_STREQ(big.viewText().getValue(), "Bitmap - 300x100");

    // A null pixel pointer gives an unavailable bitmap of width 0 instead of a failed
    // construction.
    ClipboardBitmapEntry none(5, 5, nullptr);
    EXPECT_STREQ(none.textValue().getValue(), "Bitmap (unavailable)");
    EXPECT_EQ(none.width, 0);
}

TEST(CaptureFinalize, DibsInstallTopDownAndRefuseShortData)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 1;
    header.biHeight = 2;   // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    // A 40-byte header followed by two 32-bit pixels, one for each row.
    std::string dib(reinterpret_cast<const char*>(&header), sizeof(header));
    const uint32_t rows[2] = {0x11111111, 0x22222222};
    dib.append(reinterpret_cast<const char*>(rows), sizeof(rows));

    ClipboardBitmapEntry entry;
    ASSERT_TRUE(entry.setPayloadBytes(dib.data(), static_cast<int>(dib.size())));
    EXPECT_EQ(entry.width, 1);
    EXPECT_EQ(entry.height, 2);
    const uint32_t* pixels = static_cast<const uint32_t*>(asBitmapGeneration(entry.currentContent.get())->pixels());
    // A positive biHeight stores the bottom row first, so the entry reverses the rows and the
    // pixel stored second ends up first.
    EXPECT_EQ(pixels[0], 0x22222222u);
    EXPECT_EQ(pixels[1], 0x11111111u);

    const std::shared_ptr<ContentGeneration> content = entry.currentContent;
    // 39 bytes is one short of the header. The call fails, and the earlier generation and size
    // stay.
    EXPECT_FALSE(entry.setPayloadBytes(dib.data(), 39));
    EXPECT_EQ(entry.currentContent, content);
    EXPECT_EQ(entry.width, 1);
}

TEST(CaptureFinalize, LargeGenericTakesItsViewFromTheRenderer)
{
    RecordingFacetEngine engine;
    engine.hasRenderer = true;
    engine.hasInstance = true;
    // The width of 2048 and the height of 512 come from answers 30 and 40. The thumbnail is scaled
    // to a width of 512, a factor of 4, which gives a height of 128.
    engine.answers = {{10, kRendererHasText | kRendererCanDraw}, {60, 1}, {30, 2048}, {40, 512}};
    engine.displayText = "A drawing\twith a tab";
    const std::string bytes(70000, 'S');
    GenericClipboardEntry entry("SVG", bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(entry.viewRenderable, 0) << "a captured payload has no renderer view yet";
    ASSERT_TRUE(entry.finalizeCapture(FinalizeReason::FacetsChanged, 0));

    // The tab in the renderer's text is shown as a space, both in the label and in the view text.
    EXPECT_STREQ(entry.displayLine.getValue(), "A drawing with a tab");
    EXPECT_EQ(entry.viewRenderable, 1);
    EXPECT_EQ(entry.viewKind, 1);
    EXPECT_EQ(entry.viewWidth, 2048);
    EXPECT_EQ(entry.viewHeight, 512);
    EXPECT_EQ(entry.residentThumbnail->width, 512);
    EXPECT_EQ(entry.residentThumbnail->height, 128);
    EXPECT_EQ(entry.residentThumbnail->pixels[0] & 0xFFFFFF, 0x0A141Eu) << "what the renderer drew";
    EXPECT_EQ(entry.thumbCached, 1u);
    EXPECT_TRUE(entry.hasRendererRow());
    EXPECT_STREQ(entry.rendererRowRenderer.getValue(), engine.rendererIdentity.c_str());
    EXPECT_EQ(entry.cacheStale, 0);
    EXPECT_EQ(entry.contentWidth(), 2048);
    EXPECT_TRUE(entry.hasGraphicalPreview());
    EXPECT_STREQ(entry.viewText().getValue(), "A drawing with a tab");
}

TEST(CaptureFinalize, RendererWithoutASizeGivesNoRendererView)
{
    RecordingFacetEngine engine;
    engine.hasRenderer = true;
    engine.hasInstance = true;
    // A width of 0 counts as no size. No view, renderer row or thumbnail is made, and drawing is
    // never asked for.
    engine.answers = {{10, kRendererCanDraw}, {30, 0}, {40, 100}};
    const std::string bytes(70000, 'S');
    GenericClipboardEntry entry("SVG", bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(entry.finalizeCapture(FinalizeReason::FacetsChanged, 0));
    EXPECT_EQ(entry.viewRenderable, 0);
    EXPECT_FALSE(entry.hasRendererRow());
    EXPECT_EQ(entry.thumbCached, 0u);
    EXPECT_EQ(entry.cacheStale, 1) << "a renderer exists but gave no view";
    for (const std::string& call : engine.calls)
        EXPECT_NE(call, "draw");
}

TEST(CaptureFinalize, WithoutRenderersALargeGenericShowsItsCaption)
{
    const std::string bytes(70000, 'S');
    // No RecordingFacetEngine is created here, so the label falls back to the caption built from
    // the format name and byte count.
    GenericClipboardEntry entry("SVG", bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(entry.finalizeCapture(FinalizeReason::FacetsChanged, 0));
    EXPECT_STREQ(entry.displayLine.getValue(), "Clipboard: SVG - 70000 bytes");
    EXPECT_EQ(entry.cacheStale, 0);
    EXPECT_FALSE(entry.hasGraphicalPreview());
}

TEST(Matching, TextFingerprints)
{
    // 50000 bytes, well past the 4096-byte prefix that a fingerprint keeps.
    const std::string text = repeated("0123456789", 5000);
    ClipboardEntry entry(text.c_str());
    CaptureFingerprint same;
    ASSERT_TRUE(fingerprintText(text.c_str(), same));
    EXPECT_EQ(entry.matchesFingerprint(same), 1);

    // Equal size and hash, other leading bytes: not the same content.
    CaptureFingerprint forged = same;
    // One byte changed inside the prefix, with size and hash kept, must fail the match, so the
    // prefix is compared as well as the hash.
    forged.prefix[10] = 'X';
    EXPECT_EQ(entry.matchesFingerprint(forged), 0);
    CaptureFingerprint otherType = same;
    // A type code other than the entry's own fails the match too.
    otherType.type = 4;
    EXPECT_EQ(entry.matchesFingerprint(otherType), 0);

    EXPECT_EQ(entry.matchesTextCapture(text.c_str(), static_cast<int>(text.size()), same.hash), 1);
    EXPECT_EQ(entry.matchesTextCapture("other", 5, fnv1a64("other", 5)), 0);
}

TEST(Matching, FileListsIgnoreOrderButNotCase)
{
    DropHandle drop({"C:\\b.txt", "C:\\a.txt"});
    // The entry is built from the same names in reverse order.
    ClipboardFileListEntry entry(drop.get());

    DropHandle reordered({"C:\\a.txt", "C:\\b.txt"});
    DropHandle otherCase({"C:\\A.txt", "C:\\b.txt"});
    DropHandle fewer({"C:\\a.txt"});
    CaptureFingerprint fingerprint;
    ASSERT_TRUE(fingerprintFileList(reordered.get(), fingerprint));
    EXPECT_EQ(entry.matchesFingerprint(fingerprint), 1);
    ASSERT_TRUE(fingerprintFileList(otherCase.get(), fingerprint));
    // Names that differ only in case match neither through the fingerprint nor through
    // matchesDrop, and a list with fewer names fails as well.
    EXPECT_EQ(entry.matchesFingerprint(fingerprint), 0);
    EXPECT_EQ(entry.matchesDrop(reordered.get()), 1);
    EXPECT_EQ(entry.matchesDrop(otherCase.get()), 0);
    EXPECT_EQ(entry.matchesDrop(fewer.get()), 0);

    ClipboardFileListEntry other(reordered.get());
    ClipboardFileListEntry different(otherCase.get());
    EXPECT_EQ(entry.isSameContent(&other), 1);
    EXPECT_EQ(entry.isSameContent(&different), 0);
    // Comparing with null gives 0.
    EXPECT_EQ(ClipboardFileListEntry().isSameContent(nullptr), 0);
}

TEST(Matching, GenericBitmapAndCrossTypeMatches)
{
    GenericClipboardEntry html("HTML Format", "<p>hi</p>", 9);
    CaptureFingerprint fingerprint;
    ASSERT_TRUE(fingerprintGenericBytes("HTML Format", "<p>hi</p>", 9, fingerprint));
    EXPECT_EQ(html.matchesFingerprint(fingerprint), 1);
    ASSERT_TRUE(fingerprintGenericBytes("html format", "<p>hi</p>", 9, fingerprint));
    EXPECT_EQ(html.matchesFingerprint(fingerprint), 0) << "format names compare exactly";
    EXPECT_EQ(html.matchesCapture("HTML Format", "<p>hi</p>", 9, fnv1a64("<p>hi</p>", 9)), 1);
    // The hash passed is the one of the original bytes, yet the changed bytes still fail, so
    // matchesCapture compares the bytes and not only the hash.
    EXPECT_EQ(html.matchesCapture("HTML Format", "<p>ho</p>", 9, fnv1a64("<p>hi</p>", 9)), 0);

    GenericClipboardEntry sameHtml("HTML Format", "<p>hi</p>", 9);
    GenericClipboardEntry rtf("Rich Text Format", "<p>hi</p>", 9);
    ClipboardEntry text("<p>hi</p>");
    EXPECT_EQ(html.isSameContent(&sameHtml), 1);
    EXPECT_EQ(html.isSameContent(&rtf), 0);
    // The same bytes under another format name, or in another entry type, are not the same
    // content.
    EXPECT_EQ(html.isSameContent(&text), 0);

    const std::vector<uint32_t> pixels = pixelPattern(3, 3);
    ClipboardBitmapEntry bitmap(3, 3, pixels.data());
    PixelCopy copy;
    copy.width = 3;
    copy.height = 3;
    // 3x3 pixels at four bytes each are the 36 bytes given here.
    copy.pixels = MemBlock(36, pixels.data());
    copy.hash = fnv1a64(pixels.data(), 36);
    EXPECT_EQ(bitmap.samePixels(copy), 1);
    ASSERT_TRUE(fingerprintBitmap(copy, fingerprint));
    EXPECT_EQ(bitmap.matchesFingerprint(fingerprint), 1);
    // The same 36 bytes read as a 9x1 picture fail samePixels, because the size is compared along
    // with the bytes.
    copy.width = 9;
    copy.height = 1;
    EXPECT_EQ(bitmap.samePixels(copy), 0);
    ClipboardBitmapEntry twin(3, 3, pixels.data());
    EXPECT_EQ(bitmap.isSameContent(&twin), 1);
}

TEST(GenericEntry, RenamingMakesNewContentUnderTheNewName)
{
    GenericClipboardEntry entry("Old", "abc", 3);
    entry.commitPendingState(0, entry.viewState);
    const std::shared_ptr<ContentGeneration> before = entry.currentContent;
    // Renaming to the current name keeps the generation.
    entry.setFormatName("Old");
    EXPECT_EQ(entry.currentContent, before) << "the same name changes nothing";

    entry.setFormatName("New");
    EXPECT_STREQ(entry.formatName.getValue(), "New");
    EXPECT_STREQ(entry.textValue().getValue(), "Clipboard: New - 3 bytes");
    ASSERT_NE(entry.currentContent, before);
    EXPECT_STREQ(asGenericGeneration(entry.currentContent.get())->formatName().getValue(), "New");
    // The new name makes a new generation that carries it, and the revision goes to 2.
    EXPECT_EQ(entry.contentRevision, 2u);
    EXPECT_STREQ(entry.viewMainFormatName().getValue(), "New");
}

TEST(GenericEntry, SmallPayloadsAskTheViewRenderer)
{
    RecordingFacetEngine engine;
    GenericClipboardEntry entry("SVG", "<svg/>", 6);
    entry.menuText = entry.textValue();
    EXPECT_FALSE(entry.hasGraphicalPreview());
    EXPECT_EQ(entry.rendererViewKind(), 0);
    EXPECT_EQ(entry.contentWidth(), 0);
    EXPECT_STREQ(entry.displayText().getValue(), "Clipboard: SVG - 6 bytes");
    EXPECT_FALSE(entry.needsTooltip());

    // Without an instance, the entry has no preview and shows its caption. The renderer answers
    // below are read on each call, since the same entry changes its result without being finalized
    // again.
    engine.hasInstance = true;
    engine.answers = {{10, kRendererHasText | kRendererCanDraw}, {30, 800}, {40, 40}};
    engine.displayText = "An icon";
    EXPECT_TRUE(entry.hasGraphicalPreview());
    EXPECT_EQ(entry.rendererViewKind(), 1) << "kind 1 when message 60 is unanswered";
    EXPECT_EQ(entry.contentWidth(), 800);
    EXPECT_EQ(entry.contentHeight(), 40);
    EXPECT_STREQ(entry.displayText().getValue(), "An icon");
    EXPECT_TRUE(entry.needsTooltip()) << "wider than the menu's pictures";
    // A width of 100 fits the menu's pictures, so no tooltip is needed. An answer of 0 to message
    // 60 then needs one again.
    engine.answers[30] = 100;
    EXPECT_FALSE(entry.needsTooltip());
    engine.answers[60] = 0;
    EXPECT_TRUE(entry.needsTooltip()) << "a renderer view that is no picture";
}
