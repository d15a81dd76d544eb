/*
 * Checks content generations and the references that hold them. Each test builds generations
 * through the factory functions, then reads kind, form, size, id and payload back through the
 * generation or a ContentRef. Diagnostics are counted only when an InstalledDiagnostics fixture is
 * alive, and the counts are taken from that fixture. Id numbering is checked in a child process,
 * so generations made by earlier tests in the same run cannot shift the first ids.
 */
#include "entries/DiagnosticsFixture.h"
#include "entries/content/ContentGeneration.h"
#include "entries/content/ContentRef.h"
#include "fixtures/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Runs in its own process, so the two generations made here are the first of that run. One is text
// and one is generic, and the parent test expects ids 1 and 2, which shows one counter is shared
// by both kinds.
TEST_CHILD_ROUTINE(PrintFirstGenerationIds)
{
    std::shared_ptr<ContentGeneration> first = makeTextGenerationFromString("a");
    std::shared_ptr<ContentGeneration> second = makeGenericGeneration("X", "b", 1);
    std::printf("%llu %llu\n", static_cast<unsigned long long>(first->generationId()),
                static_cast<unsigned long long>(second->generationId()));
    return 0;
}

TEST(ContentGeneration, FirstGenerationOfARunHasIdOne)
{
    // The child prints both ids on one line, and sscanf must read exactly two numbers from that
    // line before the values are compared.
    const ChildRun run = runChildRoutine("PrintFirstGenerationIds");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    unsigned long long first = 0, second = 0;
    ASSERT_EQ(std::sscanf(run.output.c_str(), "%llu %llu", &first, &second), 2) << run.output;
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
}

TEST(ContentGeneration, IdsIncreaseStrictly)
{
    // Starting from 0 also makes the test require the first id it sees to be above zero.
    uint64_t previous = 0;
    for (int i = 0; i < 5; ++i) {
        std::shared_ptr<ContentGeneration> generation = makeGenericGeneration("X", "b", 1);
        ASSERT_TRUE(generation);
        EXPECT_GT(generation->generationId(), previous);
        previous = generation->generationId();
    }
}

TEST(ContentGeneration, FactoriesRefuseWhatTheyCannotHold)
{
    // Three bytes with a NUL in the middle: text generations refuse an embedded NUL when the
    // length counts past it.
    const char nul[] = {'a', '\0', 'b'};
    const char invalid[] = {'\xC0', '\xAF'};
    EXPECT_FALSE(makeTextGeneration(nul, 3));
    EXPECT_FALSE(makeTextGeneration(invalid, 2));
    // A negative length is refused, and so is a null pointer with a non-zero length. A null
    // pointer with length 0 is accepted as empty text.
    EXPECT_FALSE(makeTextGeneration("abc", -1));
    EXPECT_FALSE(makeTextGeneration(nullptr, 2));
    EXPECT_TRUE(makeTextGeneration(nullptr, 0));

    // Generic generations need a non-empty format name. As with text, null data is refused unless
    // the length is 0.
    EXPECT_FALSE(makeGenericGeneration("", "x", 1));
    EXPECT_FALSE(makeGenericGeneration(nullptr, "x", 1));
    EXPECT_FALSE(makeGenericGeneration("F", nullptr, 1));
    EXPECT_FALSE(makeGenericGeneration("F", "x", -1));
    EXPECT_TRUE(makeGenericGeneration("F", nullptr, 0));

    const uint32_t pixel = 0xFF112233;
    // A zero width is refused, and so are missing pixels for a non-empty bitmap.
    EXPECT_FALSE(makeBitmapGeneration(0, 1, &pixel));
    EXPECT_FALSE(makeBitmapGeneration(1, 1, nullptr));
    // 0x20000 × 0x1000 = 0x20000000 pixels, one more than the cap the comment names, so the size
    // check must catch it before anything is allocated.
    EXPECT_FALSE(makeBitmapGeneration(0x20000, 0x1000, &pixel));   // more than 0x1FFFFFFF pixels

    // A facet needs both a format name and a non-empty block.
    EXPECT_FALSE(makeFacetGeneration("HTML Format", MemBlock()));
    EXPECT_FALSE(makeFacetGeneration("", MemBlock(4)));
}

TEST(ContentGeneration, KindsFormsAndSizes)
{
    std::shared_ptr<ContentGeneration> text = makeTextGenerationFromString("h\xC3\xA9llo");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind(), ContentGeneration::TextKind);
    EXPECT_EQ(text->form(), ContentGeneration::TextForm);
    // The payload is six bytes: a two-byte UTF-8 sequence followed by four ASCII letters. byteSize
    // counts bytes, not characters.
    EXPECT_EQ(text->byteSize(), 6u);
    EXPECT_STREQ(asTextGeneration(text.get())->text()->getValue(), "h\xC3\xA9llo");

    const uint32_t pixels[2] = {0xFF0000FF, 0x8000FF00};
    std::shared_ptr<ContentGeneration> bitmap = makeBitmapGeneration(2, 1, pixels);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->kind(), ContentGeneration::BitmapKind);
    EXPECT_EQ(bitmap->form(), ContentGeneration::BitmapForm);
    // Two 32-bit pixels make 2 × 4 = 8 bytes.
    EXPECT_EQ(bitmap->byteSize(), 8u);
    EXPECT_EQ(std::memcmp(asBitmapGeneration(bitmap.get())->pixels(), pixels, 8), 0);

    std::shared_ptr<ContentGeneration> facet = makeFacetGeneration("Rich Text Format", MemBlock(3, "rtf"));
    ASSERT_TRUE(facet);
    EXPECT_EQ(facet->kind(), ContentGeneration::FacetKind);
    // A facet reports the plain bytes form, whatever its format name.
    EXPECT_EQ(facet->form(), ContentGeneration::BytesForm);
    EXPECT_EQ(facet->byteSize(), 3u);
}

TEST(ContentGeneration, DiagnosticsCountCreationAndDestructionByKind)
{
    InstalledDiagnostics diagnostics;
    {
        // Both generations are made while diagnostics are installed, so both count as registered
        // at creation.
        std::shared_ptr<ContentGeneration> main = makeGenericGeneration("F", "abcd", 4);
        std::shared_ptr<ContentGeneration> facet = makeFacetGeneration("G", MemBlock(10));
        EXPECT_TRUE(main->registered());
        const PayloadDiagnosticsCounts counts = diagnostics.counts();
        EXPECT_EQ(counts.generations.created, 2u);
        // 4 bytes from the generic generation plus 10 from the facet give 14. The per-kind slots
        // show the generic one in slot 0 and the facet in slot 1.
        EXPECT_EQ(counts.generations.createdBytes, 14u);
        EXPECT_EQ(counts.generationsByKind[0].createdBytes, 4u);
        EXPECT_EQ(counts.generationsByKind[1].createdBytes, 10u);
    }
    const PayloadDiagnosticsCounts counts = diagnostics.counts();
    // Leaving the block destroys both generations, and each destruction is counted with the same
    // bytes and the same kind slot as its creation.
    EXPECT_EQ(counts.generations.destroyed, 2u);
    EXPECT_EQ(counts.generations.destroyedBytes, 14u);
    EXPECT_EQ(counts.generationsByKind[1].destroyed, 1u);
}

TEST(ContentGeneration, UnregisteredGenerationsCountNothingWhenDestroyed)
{
    // Made before the fixture exists, so it is unregistered. Destroying it after installation must
    // leave the destroyed count at 0.
    std::shared_ptr<ContentGeneration> made = makeGenericGeneration("F", "abcd", 4);
    EXPECT_FALSE(made->registered());
    InstalledDiagnostics diagnostics;
    made.reset();
    EXPECT_EQ(diagnostics.counts().generations.destroyed, 0u);
}

TEST(ContentRef, AccessorsByForm)
{
    const ContentRequest request = makeContentRequest(0, 0);
    // The last four constructor arguments are entry id, revision, reloaded and fromCache, as the
    // checks below confirm.
    ContentRef text(makeTextGenerationFromString(""), request, 5, 2, true, false);
    // Empty text yields an empty string, not null. The accessors of other forms return null.
    EXPECT_STREQ(text.text(), "");
    EXPECT_EQ(text.bytes(), nullptr);
    EXPECT_EQ(text.formatName(), nullptr);
    EXPECT_EQ(text.form(), 0);
    EXPECT_EQ(text.entryId(), 5u);
    EXPECT_EQ(text.revision(), 2u);
    EXPECT_TRUE(text.reloaded());

    ContentRef generic(makeGenericGeneration("F", nullptr, 0), request, 1, 1, false, true);
    EXPECT_EQ(generic.bytes(), nullptr);
    EXPECT_STREQ(generic.formatName(), "F");
    EXPECT_EQ(generic.text(), nullptr);
    // A generic generation reports form 4 and its format name. With no data, bytes() is null.
    EXPECT_EQ(generic.form(), 4);
    EXPECT_TRUE(generic.fromCache());

    ContentRef facet(makeFacetGeneration("HTML Format", MemBlock(2, "<p")), request, 1, 1, false, false);
    ASSERT_NE(facet.bytes(), nullptr);
    EXPECT_EQ(std::memcmp(facet.bytes(), "<p", 2), 0);
    EXPECT_EQ(facet.byteSize(), 2u);
    // A facet named "HTML Format" is not a bitmap format, so no pixels are offered.
    EXPECT_EQ(facet.bitmapPixels(), nullptr);
}

TEST(ContentRef, MovedFromAndResetValuesAreNeutral)
{
    ContentResult result;
    result.status = ContentOk;
    result.ref = ContentRef(makeTextGenerationFromString("x"), makeContentRequest(0, 0), 1, 1, false, false);
    ContentResult moved(std::move(result));
    // Moving a ContentResult leaves the source in its neutral state: status ContentMissing and an
    // empty ref.
    EXPECT_EQ(result.status, ContentMissing);
    EXPECT_TRUE(result.ref.isEmpty());
    EXPECT_EQ(moved.status, ContentOk);
    EXPECT_STREQ(moved.ref.text(), "x");

    moved.ref.reset();
    // After reset the ref reports form -1, size 0, generation id 0 and null text.
    EXPECT_EQ(moved.ref.form(), -1);
    EXPECT_EQ(moved.ref.byteSize(), 0u);
    EXPECT_EQ(moved.ref.generationId(), 0u);
    EXPECT_EQ(moved.ref.text(), nullptr);
}

TEST(ContentRef, RegistersWhileItHoldsAGeneration)
{
    InstalledDiagnostics diagnostics;
    std::shared_ptr<ContentGeneration> generation = makeGenericGeneration("F", "abc", 3);
    {
        // The second argument of makeContentRequest lands in request.surface, as the record check
        // below shows.
        ContentRef ref(generation, makeContentRequest(1, 4), 9, 3, false, true);
        ContentRef moved(std::move(ref));
        const std::vector<PayloadReferenceRecord> records = diagnostics.registry().referenceRecords();
        // Moving the ref keeps a single reference record; the move does not add a second one.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].entryId, 9u);
        EXPECT_EQ(records[0].revision, 3u);
        EXPECT_EQ(records[0].generationId, generation->generationId());
        EXPECT_EQ(records[0].form, 4u);
        EXPECT_EQ(records[0].fromCache, 1);
        EXPECT_EQ(records[0].request.surface, 4u);
    }
    // Destroying the moved-to ref removes its record. The peak of referenced bytes stays at the 3
    // payload bytes it held.
    EXPECT_TRUE(diagnostics.registry().referenceRecords().empty());
    EXPECT_EQ(diagnostics.counts().referencedBytesPeak, 3u);
}
